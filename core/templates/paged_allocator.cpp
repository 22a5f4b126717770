#include "core/templates/paged_allocator.h"

// Default for programs whose core runtime does not provide the switch; the
// runtime's own definition takes precedence over this weak one.
__attribute__((weak)) bool report_leaks_at_exit = true;
