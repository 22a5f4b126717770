#include "main/version.h"

#include <cstring>

String full_version_text(const char *p_hash) {
	String text = VEXLO_VERSION_TEXT;
	if (p_hash != nullptr && strlen(p_hash) == 40) {
		text += ".";
		text += String(p_hash).left(9);
	}
	return text;
}

String full_version_text() {
	return full_version_text(VEXLO_VERSION_HASH);
}
