#pragma once

// Set-up shared by the file and serialization tests: interned names and the
// Variant tables exist for the whole program.

void io_test_setup();
