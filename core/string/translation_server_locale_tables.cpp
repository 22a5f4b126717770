// Fills the class-level locale tables of the translation server from the
// built-in rows.

#include "core/string/translation_server.h"

namespace {

#include "core/string/locale_names_data.inc"
#include "core/string/locale_rules_data.inc"

const char *const language_rename_rows[][2] = {
	{ "in", "id" }, { "iw", "he" }, { "no", "nb" }, { "C", "en" }, { nullptr, nullptr },
};

const char *const country_rename_rows[][2] = {
	{ "BU", "MM" }, { "KV", "XK" }, { "TP", "TL" }, { "UK", "GB" }, { nullptr, nullptr },
};

const char *const variant_rows[][2] = {
	{ "valencia", "ca" }, { "iqtelif", "tt" }, { "saaho", "aa" }, { "tradnl", "es" }, { nullptr, nullptr },
};

// Language, script, default country, supported countries.
const char *const script_default_rows[][4] = {
	{ "az", "Latn", "", "AZ" },
	{ "az", "Arab", "", "IR" },
	{ "bs", "Latn", "", "BA" },
	{ "ff", "Latn", "", "BF,CM,GH,GM,GN,GW,LR,MR,NE,NG,SL,SN" },
	{ "pa", "Arab", "PK", "PK" },
	{ "pa", "Guru", "IN", "IN" },
	{ "sd", "Arab", "PK", "PK" },
	{ "sd", "Deva", "IN", "IN" },
	{ "shi", "Tfng", "", "MA" },
	{ "sr", "Cyrl", "", "BA,RS,XK" },
	{ "sr", "Latn", "", "ME" },
	{ "uz", "Latn", "", "UZ" },
	{ "uz", "Arab", "AF", "AF" },
	{ "vai", "Vaii", "", "LR" },
	{ "yue", "Hans", "CN", "CN" },
	{ "yue", "Hant", "HK", "HK" },
	{ "zh", "Hans", "CN", "CN,SG" },
	{ "zh", "Hant", "TW", "HK,MO,TW" },
	{ nullptr, nullptr, nullptr, nullptr },
};

struct NumberSystemRow {
	const char *codes;
	char32_t zero;
	char32_t separator;
	const char32_t *percent;
	const char32_t *exponent_lower;
	const char32_t *exponent_upper;
};

const NumberSystemRow number_system_rows_data[] = {
	{ "ar ar_AE ar_BH ar_DJ ar_EG ar_ER ar_IL ar_IQ ar_JO ar_KM ar_KW ar_LB ar_MR ar_OM ar_PS ar_QA ar_SA ar_SD ar_SO ar_SS ar_SY ar_TD ar_YE ckb ckb_IQ ckb_IR sd sd_PK sd_Arab sd_Arab_PK",
			0x0660, 0x066B, U"\u066A", U"\u0627\u0633", U"\u0627\u0633" },
	{ "fa fa_AF fa_IR ks ks_IN ks_Arab ks_Arab_IN lrc lrc_IQ lrc_IR mzn mzn_IR pa_PK pa_Arab pa_Arab_PK ps ps_AF ps_PK ur_IN uz_AF uz_Arab uz_Arab_AF",
			0x06F0, 0x066B, U"\u066A", U"\u0627\u0633", U"\u0627\u0633" },
	{ "as as_IN bn bn_BD bn_IN mni mni_IN mni_Beng mni_Beng_IN", 0x09E6, '.', U"%", U"e", U"E" },
	{ "mr mr_IN ne ne_IN ne_NP sa sa_IN", 0x0966, '.', U"%", U"e", U"E" },
	{ "dz dz_BT", 0x0F20, '.', U"%", U"e", U"E" },
	{ "sat sat_IN sat_Olck sat_Olck_IN", 0x1C50, '.', U"%", U"e", U"E" },
	{ "my my_MM", 0x1040, '.', U"%", U"e", U"E" },
	{ "ccp ccp_BD ccp_IN", 0x11136, '.', U"%", U"e", U"E" },
	{ "ff ff_Adlm_BF ff_Adlm_CM ff_Adlm_GH ff_Adlm_GM ff_Adlm_GN ff_Adlm_GW ff_Adlm_LR ff_Adlm_MR ff_Adlm_NE ff_Adlm_NG ff_Adlm_SL ff_Adlm_SN",
			0x1E950, '.', U"%", U"\U0001E909", U"\U0001E909" },
};

void fill(HashMap<String, String> &r_map, const char *const (*p_rows)[2], bool p_utf8_values, bool p_skip_empty) {
	r_map.clear();
	for (int i = 0; p_rows[i][0]; i++) {
		if (p_skip_empty && p_rows[i][1][0] == '\0') {
			continue;
		}
		r_map[String(p_rows[i][0])] = p_utf8_values ? String::utf8(p_rows[i][1]) : String(p_rows[i][1]);
	}
}

} // namespace

Vector<TranslationServer::NumberSystem> TranslationServer::number_system_rows;

void TranslationServer::build_locale_tables() {
	fill(language_names, language_names_rows, true, false);

	locale_script_defaults.clear();
	for (int i = 0; script_default_rows[i][0]; i++) {
		LocaleScriptDefault row;
		row.name = script_default_rows[i][0];
		row.script = script_default_rows[i][1];
		row.default_country = script_default_rows[i][2];
		for (const String &country : String(script_default_rows[i][3]).split(",", false)) {
			row.supported_countries.insert(country);
		}
		locale_script_defaults.push_back(row);
	}

	fill(script_names, script_names_rows, true, false);
	fill(variant_languages, variant_rows, false, false);
	fill(language_renames, language_rename_rows, false, true);

	language_scripts.clear();
	for (int i = 0; language_script_rows[i][0]; i++) {
		HashSet<String> &scripts = language_scripts[String(language_script_rows[i][0])];
		for (const String &script : String(language_script_rows[i][1]).split(" ")) {
			scripts.insert(script);
		}
	}

	fill(country_names, country_names_rows, true, false);
	fill(country_renames, country_rename_rows, false, true);

	plural_rule_table.clear();
	for (int i = 0; plural_rule_rows[i][0]; i++) {
		const String rule = plural_rule_rows[i][1];
		for (const String &code : String(plural_rule_rows[i][0]).split(" ")) {
			plural_rule_table[code] = rule;
		}
	}

	number_systems.clear();
	number_system_rows.clear();
	const int row_count = int(sizeof(number_system_rows_data) / sizeof(number_system_rows_data[0]));
	for (int i = 0; i < row_count; i++) {
		const NumberSystemRow &data = number_system_rows_data[i];
		NumberSystem row;
		for (int d = 0; d < 10; d++) {
			row.digits[d] = data.zero + char32_t(d);
		}
		row.digits[10] = data.separator;
		row.percent_sign = String(data.percent);
		row.exponent_lower = String(data.exponent_lower);
		row.exponent_upper = String(data.exponent_upper);
		number_system_rows.push_back(row);
		for (const String &code : String(data.codes).split(" ")) {
			number_systems[code] = i;
		}
	}
}
