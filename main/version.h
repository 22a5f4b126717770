#pragma once

// The engine's version and the build's identity, as the command line reports
// them. The build may override the revision, web address and notices.

#include "core/string/ustring.h"

#define VEXLO_VERSION_TEXT "4.7.2.stable.custom_build"

// 40 hexadecimal digits of the source revision, or empty when unknown.
#ifndef VEXLO_VERSION_HASH
#define VEXLO_VERSION_HASH ""
#endif

#ifndef VEXLO_WEBSITE
#define VEXLO_WEBSITE "https://vexlo.org"
#endif

#ifndef VEXLO_LICENSE_NOTICE
#define VEXLO_LICENSE_NOTICE "Free and open source software under the terms of the MIT license."
#endif

#ifndef VEXLO_COPYRIGHT_NOTICE
#define VEXLO_COPYRIGHT_NOTICE "(c) the Vexlo contributors."
#endif

// "4.7.2.stable.custom_build", plus "." and nine revision characters when the
// build knows its revision.
String full_version_text();
String full_version_text(const char *p_hash);
