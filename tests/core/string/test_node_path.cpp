#include "core/string/node_path.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> names_of(const NodePath &p_path) {
	std::vector<std::string> out;
	for (int i = 0; i < p_path.get_name_count(); i++) {
		out.push_back(u8(p_path.get_name(i)));
	}
	return out;
}

std::vector<std::string> subnames_of(const NodePath &p_path) {
	std::vector<std::string> out;
	for (int i = 0; i < p_path.get_subname_count(); i++) {
		out.push_back(u8(p_path.get_subname(i)));
	}
	return out;
}

Vector<StringName> sn(std::initializer_list<const char *> p_names) {
	Vector<StringName> out;
	for (const char *n : p_names) {
		out.push_back(StringName(n));
	}
	return out;
}

class NodePathTest : public testing::Test {
protected:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
	}
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(NodePathTest, Parsing) {
	struct Case {
		const char *text;
		bool absolute;
		Names names;
		Names subnames;
		const char *printed;
	} cases[] = {
		{ "/root/Main", true, { "root", "Main" }, {}, "/root/Main" },
		{ "Sprite/Arm:position:x", false, { "Sprite", "Arm" }, { "position", "x" }, "Sprite/Arm:position:x" },
		{ "a//b/", false, { "a", "b" }, {}, "a/b" },
		{ "//a///b", true, { "a", "b" }, {}, "/a/b" },
		{ "/", true, {}, {}, "/" },
		{ ":x", false, {}, { "x" }, ":x" },
		{ "a:", false, { "a" }, {}, "a" },
		{ "a:b/c", false, { "a" }, { "b/c" }, "a:b/c" },
		{ "/:p", true, {}, { "p" }, "/:p" },
		{ ".", false, { "." }, {}, "." },
		{ "../x/./y", false, { "..", "x", ".", "y" }, {}, "../x/./y" },
		{ "%Unique/@Hidden", false, { "%Unique", "@Hidden" }, {}, "%Unique/@Hidden" },
		{ "Jos\u00e9", false, { "Jos\u00e9" }, {}, "Jos\u00e9" },
	};
	for (const Case &c : cases) {
		const NodePath np(String::utf8(c.text));
		EXPECT_FALSE(np.is_empty()) << c.text;
		EXPECT_EQ(np.is_absolute(), c.absolute) << c.text;
		EXPECT_EQ(names_of(np), c.names) << c.text;
		EXPECT_EQ(subnames_of(np), c.subnames) << c.text;
		EXPECT_EQ(np.get_all_names_count(), int(c.names.size() + c.subnames.size())) << c.text;
		EXPECT_EQ(u8(String(np)), c.printed) << c.text;
	}
}

TEST_F(NodePathTest, TextsGivingTheEmptyPath) {
	for (const char *text : { "", ":" }) {
		ErrorCapture cap;
		const NodePath np{ String(text) };
		EXPECT_TRUE(np.is_empty()) << text;
		EXPECT_FALSE(np.is_absolute());
		EXPECT_EQ(np.get_name_count(), 0);
		EXPECT_EQ(np.get_subname_count(), 0);
		EXPECT_EQ(np.hash(), 0u);
		EXPECT_EQ(u8(String(np)), "");
		EXPECT_TRUE(cap.empty());
	}
	// Slashes alone still make an absolute path.
	EXPECT_FALSE(NodePath(String("//")).is_empty());
}

TEST_F(NodePathTest, EmptySubNameIsReported) {
	ErrorCapture cap;
	const NodePath np(String("a::b"));
	EXPECT_TRUE(np.is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "NodePath");
	EXPECT_EQ(cap.last().file, "core/string/node_path.cpp");
	EXPECT_EQ(cap.last().error, "Method/function failed.");
	EXPECT_EQ(cap.last().message, "Invalid NodePath 'a::b'.");
}

TEST_F(NodePathTest, EqualityAndHash) {
	const NodePath a1(String("Sprite/Arm:position:x"));
	const NodePath a2(String("Sprite//Arm:position:x"));
	EXPECT_TRUE(a1 == a2);
	EXPECT_FALSE(a1 != a2);
	EXPECT_EQ(a1.hash(), a2.hash());

	struct Case {
		const char *a;
		const char *b;
	} different[] = {
		{ "/a", "a" },
		{ "a/b", "a:b" },
		{ "a/b", "b/a" },
		{ "a:x", "a:y" },
		{ "a", "a/b" },
		{ "a:x", "a:x:y" },
	};
	for (const Case &c : different) {
		const NodePath a{ String(c.a) };
		const NodePath b{ String(c.b) };
		EXPECT_FALSE(a == b) << c.a << " vs " << c.b;
		EXPECT_TRUE(a != b) << c.a << " vs " << c.b;
		// Also once both hashes are cached.
		a.hash();
		b.hash();
		EXPECT_FALSE(a == b) << c.a << " vs " << c.b;
	}

	// The absolute flag flips every bit of the hash.
	EXPECT_EQ(NodePath(String("/a")).hash(), ~NodePath(String("a")).hash());
	// The empty path equals only itself.
	EXPECT_TRUE(NodePath() == NodePath(String()));
	EXPECT_FALSE(NodePath() == NodePath(String("a")));
	EXPECT_FALSE(NodePath(String("a")) == NodePath());
}

TEST_F(NodePathTest, HashFollowsTheMixOfBothConcatenations) {
	// Reference mix written out from the definition.
	auto mix = [](uint64_t k) {
		k = k * (uint64_t(1) << 18) - k - 1;
		k ^= k >> 31;
		k *= 21;
		k ^= k >> 11;
		k *= 65;
		k ^= k >> 22;
		return uint32_t(k);
	};
	struct Case {
		const char *text;
		const char *names;
		const char *subnames;
		bool absolute;
	} cases[] = {
		{ "Sprite/Arm:position:x", "Sprite/Arm", "position:x", false },
		{ "/root/Main", "root/Main", "", true },
		{ ":x", "", "x", false },
		{ "/", "", "", true },
	};
	for (const Case &c : cases) {
		const uint64_t a = String(c.names).hash();
		const uint64_t b = String(c.subnames).hash();
		uint32_t expected = mix((a << 32) | b);
		if (!c.absolute) {
			expected = ~expected;
		}
		EXPECT_EQ(NodePath(String(c.text)).hash(), expected) << c.text;
	}
}

TEST_F(NodePathTest, ConcatenatedNames) {
	const NodePath np(String("/root/Main/Arm:position:x"));
	EXPECT_TRUE(np.get_concatenated_names() == "root/Main/Arm");
	EXPECT_TRUE(np.get_concatenated_subnames() == "position:x");
	// Interned: the same record as a name made elsewhere.
	EXPECT_EQ(np.get_concatenated_names().data_unique_pointer(), StringName("root/Main/Arm").data_unique_pointer());
	EXPECT_TRUE(NodePath(String("a")).get_concatenated_subnames().is_empty());
}

TEST_F(NodePathTest, AccessOnTheEmptyPathIsReported) {
	const NodePath empty;
	struct Case {
		StringName (*call)(const NodePath &);
		const char *function;
	} cases[] = {
		{ [](const NodePath &p) { return p.get_name(0); }, "get_name" },
		{ [](const NodePath &p) { return p.get_subname(0); }, "get_subname" },
		{ [](const NodePath &p) { return p.get_concatenated_names(); }, "get_concatenated_names" },
		{ [](const NodePath &p) { return p.get_concatenated_subnames(); }, "get_concatenated_subnames" },
	};
	for (const Case &c : cases) {
		ErrorCapture cap;
		EXPECT_TRUE(c.call(empty).is_empty());
		ASSERT_EQ(cap.count(), 1u) << c.function;
		EXPECT_EQ(cap.last().function, c.function);
		EXPECT_EQ(cap.last().error, "Parameter \"data\" is null.");
	}
	EXPECT_TRUE(empty.get_names().is_empty());
	EXPECT_TRUE(empty.get_subnames().is_empty());
}

TEST_F(NodePathTest, IndexOutsideTheNamesIsReported) {
	const NodePath np(String("a/b:c"));
	struct Case {
		bool sub;
		int index;
		const char *text;
	} cases[] = {
		{ false, 2, "Index p_idx = 2 is out of bounds (data->path.size() = 2)." },
		{ false, -1, "Index p_idx = -1 is out of bounds (data->path.size() = 2)." },
		{ true, 1, "Index p_idx = 1 is out of bounds (data->subpath.size() = 1)." },
		{ true, -3, "Index p_idx = -3 is out of bounds (data->subpath.size() = 1)." },
	};
	for (const Case &c : cases) {
		ErrorCapture cap;
		const StringName n = c.sub ? np.get_subname(c.index) : np.get_name(c.index);
		EXPECT_TRUE(n.is_empty());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, c.sub ? "get_subname" : "get_name");
		EXPECT_EQ(cap.last().error, c.text);
	}
}

TEST_F(NodePathTest, RelPathTo) {
	struct Case {
		const char *from;
		const char *to;
		const char *expected;
	} cases[] = {
		{ "/root/a/b", "/root/c", "../../c" },
		{ "/root/a", "/root/a", "." },
		{ "/root/a", "/root/a/b/c", "b/c" },
		{ "/root", "/other", "../other" },
		{ "/root/a", "/root/c:prop:x", "../c:prop:x" },
		{ "/", "/a", "a" },
	};
	for (const Case &c : cases) {
		const NodePath rel = NodePath(String(c.from)).rel_path_to(NodePath(String(c.to)));
		EXPECT_EQ(u8(String(rel)), c.expected) << c.from << " -> " << c.to;
		EXPECT_FALSE(rel.is_absolute());
	}
}

TEST_F(NodePathTest, RelPathToNeedsTwoAbsolutePaths) {
	{
		ErrorCapture cap;
		EXPECT_TRUE(NodePath(String("a")).rel_path_to(NodePath(String("/b"))).is_empty());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "rel_path_to");
		EXPECT_EQ(cap.last().error, "Condition \"!is_absolute()\" is true. Returning: NodePath()");
	}
	{
		ErrorCapture cap;
		EXPECT_TRUE(NodePath(String("/a")).rel_path_to(NodePath(String("b"))).is_empty());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Condition \"!p_np.is_absolute()\" is true. Returning: NodePath()");
	}
}

TEST_F(NodePathTest, ResolveDots) {
	struct Case {
		const char *text;
		const char *expected;
	} cases[] = {
		{ "a/./b/../c", "a/c" },
		{ "a/..", "." },
		{ "../a", "../a" },
		{ "./a", "a" },
		{ ".", "." },
		{ "..", ".." },
		{ "a/b/../../c", "c" },
		{ "../../a/../b", "../../b" },
		{ "/root/./x/..:p", "/root:p" },
		{ "a/./.", "a" },
	};
	for (const Case &c : cases) {
		NodePath np{ String(c.text) };
		np.resolve_dots();
		EXPECT_EQ(u8(String(np)), c.expected) << c.text;
		EXPECT_EQ(np, NodePath(String(c.expected))) << c.text;
		EXPECT_EQ(np.hash(), NodePath(String(c.expected)).hash()) << c.text;
	}
}

TEST_F(NodePathTest, SimplifyingACopyLeavesTheOthersAlone) {
	const NodePath original(String("a/./b/../c:p"));
	const NodePath copy = original;
	const uint32_t hash_before = original.hash();
	(void)String(original); // Fill the caches first.

	const NodePath resolved = original.get_dots_resolved();
	EXPECT_EQ(u8(String(resolved)), "a/c:p");
	EXPECT_EQ(u8(String(original)), "a/./b/../c:p");
	EXPECT_EQ(u8(String(copy)), "a/./b/../c:p");
	EXPECT_EQ(original.get_name_count(), 5);
	EXPECT_EQ(original.hash(), hash_before);

	NodePath edited = copy;
	edited.resolve_dots();
	EXPECT_EQ(u8(String(edited)), "a/c:p");
	EXPECT_EQ(u8(String(copy)), "a/./b/../c:p");
	EXPECT_TRUE(original == copy);
	EXPECT_FALSE(original == edited);
}

TEST_F(NodePathTest, AddLeadingDot) {
	struct Case {
		const char *text;
		const char *expected;
	} cases[] = {
		{ "a/b", "./a/b" },
		{ "./a", "./a" },
		{ "../a", "./../a" },
		{ ":p", ":p" },
	};
	for (const Case &c : cases) {
		NodePath np{ String(c.text) };
		const NodePath copy = np;
		np.hash();
		np.add_leading_dot();
		EXPECT_EQ(u8(String(np)), c.expected) << c.text;
		EXPECT_EQ(np.hash(), NodePath(String(c.expected)).hash()) << c.text;
		// Other copies keep their own text.
		EXPECT_EQ(u8(String(copy)), c.text);
	}
}

TEST_F(NodePathTest, Slice) {
	struct Case {
		const char *text;
		int begin;
		int end;
		const char *expected;
	} cases[] = {
		{ "a/b:c", 1, 3, "b:c" },
		{ "/a/b", 0, 1, "/a" },
		{ "/a/b", 1, 2, "b" },
		{ "/a/b:c:d", 0, INT32_MAX, "/a/b:c:d" },
		{ "/a/b:c:d", -2, INT32_MAX, ":c:d" },
		{ "a/b/c", -1, INT32_MAX, "c" },
		{ "a/b/c", 0, -1, "a/b" },
		{ "a/b:c:d", 2, 3, ":c" },
		{ "a/b", 1, 1, "" },
	};
	for (const Case &c : cases) {
		const NodePath sliced = NodePath(String(c.text)).slice(c.begin, c.end);
		EXPECT_EQ(u8(String(sliced)), c.expected) << c.text << " [" << c.begin << ", " << c.end << ")";
	}
}

TEST_F(NodePathTest, SliceWithBeginAfterEndIsReported) {
	ErrorCapture cap;
	const NodePath sliced = NodePath(String("a/b/c")).slice(2, 1);
	EXPECT_TRUE(sliced.is_empty());
	ASSERT_GE(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "slice");
	EXPECT_EQ(cap.last().error, "Condition \"begin > end\" is true. Returning: result");
}

TEST_F(NodePathTest, AsPropertyPath) {
	struct Case {
		const char *text;
		const char *expected;
	} cases[] = {
		{ "/a/b:c", ":a/b:c" },
		{ "a", ":a" },
		{ ":x", ":x" },
	};
	for (const Case &c : cases) {
		const NodePath prop = NodePath(String(c.text)).get_as_property_path();
		EXPECT_EQ(u8(String(prop)), c.expected) << c.text;
		EXPECT_FALSE(prop.is_absolute());
		EXPECT_EQ(prop.get_name_count(), 0);
	}
	EXPECT_TRUE(NodePath().get_as_property_path().is_empty());
}

TEST_F(NodePathTest, VectorConstructions) {
	EXPECT_TRUE(NodePath(Vector<StringName>(), false).is_empty());
	EXPECT_TRUE(NodePath(Vector<StringName>(), Vector<StringName>(), false).is_empty());
	EXPECT_EQ(u8(String(NodePath(Vector<StringName>(), true))), "/");
	EXPECT_EQ(u8(String(NodePath(sn({ "a", "b" }), true))), "/a/b");
	EXPECT_EQ(u8(String(NodePath(sn({ "a" }), sn({ "x", "y" }), false))), "a:x:y");
	EXPECT_TRUE(NodePath(sn({ "a", "b" }), false) == NodePath(String("a/b")));
	const NodePath np(String("a/b:c"));
	EXPECT_TRUE(np.get_names() == sn({ "a", "b" }));
	EXPECT_TRUE(np.get_subnames() == sn({ "c" }));
}

TEST_F(NodePathTest, CopiesAndAssignment) {
	NodePath a(String("x/y"));
	NodePath b;
	b = a;
	const NodePath &same = b; // Self-assignment, through a reference the compiler does not flag.
	b = same;
	NodePath c(std::move(b));
	EXPECT_TRUE(b.is_empty());
	EXPECT_TRUE(a == c);
	a = NodePath(String("other"));
	EXPECT_EQ(u8(String(c)), "x/y");
	EXPECT_EQ(u8(String(a)), "other");
}

TEST_F(NodePathTest, CopiesUsedOnSeveralThreads) {
	const NodePath shared(String("/root/Level/Player:position:x"));
	const uint32_t expected_hash = NodePath(String("/root/Level/Player:position:x")).hash();
	std::atomic<int> mismatches = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&]() {
			for (int i = 0; i < 200; i++) {
				NodePath copy = shared;
				if (copy.hash() != expected_hash || String(copy) != "/root/Level/Player:position:x") {
					mismatches++;
				}
				NodePath resolved = copy.get_dots_resolved();
				resolved.add_leading_dot();
				if (!(copy == shared)) {
					mismatches++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	EXPECT_EQ(u8(String(shared)), "/root/Level/Player:position:x");
}
