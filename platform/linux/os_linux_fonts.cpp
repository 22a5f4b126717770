#include "platform/linux/os_linux.h"

// Which installed font file draws a text, through fontconfig.

#include "core/error/error_macros.h"

#include <fontconfig/fontconfig.h>

namespace {

// Frees fontconfig objects on every return path.
struct FontQuery {
	FcCharSet *chars = nullptr;
	FcPattern *pattern = nullptr;
	FcFontSet *candidates = nullptr;

	~FontQuery() {
		if (candidates) {
			FcFontSetDestroy(candidates);
		}
		if (pattern) {
			FcPatternDestroy(pattern);
		}
		if (chars) {
			FcCharSetDestroy(chars);
		}
	}
};

} // namespace

Vector<String> OS_Linux::get_system_font_path_for_text(const String &p_font_name, const String &p_text, const String &p_locale, const String &p_script, int p_weight, int p_stretch, bool p_italic) const {
	Vector<String> paths;
	if (p_text.is_empty()) {
		return paths;
	}
	ERR_FAIL_COND_V_MSG(!FcInit(), paths, "Font configuration could not be loaded.");

	FontQuery query;
	query.chars = FcCharSetCreate();
	query.pattern = FcPatternCreate();
	ERR_FAIL_COND_V(!query.chars || !query.pattern, paths);
	for (int i = 0; i < p_text.length(); i++) {
		FcCharSetAddChar(query.chars, FcChar32(p_text[i]));
	}

	// Generic names ("sans-serif", "monospace", ...) are fontconfig's own
	// aliases, so the name goes in unchanged.
	if (!p_font_name.is_empty()) {
		FcPatternAddString(query.pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(p_font_name.utf8().get_data()));
	}
	// Weights and stretches arrive on the OpenType scales; fontconfig's width
	// is the same percentage as the OpenType stretch.
	FcPatternAddInteger(query.pattern, FC_WEIGHT, FcWeightFromOpenType(CLAMP(p_weight, 1, 1000)));
	FcPatternAddInteger(query.pattern, FC_WIDTH, CLAMP(p_stretch, 50, 200));
	FcPatternAddInteger(query.pattern, FC_SLANT, p_italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
	FcPatternAddCharSet(query.pattern, FC_CHARSET, query.chars);
	if (!p_locale.is_empty()) {
		// "zh_Hans_CN" becomes the tag form fontconfig compares, "zh-hans-cn".
		const String lang = p_locale.replace("_", "-").to_lower();
		FcPatternAddString(query.pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(lang.utf8().get_data()));
	}
	FcConfigSubstitute(nullptr, query.pattern, FcMatchPattern);
	FcDefaultSubstitute(query.pattern);

	// The text is drawn from its first character on with the best-ranked
	// font that has that character, as a text layout's first run would be.
	FcResult result = FcResultNoMatch;
	query.candidates = FcFontSort(nullptr, query.pattern, FcFalse, nullptr, &result);
	if (!query.candidates) {
		return paths;
	}
	const FcChar32 first = FcChar32(p_text[0]);
	for (int i = 0; i < query.candidates->nfont; i++) {
		FcPattern *font = query.candidates->fonts[i];
		FcCharSet *coverage = nullptr;
		FcChar8 *file = nullptr;
		if (FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) != FcResultMatch || !FcCharSetHasChar(coverage, first)) {
			continue;
		}
		if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
			continue;
		}
		paths.push_back(String::utf8(reinterpret_cast<const char *>(file)));
		break;
	}
	return paths;
}
