#include "core/string/ustring.h"

#include "core/math/color.h"
#include "core/string/char_utils.h"
#include "core/string/ustring_ops.h"
#include "core/templates/vector.h"

// Paths, URLs and the validators of user-typed names. Every function answers
// any input; only parse_url() returns an error code, and nothing is reported.

namespace {

const char32_t invalid_node_name_characters[] = { '.', ':', '@', '/', '"', '%' };
const char *const invalid_filename_characters[] = { ":", "/", "\\", "?", "*", "\"", "|", "%", "<", ">" };

int last_separator(const String &p_path) {
	return MAX(p_path.rfind_char('/'), p_path.rfind_char('\\'));
}

bool all_ascii_alphanumeric(const String &p_text, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (!is_ascii_alphanumeric_char(p_text[i])) {
			return false;
		}
	}
	return true;
}

// A part such as "C:" left at the front of a path whose drive was written
// with a backslash ("C:\\dir"): the root of that drive.
bool is_drive_part(const String &p_part) {
	return p_part.length() >= 2 && p_part[p_part.length() - 1] == ':';
}

// Path parts between the enclosing '/' of a text that begins and ends with
// one; the root "/" has no parts.
Vector<String> inner_parts(const String &p_path) {
	const String inner = p_path.substr(1, p_path.length() - 2);
	if (inner.is_empty()) {
		return Vector<String>();
	}
	return inner.split("/");
}

} // namespace

// Classification.

bool String::is_absolute_path() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	if (operator[](0) == '/' || operator[](0) == '\\') {
		return true;
	}
	if (len == 1) {
		return false;
	}
	return find(":/") != -1 || find(":\\") != -1;
}

bool String::is_network_share_path() const {
	return begins_with("//") || begins_with("\\\\");
}

bool String::is_resource_file() const {
	return begins_with("res://") && find("::") == -1;
}

// Taking paths apart.

String String::get_base_dir() const {
	int end = 0;
	int pos = find("://");
	if (pos != -1) {
		end = pos + 3;
	} else {
		pos = find(":/");
		if (pos == -1) {
			pos = find(":\\");
		}
		if (pos != -1) {
			end = pos + 2;
		} else {
			if (is_network_share_path()) {
				// The share prefix runs to the separator after the share name.
				int share = find_char('/', 2);
				if (share == -1) {
					share = find_char('\\', 2);
				}
				int dir = find_char('/', share + 1);
				if (dir == -1) {
					dir = find_char('\\', share + 1);
				}
				if (dir != -1) {
					end = dir + 1;
				}
			}
			if (end == 0 && begins_with("/")) {
				end = 1;
			}
		}
	}

	const String prefix = end > 0 ? substr(0, end) : String();
	const String rest = end > 0 ? substr(end) : *this;
	if (rest.is_empty()) {
		return prefix;
	}
	const int sep = last_separator(rest);
	if (sep == -1) {
		return prefix;
	}
	return prefix + rest.substr(0, sep);
}

String String::get_file() const {
	const int sep = last_separator(*this);
	if (sep == -1) {
		return *this;
	}
	return substr(sep + 1);
}

String String::get_basename() const {
	const int dot = rfind_char('.');
	if (dot == -1 || dot < last_separator(*this)) {
		return *this;
	}
	return substr(0, dot);
}

String String::get_extension() const {
	const int dot = rfind_char('.');
	if (dot == -1 || dot < last_separator(*this)) {
		return String();
	}
	return substr(dot + 1);
}

// Putting paths together.

String String::path_join(const String &p_file) const {
	if (is_empty()) {
		return p_file;
	}
	if (operator[](length() - 1) == '/' || (!p_file.is_empty() && p_file[0] == '/')) {
		return *this + p_file;
	}
	return *this + "/" + p_file;
}

String String::simplify_path() const {
	String rest = *this;
	String prefix;
	const int scheme = rest.find("://");
	if (scheme >= 1 && all_ascii_alphanumeric(rest, scheme)) {
		prefix = rest.substr(0, scheme + 3);
	} else if (rest.begins_with("//") || rest.begins_with("\\\\")) {
		prefix = rest.substr(0, 2);
	} else if (rest.begins_with("/") || rest.begins_with("\\")) {
		prefix = rest.substr(0, 1);
	} else {
		int drive = rest.find(":/");
		if (drive == -1) {
			drive = rest.find(":\\");
		}
		if (drive != -1 && drive < rest.find("/")) {
			prefix = rest.substr(0, drive + 2);
		}
	}
	rest = rest.substr(prefix.length());

	rest = rest.replace("\\", "/");
	while (true) {
		const String collapsed = rest.replace("//", "/");
		if (collapsed == rest) {
			break;
		}
		rest = collapsed;
	}

	Vector<String> parts = rest.split("/", false);
	const bool absolute = is_absolute_path() && !begins_with("res://");
	for (int i = 0; i < parts.size(); i++) {
		const String &part = parts[i];
		if (part == ".") {
			parts.remove_at(i);
			i--;
		} else if (part == "..") {
			if (i == 0) {
				if (absolute) {
					parts.remove_at(i);
					i--;
				}
			} else if (parts[i - 1] != "..") {
				if (i == 1 && absolute && prefix.is_empty() && is_drive_part(parts[0])) {
					// Nothing lies above the root of a drive: keep the drive.
					parts.remove_at(i);
					i--;
				} else {
					parts.remove_at(i);
					parts.remove_at(i - 1);
					i -= 2;
				}
			}
		}
	}
	return prefix + String("/").join(parts);
}

String String::path_to(const String &p_path) const {
	String src = replace("\\", "/");
	String dst = p_path.replace("\\", "/");
	if (!src.ends_with("/")) {
		src += "/";
	}
	if (!dst.ends_with("/")) {
		dst += "/";
	}

	if (src.begins_with("res://") && dst.begins_with("res://")) {
		src = src.replace("res://", "/");
		dst = dst.replace("res://", "/");
	} else if (src.begins_with("user://") && dst.begins_with("user://")) {
		src = src.replace("user://", "/");
		dst = dst.replace("user://", "/");
	} else if (src.begins_with("/") && dst.begins_with("/")) {
		// Both rooted already.
	} else {
		const String src_base = src.get_slicec('/', 0);
		const String dst_base = dst.get_slicec('/', 0);
		if (src_base != dst_base) {
			return p_path; // Different drives or roots: no relative path.
		}
		src = src.substr(src_base.length());
		dst = dst.substr(dst_base.length());
	}

	const Vector<String> src_parts = inner_parts(src);
	const Vector<String> dst_parts = inner_parts(dst);
	int common = 0;
	while (common < src_parts.size() && common < dst_parts.size() && src_parts[common] == dst_parts[common]) {
		common++;
	}

	String result;
	for (int i = common; i < src_parts.size(); i++) {
		result += "../";
	}
	for (int i = common; i < dst_parts.size(); i++) {
		result += dst_parts[i] + "/";
	}
	if (result.is_empty()) {
		result = "./";
	}
	return result;
}

String String::path_to_file(const String &p_path) const {
	const String dir = p_path.replace("\\", "/").get_base_dir();
	const String relative = replace("\\", "/").path_to(dir);
	if (relative == dir) {
		return p_path; // No common base.
	}
	return relative + p_path.get_file();
}

Error String::parse_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const {
	r_scheme = String();
	r_host = String();
	r_port = 0;
	r_path = String();
	r_fragment = String();

	String base = *this;
	int pos = base.find("://");
	if (pos != -1) {
		bool is_scheme = true;
		for (int i = 0; i < pos; i++) {
			const char32_t c = base[i];
			if (!is_ascii_alphanumeric_char(c) && c != '+' && c != '-' && c != '.') {
				is_scheme = false;
				break;
			}
		}
		if (is_scheme) {
			r_scheme = base.substr(0, pos + 3).to_lower();
			base = base.substr(pos + 3);
		}
	}

	pos = base.find_char('#');
	if (pos != -1) {
		r_fragment = base.substr(pos + 1);
		base = base.substr(0, pos);
	}
	pos = base.find_char('/');
	if (pos != -1) {
		r_path = base.substr(pos);
		base = base.substr(0, pos);
	}
	pos = base.find_char('@');
	if (pos != -1) {
		base = base.substr(pos + 1); // Credentials are dropped.
	}

	if (base.begins_with("[")) {
		pos = base.rfind_char(']');
		if (pos == -1) {
			return ERR_INVALID_PARAMETER;
		}
		r_host = base.substr(1, pos - 1);
		base = base.substr(pos + 1);
	} else {
		if (base.count(":") > 1) {
			return ERR_INVALID_PARAMETER;
		}
		pos = base.rfind_char(':');
		if (pos == -1) {
			r_host = base;
			base = String();
		} else {
			r_host = base.substr(0, pos);
			base = base.substr(pos);
		}
	}
	if (r_host.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	r_host = r_host.to_lower();

	if (base.begins_with(":")) {
		base = base.substr(1);
		if (!base.is_valid_int()) {
			return ERR_INVALID_PARAMETER;
		}
		// Range-check before narrowing, so a huge number cannot wrap into range.
		// The clamping parse reports nothing: parse_url only answers with its
		// result code.
		const int64_t port = String::to_int(base.get_data(), base.length(), true);
		r_port = int(CLAMP(port, int64_t(INT32_MIN), int64_t(INT32_MAX)));
		if (port < 1 || port > 65535) {
			return ERR_INVALID_PARAMETER;
		}
	}
	return OK;
}

// Names.

String String::validate_node_name() const {
	const int len = length();
	const char32_t *src = get_data();
	auto is_invalid = [](char32_t p_char) {
		for (const char32_t c : invalid_node_name_characters) {
			if (c == p_char) {
				return true;
			}
		}
		return false;
	};
	int first = 0;
	while (first < len && !is_invalid(src[first])) {
		first++;
	}
	if (first == len) {
		return *this;
	}
	String out = *this;
	char32_t *w = out.ptrw();
	for (int i = first; i < len; i++) {
		if (is_invalid(w[i])) {
			w[i] = '_';
		}
	}
	return out;
}

String String::get_invalid_node_name_characters(bool p_allow_internal) {
	String out;
	for (const char32_t c : invalid_node_name_characters) {
		if (p_allow_internal && c == '@') {
			continue;
		}
		if (!out.is_empty()) {
			out += U' ';
		}
		out += c;
	}
	return out;
}

bool String::is_valid_filename() const {
	const String stripped = strip_edges();
	if (*this != stripped || stripped.is_empty()) {
		return false;
	}
	for (const char *c : invalid_filename_characters) {
		if (find(c) != -1) {
			return false;
		}
	}
	return true;
}

String String::validate_filename() const {
	String name = strip_edges();
	for (const char *c : invalid_filename_characters) {
		name = name.replace(c, "_");
	}
	return name;
}

bool String::is_valid_ascii_identifier() const {
	const int len = length();
	if (len == 0 || is_digit(operator[](0))) {
		return false;
	}
	for (const char32_t c : *this) {
		if (!is_ascii_identifier_char(c)) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_unicode_identifier() const {
	const int len = length();
	if (len == 0 || !is_unicode_identifier_start(operator[](0))) {
		return false;
	}
	const char32_t *src = get_data();
	for (int i = 1; i < len; i++) {
		if (!is_unicode_identifier_continue(src[i])) {
			return false;
		}
	}
	return true;
}

String String::validate_ascii_identifier() const {
	if (is_empty()) {
		return "_";
	}
	String out = is_digit(operator[](0)) ? "_" + *this : *this;
	const int len = out.length();
	for (int i = 0; i < len; i++) {
		if (!is_ascii_identifier_char(out[i])) {
			out.ptrw()[i] = '_';
		}
	}
	return out;
}

String String::validate_unicode_identifier() const {
	if (is_empty()) {
		return "_";
	}
	String out = is_unicode_identifier_start(operator[](0)) ? *this : "_" + *this;
	const int len = out.length();
	for (int i = 0; i < len; i++) {
		if (!is_unicode_identifier_continue(out[i])) {
			out.ptrw()[i] = '_';
		}
	}
	return out;
}

bool String::is_valid_ip_address() const {
	return is_valid_ip_address_text(*this);
}

bool String::is_valid_html_color() const {
	return Color::html_is_valid(*this);
}
