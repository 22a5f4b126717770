#include "core/string/string_builder.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(StringBuilder, EmptyPiecesBuildTheEmptyString) {
	StringBuilder none;
	EXPECT_EQ(none.total_length(), 0);
	EXPECT_TRUE(none.build_string().is_empty());
	EXPECT_EQ(none.build_string().size(), 0);

	StringBuilder only_empty;
	only_empty.append(String());
	only_empty.append("");
	only_empty.append(String(""));
	EXPECT_EQ(only_empty.total_length(), 0);
	EXPECT_TRUE(only_empty.build_string().is_empty());
}

TEST(StringBuilder, PiecesJoinInAppendOrder) {
	struct Piece {
		bool is_string;
		const char *text;
	};
	struct Case {
		std::vector<Piece> pieces;
		const char *expected;
	} cases[] = {
		{ { { false, "ab" }, { true, "cd" }, { false, "e" } }, "abcde" },
		{ { { true, "x" } }, "x" },
		{ { { false, "" }, { true, "a" }, { false, "" }, { false, "b" }, { true, "" }, { true, "c" } }, "abc" },
		{ { { true, "one " }, { true, "two " }, { false, "three " }, { false, "four" } }, "one two three four" },
	};
	for (const Case &c : cases) {
		StringBuilder sb;
		for (const Piece &p : c.pieces) {
			if (p.is_string) {
				sb.append(String(p.text));
			} else {
				sb.append(p.text);
			}
		}
		EXPECT_EQ(u8(sb.build_string()), c.expected);
		EXPECT_EQ(sb.total_length(), int64_t(strlen(c.expected)));
	}
}

TEST(StringBuilder, CStringBytesBecomeOneCodePointEach) {
	StringBuilder sb;
	sb.append("caf\xe9");
	sb.append(String::utf8("\xc3\xa9")); // One code point, U+00E9.
	const String built = sb.build_string();
	EXPECT_EQ(sb.total_length(), 5);
	ASSERT_EQ(built.length(), 5);
	EXPECT_EQ(built[3], char32_t(233));
	EXPECT_EQ(built[4], char32_t(233));
	EXPECT_EQ(built[5], 0u);
}

TEST(StringBuilder, StringPiecesKeepNonLatinText) {
	StringBuilder sb;
	sb.append(String(U"\u65e5\u672c"));
	sb.append(" ");
	sb.append(String(U"\U0001F600"));
	EXPECT_EQ(sb.build_string(), String(U"\u65e5\u672c \U0001F600"));
	EXPECT_EQ(sb.total_length(), 4);
}

TEST(StringBuilder, BuildingTwiceAndAppendingAfter) {
	StringBuilder sb;
	sb += "ab";
	sb += String("cd");
	const String first = sb.build_string();
	EXPECT_EQ(u8(first), "abcd");
	EXPECT_EQ(sb.build_string(), first);
	sb += "ef";
	EXPECT_EQ(u8(sb.build_string()), "abcdef");
	EXPECT_EQ(sb.total_length(), 6);
	// The earlier result is a value of its own.
	EXPECT_EQ(u8(first), "abcd");
	EXPECT_EQ(u8(String(sb)), "abcdef");
}

TEST(StringBuilder, CStringPiecesAreCopiedAtAppend) {
	// The builder must not keep pointers into the caller's buffer: the buffer
	// may be reused or freed before the text is built.
	StringBuilder sb;
	char buffer[16];
	strcpy(buffer, "first");
	sb.append(buffer);
	strcpy(buffer, "XXXXXXX");
	sb.append("|");
	char *heap = new char[8];
	strcpy(heap, "gone");
	sb.append(heap);
	delete[] heap;
	EXPECT_EQ(u8(sb.build_string()), "first|gone");
}

TEST(StringBuilder, StringPiecesAreSharedNotCopied) {
	String piece("shared piece");
	StringBuilder sb;
	sb.append(piece);
	EXPECT_EQ(piece.refcount(), 2u);
	// Changing the caller's String afterwards leaves the builder's copy alone.
	piece += "!";
	EXPECT_EQ(u8(sb.build_string()), "shared piece");
}

TEST(StringBuilder, NullCStringIsReported) {
	ErrorCapture cap;
	StringBuilder sb;
	sb.append("a");
	sb.append(static_cast<const char *>(nullptr));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "append");
	EXPECT_EQ(cap.last().error, "Parameter \"p_cstring\" is null.");
	EXPECT_EQ(u8(sb.build_string()), "a");
}

TEST(StringBuilder, ManyPieces) {
	StringBuilder sb;
	std::string expected;
	for (int i = 0; i < 2000; i++) {
		if (i % 2) {
			sb.append(itos(i));
		} else {
			sb.append(",");
		}
		expected += (i % 2) ? std::to_string(i) : ",";
	}
	EXPECT_EQ(u8(sb.build_string()), expected);
	EXPECT_EQ(sb.total_length(), int64_t(expected.size()));
}
