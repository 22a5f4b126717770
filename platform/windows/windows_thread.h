#pragma once

// Thread names through SetThreadDescription, which older Windows lacks.

#include "core/error/error_list.h"

class String;

// Looks the system call up and installs the naming hook of Thread.
void install_windows_thread_naming();

// Names the calling thread; ERR_INVALID_PARAMETER without the system call or
// when it refuses.
Error windows_set_thread_name(const String &p_name);
