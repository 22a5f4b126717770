#include "core/string/ustring.h"

#include "string_test_support.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
	const char *in;
	const char *out;
};

} // namespace

TEST(StringPaths, Classification) {
	struct Case {
		const char *path;
		bool absolute;
		bool share;
		bool resource_file;
	};
	const Case cases[] = {
		{ "", false, false, false },
		{ "/", true, false, false },
		{ "\\", true, false, false },
		{ "a", false, false, false },
		{ "res://x", true, false, true },
		{ "res://x::1", true, false, false },
		{ "user://x", true, false, false },
		{ "C:/x", true, false, false },
		{ "C:\\x", true, false, false },
		{ "dir/a:/b", true, false, false },
		{ "a/b", false, false, false },
		{ "//server/share", true, true, false },
		{ "\\\\server\\share", true, true, false },
		{ "./a", false, false, false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		const String p(c.path);
		EXPECT_EQ(p.is_absolute_path(), c.absolute);
		EXPECT_EQ(p.is_relative_path(), !c.absolute);
		EXPECT_EQ(p.is_network_share_path(), c.share);
		EXPECT_EQ(p.is_resource_file(), c.resource_file);
	}
}

TEST(StringPaths, GetBaseDir) {
	const PathCase cases[] = {
		{ "res://a/b.png", "res://a" },
		{ "res://b.png", "res://" },
		{ "C:/a/b", "C:/a" },
		{ "C:\\a", "C:\\" },
		{ "/a/b", "/a" },
		{ "/file", "/" },
		{ "a/b", "a" },
		{ "file", "" },
		{ "//server/share/dir/file", "//server/share/dir" },
		{ "//server", "/" },
		// Without a separator after the share name the prefix is only the root.
		{ "//server/share", "//server" },
		// The share prefix alone is returned whole, separator included.
		{ "//server/share/", "//server/share/" },
		{ "\\\\server\\share\\", "\\\\server\\share\\" },
		// A scheme prefix is kept wherever "://" stands.
		{ "a/b://c/d", "a/b://c" },
		{ "\\\\server\\share\\dir\\file", "\\\\server\\share\\dir" },
		{ "a\\b\\c", "a\\b" },
		{ "res://", "res://" },
		{ "", "" },
	};
	for (const PathCase &c : cases) {
		SCOPED_TRACE(c.in);
		EXPECT_EQ(u8(String(c.in).get_base_dir()), c.out);
	}
}

TEST(StringPaths, FileBasenameExtension) {
	struct Case {
		const char *path;
		const char *file;
		const char *basename;
		const char *extension;
	};
	const Case cases[] = {
		{ "a/b\\c", "c", "a/b\\c", "" },
		{ "a/b/", "", "a/b/", "" },
		{ "a.b/c", "c", "a.b/c", "" },
		{ "x.tar.gz", "x.tar.gz", "x.tar", "gz" },
		{ "dir/.cfg", ".cfg", "dir/", "cfg" },
		{ "res://icon.png", "icon.png", "res://icon", "png" },
		{ "noext", "noext", "noext", "" },
		{ "", "", "", "" },
		{ "a.", "a.", "a", "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		const String p(c.path);
		EXPECT_EQ(u8(p.get_file()), c.file);
		EXPECT_EQ(u8(p.get_basename()), c.basename);
		EXPECT_EQ(u8(p.get_extension()), c.extension);
	}
	// Unchanged results share the buffer.
	const String plain("file");
	EXPECT_EQ(plain.get_file().get_data(), plain.get_data());
	EXPECT_EQ(plain.get_basename().get_data(), plain.get_data());
}

TEST(StringPaths, PathJoin) {
	struct Case {
		const char *a;
		const char *b;
		const char *out;
	};
	const Case cases[] = {
		{ "a", "b", "a/b" },
		{ "a/", "b", "a/b" },
		{ "a", "/b", "a/b" },
		{ "a/", "/b", "a//b" },
		{ "", "b", "b" },
		{ "a", "", "a/" },
		{ "res://", "x.png", "res://x.png" },
		{ "a\\", "b", "a\\/b" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.a) + " + " + c.b);
		EXPECT_EQ(u8(String(c.a).path_join(c.b)), c.out);
	}
	const String b("b");
	EXPECT_EQ(String().path_join(b).get_data(), b.get_data());
}

TEST(StringPaths, SimplifyPath) {
	const PathCase cases[] = {
		{ "res://a/./b/../c", "res://a/c" },
		{ "a//b/", "a/b" },
		{ "/../a", "/a" },
		{ "../a", "../a" },
		{ "a/../../b", "../b" },
		{ "user://../x", "user://x" },
		{ "res://../x", "res://../x" },
		{ "C:/x/../y", "C:/y" },
		{ "C:\\a\\..\\b", "C:/b" },
		{ "./a/./b/.", "a/b" },
		{ "a/b/../..", "" },
		{ "../../a/../b", "../../b" },
		{ "//server/share/../x", "//server/x" },
		{ "\\\\server\\a\\.\\b", "\\\\server/a/b" },
		{ "/a///b////c", "/a/b/c" },
		{ "", "" },
		{ "1a+://x", "1a+:/x" },
	};
	for (const PathCase &c : cases) {
		SCOPED_TRACE(c.in);
		EXPECT_EQ(u8(String(c.in).simplify_path()), c.out);
	}
}

TEST(StringPaths, SimplifyPathKeepsTheDriveOfBackslashPaths) {
	// ".." right after a drive root has nowhere to go; the drive stays.
	EXPECT_EQ(u8(String("C:\\..\\x").simplify_path()), "C:/x");
	EXPECT_EQ(u8(String("C:\\a\\..\\..\\x").simplify_path()), "C:/x");
	EXPECT_EQ(u8(String("D:\\..").simplify_path()), "D:");
}

TEST(StringPaths, PathTo) {
	struct Case {
		const char *from;
		const char *to;
		const char *out;
	};
	const Case cases[] = {
		{ "res://a/b", "res://a/c", "../c/" },
		{ "res://a", "res://a", "./" },
		{ "C:/a", "D:/b", "D:/b" },
		{ "C:\\a", "D:\\b", "D:\\b" },
		{ "C:/a/b", "C:/a/c/d", "../c/d/" },
		{ "user://x", "user://x/y", "y/" },
		{ "/a/b/c", "/a", "../../" },
		{ "res://a/", "res://a/b/", "b/" },
		{ "a/b", "a/c", "../c/" },
		{ "a/b", "/a/c", "/a/c" },
		// From or to a root: the root has no parts of its own.
		{ "res://", "res://a", "a/" },
		{ "res://a", "res://", "../" },
		{ "/", "/", "./" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
		EXPECT_EQ(u8(String(c.from).path_to(c.to)), c.out);
	}
}

TEST(StringPaths, PathToFile) {
	EXPECT_EQ(u8(String("res://a").path_to_file("res://a/b/c.png")), "b/c.png");
	EXPECT_EQ(u8(String("res://a/x").path_to_file("res://a/c.png")), "../c.png");
	EXPECT_EQ(u8(String("res://a").path_to_file("res://a/c.png")), "./c.png");
	EXPECT_EQ(u8(String("C:/a").path_to_file("D:\\b\\c.png")), "D:\\b\\c.png");
	EXPECT_EQ(u8(String("C:\\a").path_to_file("C:\\b\\c.png")), "../b/c.png");
}

TEST(StringPaths, ParseUrl) {
	struct Case {
		const char *url;
		Error err;
		const char *scheme;
		const char *host;
		int port;
		const char *path;
		const char *fragment;
	};
	const Case cases[] = {
		{ "Scheme://User@Host:8080/p/q#frag", OK, "scheme://", "host", 8080, "/p/q", "frag" },
		{ "scheme://[::1]:80/", OK, "scheme://", "::1", 80, "/", "" },
		{ "a:b:c", ERR_INVALID_PARAMETER, "", "", 0, "", "" },
		{ "scheme://host:0", ERR_INVALID_PARAMETER, "scheme://", "host", 0, "", "" },
		{ "host", OK, "", "host", 0, "", "" },
		{ "https://example.com", OK, "https://", "example.com", 0, "", "" },
		{ "http://host:65535/x", OK, "http://", "host", 65535, "/x", "" },
		{ "http://host:65536", ERR_INVALID_PARAMETER, "http://", "host", 65536, "", "" },
		{ "http://host:abc", ERR_INVALID_PARAMETER, "http://", "host", 0, "", "" },
		{ "http://[::1", ERR_INVALID_PARAMETER, "http://", "", 0, "", "" },
		{ "http://:80", ERR_INVALID_PARAMETER, "http://", "", 0, "", "" },
		{ "http:///path", ERR_INVALID_PARAMETER, "http://", "", 0, "/path", "" },
		{ "we ird://host", ERR_INVALID_PARAMETER, "", "we ird", 0, "//host", "" },
		{ "git+ssh://h/x", OK, "git+ssh://", "h", 0, "/x", "" },
		{ "h#a/b", OK, "", "h", 0, "", "a/b" },
		{ "u:p@h:1", OK, "", "h", 1, "", "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.url);
		String scheme("x"), host("x"), path("x"), fragment("x");
		int port = -1;
		EXPECT_EQ(String(c.url).parse_url(scheme, host, port, path, fragment), c.err);
		EXPECT_EQ(u8(scheme), c.scheme);
		EXPECT_EQ(u8(host), c.host);
		EXPECT_EQ(port, c.port);
		EXPECT_EQ(u8(path), c.path);
		EXPECT_EQ(u8(fragment), c.fragment);
	}
}

TEST(StringPaths, ParseUrlRejectsPortsThatWrapIntoRange) {
	// 2^32 + 80 would be 80 once narrowed to 32 bits.
	String scheme, host, path, fragment;
	int port = 0;
	EXPECT_EQ(String("http://h:4294967376").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_NE(port, 80);
	EXPECT_EQ(String("http://h:-80").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(String("http://h:99999999999999999999").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
}

TEST(StringPaths, ParseUrlPrintsNothingForAnOverlongPort) {
	// The only answer is the result code, even when the port overflows 64 bits.
	ErrorCapture cap;
	String scheme, host, path, fragment;
	int port = 0;
	EXPECT_EQ(String("http://h:99999999999999999999").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(String("http://h:-99999999999999999999").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(String("http://h:+443").parse_url(scheme, host, port, path, fragment), OK);
	EXPECT_EQ(port, 443);
	EXPECT_TRUE(cap.empty());
}
