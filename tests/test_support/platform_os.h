#pragma once

// The OS layer of the system the tests run on, for tests that need a real
// OS object but test nothing platform-specific.

#ifdef _WIN32
#include "platform/windows/os_windows.h"
using PlatformOS = OS_Windows;
#else
#include "platform/linux/os_linux.h"
using PlatformOS = OS_Linux;
#endif
