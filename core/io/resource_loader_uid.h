#pragma once

// The few uid services the loader front end needs, in one place: the text
// form of a uid, the path registered for a uid, and the uid of a path.

#include "core/string/ustring.h"

// The uid written as "uid://..." text, or -1 for anything else.
int64_t resource_loader_text_to_uid(const String &p_text);
// True, with the registered path, when p_text is "uid://" text of a uid
// the registry knows.
bool resource_loader_uid_text_to_path(const String &p_text, String &r_path);
// The uid the registry holds for a project-local path, or -1.
int64_t resource_loader_uid_for_path(const String &p_local_path);
// The "uid://" text of a uid; "uid://<invalid>" for a negative one.
String resource_loader_uid_to_text(int64_t p_uid);
