#pragma once

// Whether verbose output is on (defined with the printing functions; declared
// here because those headers include the containers).
// Containers only use it for purely advisory warnings.
bool is_print_verbose_enabled();
