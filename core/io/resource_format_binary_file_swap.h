#pragma once

// Rewriting a binary resource file safely: the new content goes to a
// temporary file beside the target, which replaces the target only once it is
// complete. Until that rename the target is untouched, so a failed save, uid
// change or dependency renaming never loses the file it was changing.

#include "core/io/file_access.h"

namespace ResourceBinaryFileSwap {

String temp_path_for(const String &p_target, const String &p_suffix);

// Opens p_target for reading past its magic ("RSCC" compressed or "RSRC"
// plain) into r_read, and the temporary file p_target + p_suffix for writing
// in the same form into r_write (a plain one gets its magic written here).
// A file with another magic gives ERR_FILE_UNRECOGNIZED without a report, so
// the caller decides whether that is an error; other failures are reported.
Error open_rewrite(const String &p_target, const String &p_suffix, Ref<FileAccess> &r_read, Ref<FileAccess> &r_write);

// Closes p_f and removes the temporary file.
void discard(Ref<FileAccess> &p_f, const String &p_temp);

// Closes p_f (a compressed file writes itself out here) and renames the
// temporary file over p_target. On failure the target stays as it was, the
// temporary file is removed, and ERR_CANT_CREATE is returned with a report.
Error commit(Ref<FileAccess> &p_f, const String &p_temp, const String &p_target);

} // namespace ResourceBinaryFileSwap
