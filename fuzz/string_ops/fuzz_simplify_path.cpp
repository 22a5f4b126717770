// Path handling under arbitrary text: nothing may crash or produce invalid
// text, and simplification settles: a drive written with a backslash
// ("C:\\x/y") keeps its prefix verbatim in the first pass and is read as a
// plain drive part in the second, after which the text no longer changes.

#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size > 4096) {
		return 0;
	}
	String path;
	path.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	const String simple = path.simplify_path();
	fuzz_require(simple.is_valid_string());
	const String settled = simple.simplify_path();
	fuzz_require(settled.simplify_path() == settled);
	fuzz_require(!simple.ends_with("/.") && simple.find("/./") == -1);

	// Every classification and split answers without trouble.
	(void)path.is_absolute_path();
	(void)path.is_network_share_path();
	(void)path.is_resource_file();
	const String base = path.get_base_dir();
	const String file = path.get_file();
	fuzz_require(base.length() <= path.length() && file.length() <= path.length());
	fuzz_require(path.ends_with(file));
	const String basename = path.get_basename();
	const String extension = path.get_extension();
	fuzz_require(extension.is_empty() || basename + "." + extension == path);
	fuzz_require(!extension.is_empty() || basename == path || path.ends_with("."));

	// Halves of the input as source and destination.
	const String half = path.substr(0, path.length() / 2);
	const String other = path.substr(path.length() / 2);
	const String joined = half.path_join(other);
	fuzz_require(joined.length() <= half.length() + other.length() + 1);
	fuzz_require(half.path_to(other).is_valid_string());
	fuzz_require(half.path_to_file(other).is_valid_string());

	String scheme, host, url_path, fragment;
	int port = 0;
	if (path.parse_url(scheme, host, port, url_path, fragment) == OK) {
		fuzz_require(!host.is_empty());
		fuzz_require(port >= 0 && port <= 65535);
	}

	fuzz_require(path.validate_filename().find(":") == -1);
	fuzz_require(path.validate_node_name().find(".") == -1);
	fuzz_require(path.validate_ascii_identifier().is_valid_ascii_identifier());
	fuzz_require(path.validate_unicode_identifier().is_valid_unicode_identifier());
	(void)path.is_valid_ip_address();
	(void)path.is_valid_html_color();
	return 0;
}
