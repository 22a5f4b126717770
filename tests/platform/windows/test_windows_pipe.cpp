// Named pipes through the FileAccess interface: "pipe://" names served and
// joined within one process, and anonymous pipe handles wrapped as streams.

#include "platform/windows/file_access_windows_pipe.h"
#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include <gtest/gtest.h>

namespace {

class WindowsPipe : public ::testing::Test {
protected:
	OS_Windows os;
	// A name of this run's own, so that parallel runs never meet.
	String name = "pipe://vexlo/test_" + itos(GetCurrentProcessId());

	void SetUp() override { os.initialize(); }
	void TearDown() override {
		os.finalize();
		os.finalize_core();
	}
};

} // namespace

TEST_F(WindowsPipe, PipePathsGetThePipeAccessor) {
	Ref<FileAccess> f = FileAccess::create_for_path("pipe://x");
	ASSERT_TRUE(f.is_valid());
	EXPECT_NE(dynamic_cast<FileAccessWindowsPipe *>(f.ptr()), nullptr);
	EXPECT_EQ(FileAccessWindowsPipe::pipe_name("pipe://a/b"), "\\\\.\\pipe\\LOCAL\\a_b");
	EXPECT_EQ(FileAccessWindowsPipe::pipe_name("pipe://tools/log"), "\\\\.\\pipe\\LOCAL\\tools_log");
}

TEST_F(WindowsPipe, ServerAndClientExchangeBytes) {
	Error err = FAILED;
	Ref<FileAccess> server = FileAccess::open(name, FileAccess::READ, &err);
	ASSERT_EQ(err, OK);
	Ref<FileAccess> client = FileAccess::open(name, FileAccess::WRITE, &err);
	ASSERT_EQ(err, OK);
	// One instance only: a third opener can neither join nor serve.
	Ref<FileAccess> third = FileAccess::open(name, FileAccess::READ, &err);
	EXPECT_FALSE(third.is_valid());
	EXPECT_EQ(err, ERR_FILE_CANT_OPEN);

	EXPECT_TRUE(client->store_string("hello"));
	EXPECT_EQ(server->get_length(), 5u);
	uint8_t got[8] = {};
	EXPECT_EQ(server->get_buffer(got, 5), 5u);
	EXPECT_EQ(server->get_error(), OK);
	EXPECT_EQ(String::utf8(reinterpret_cast<const char *>(got), 5), "hello");

	// Both directions: the server answers.
	EXPECT_TRUE(server->store_32(0xCAFEBABE));
	EXPECT_EQ(client->get_32(), 0xCAFEBABEu);

	// Nothing waiting on the non-blocking server end.
	EXPECT_EQ(server->get_buffer(got, 4), 0u);
	EXPECT_EQ(server->get_error(), ERR_FILE_CANT_READ);
	EXPECT_EQ(server->get_length(), 0u);

	// A pipe has no position, size or attributes.
	EXPECT_EQ(server->get_path(), name);
	EXPECT_EQ(server->get_path_absolute(), name);
	server->seek(10);
	EXPECT_EQ(server->get_position(), 0u);
	EXPECT_FALSE(server->eof_reached());
	EXPECT_EQ(server->resize(0), ERR_UNAVAILABLE);
	EXPECT_FALSE(FileAccess::exists(name));
}

TEST_F(WindowsPipe, WrappedHandlesAndClosedAccessors) {
	SECURITY_ATTRIBUTES sa = { sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE };
	HANDLE read_end = nullptr;
	HANDLE write_end = nullptr;
	ASSERT_TRUE(CreatePipe(&read_end, &write_end, &sa, 0));

	Ref<FileAccessWindowsPipe> reader(memnew(FileAccessWindowsPipe));
	Ref<FileAccessWindowsPipe> writer(memnew(FileAccessWindowsPipe));
	// A read-only stream (a child's error stream): no write handle.
	ASSERT_EQ(reader->open_existing(read_end, nullptr, true), OK);
	ASSERT_EQ(writer->open_existing(write_end, write_end, true), OK);
	EXPECT_TRUE(reader->is_open());
	EXPECT_EQ(reader->get_path(), "");
	EXPECT_EQ(reader->get_path_absolute(), "");

	EXPECT_TRUE(writer->store_line("line one"));
	EXPECT_EQ(reader->get_line(), "line one");

	ErrorCapture cap;
	EXPECT_FALSE(reader->store_8(1));
	EXPECT_TRUE(cap.contains("Condition \"fd[1] == nullptr\" is true. Returning: false"));
	EXPECT_TRUE(cap.contains("Pipe must be opened before use."));

	// Same handle in both places: closed once (a second close would fail
	// and, on a checked system, raise).
	writer->close();
	EXPECT_FALSE(writer->is_open());
	// With the writer gone the reader sees the end.
	uint8_t b = 0;
	EXPECT_EQ(reader->get_buffer(&b, 1), 0u);
	EXPECT_EQ(reader->get_error(), ERR_FILE_CANT_READ);

	cap.clear();
	EXPECT_EQ(writer->get_buffer(&b, 1), uint64_t(-1));
	EXPECT_EQ(writer->get_length(), uint64_t(-1));
	EXPECT_FALSE(writer->store_buffer(&b, 1));
	EXPECT_TRUE(cap.contains("Condition \"fd[0] == nullptr\" is true. Returning: -1"));
	EXPECT_EQ(cap.count(), 3u);
}

TEST_F(WindowsPipe, NonBlockingWrappedReadAnswersAtOnce) {
	SECURITY_ATTRIBUTES sa = { sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE };
	HANDLE read_end = nullptr;
	HANDLE write_end = nullptr;
	ASSERT_TRUE(CreatePipe(&read_end, &write_end, &sa, 0));
	Ref<FileAccessWindowsPipe> reader(memnew(FileAccessWindowsPipe));
	ASSERT_EQ(reader->open_existing(read_end, nullptr, false), OK);
	uint8_t b = 0;
	EXPECT_EQ(reader->get_buffer(&b, 1), 0u); // Would block: returns instead.
	EXPECT_EQ(reader->get_error(), ERR_FILE_CANT_READ);
	DWORD written = 0;
	ASSERT_TRUE(WriteFile(write_end, "z", 1, &written, nullptr));
	EXPECT_EQ(reader->get_8(), 'z');
	CloseHandle(write_end);
}
