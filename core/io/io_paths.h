#pragma once

// Folder helpers shared by the file and folder interfaces: what "user://"
// stands for, the system's temporary folder and a unique stamp for
// temporary names. Each works without an OS (tests, fuzzing).

#include "core/string/ustring.h"

String io_user_data_dir();
String io_temp_dir();
String io_temp_stamp();
