#pragma once

// Installs this platform's file, pipe and folder accessors into the factory
// tables and prepares the file accessor's class state; the second undoes it.
// Kept apart from the accessor headers so that the OS layer, which includes
// <windows.h> first, need not see the object model's headers.
void register_windows_file_access();
void unregister_windows_file_access();
