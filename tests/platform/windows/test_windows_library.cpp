// Dynamic libraries: lookup beside the executable, hidden copies, symbols and
// the text of system errors.

#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include <gtest/gtest.h>

namespace {

const char *const LIBRARY = "vexlo_test_library.dll";

} // namespace

TEST(WindowsLibrary, OpensBesideTheExecutableAndResolvesSymbols) {
	OS_Windows os;
	const String before = os.get_working_dir();
	ScratchDir elsewhere("vexlo_lib_cwd");
	ASSERT_EQ(os.set_working_dir(elsewhere.get()), OK);

	// Not in the working folder: found beside the executable instead.
	void *library = nullptr;
	String resolved;
	OS::LibraryOpenOptions options;
	options.add_library_folder = true;
	options.resolved_path = &resolved;
	ASSERT_EQ(os.open_dynamic_library(LIBRARY, library, &options), OK);
	ASSERT_NE(library, nullptr);
	EXPECT_EQ(resolved, test_program_dir().path_join(LIBRARY));

	void *symbol = nullptr;
	ASSERT_EQ(os.get_dynamic_library_symbol_handle(library, "vexlo_test_answer", symbol), OK);
	EXPECT_EQ(reinterpret_cast<int (*)()>(symbol)(), 42);

	{
		// An optional symbol that is missing is answered quietly.
		ErrorCapture cap;
		EXPECT_EQ(os.get_dynamic_library_symbol_handle(library, "missing", symbol, true), ERR_CANT_RESOLVE);
		EXPECT_EQ(symbol, nullptr);
		EXPECT_TRUE(cap.empty());
		EXPECT_EQ(os.get_dynamic_library_symbol_handle(library, "missing", symbol), ERR_CANT_RESOLVE);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Method/function failed. Returning: ERR_CANT_RESOLVE");
		EXPECT_EQ(cap.last().message.rfind("Can't resolve symbol missing, error: \"Error 127: ", 0), 0u) << cap.last().message;
	}
	EXPECT_EQ(os.close_dynamic_library(library), OK);
	ASSERT_EQ(os.set_working_dir(before), OK);
}

TEST(WindowsLibrary, LoadsFromAHiddenCopyThatGoesWithTheLibrary) {
	OS_Windows os;
	ScratchDir dir("vexlo_lib_copy");
	const String original = dir.get().path_join(LIBRARY);
	const String copy = dir.get().path_join(String("~") + LIBRARY);
	ASSERT_TRUE(CopyFileW(wide(test_program_dir().path_join(LIBRARY).utf16()), wide(original.utf16()), FALSE));
	// A copy left behind by an earlier run is replaced.
	ASSERT_TRUE(CopyFileW(wide(original.utf16()), wide(copy.utf16()), FALSE));

	void *library = nullptr;
	OS::LibraryOpenOptions options;
	options.copy_to_temporary_file = true;
	{
		// The note about debug symbols comes once per process at most.
		ErrorCapture cap;
		ASSERT_EQ(os.open_dynamic_library(original, library, &options), OK);
		EXPECT_LE(cap.count(), 1u);
		if (cap.count() == 1) {
			EXPECT_EQ(cap.last().function, "copy_and_rename_pdb");
			EXPECT_EQ(cap.last().type, ERROR_TYPE_WARNING);
		}
		EXPECT_EQ(copy_and_rename_pdb(original), ERR_SKIP);
		EXPECT_LE(cap.count(), 1u);
	}
	const DWORD attributes = GetFileAttributesW(wide(copy.utf16()));
	ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
	EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
	// The library file itself stays free to be replaced while loaded.
	EXPECT_TRUE(DeleteFileW(wide(original.utf16())));

	EXPECT_EQ(os.close_dynamic_library(library), OK);
	EXPECT_EQ(GetFileAttributesW(wide(copy.utf16())), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsLibrary, FailuresAreReported) {
	OS_Windows os;
	void *library = nullptr;
	{
		ErrorCapture cap;
		EXPECT_EQ(os.open_dynamic_library("C:/no/such/library.dll", library), ERR_FILE_NOT_FOUND);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Condition \"!file_exists(path)\" is true. Returning: ERR_FILE_NOT_FOUND");
	}
	{
		// A file that is not a library.
		ScratchDir dir("vexlo_lib_bad");
		const String bad = dir.get().path_join("bad.dll");
		HANDLE file = CreateFileW(wide(bad.utf16()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
		ASSERT_NE(file, INVALID_HANDLE_VALUE);
		DWORD written = 0;
		WriteFile(file, "not a library", 13, &written, nullptr);
		CloseHandle(file);
		ErrorCapture cap;
		EXPECT_EQ(os.open_dynamic_library(bad, library), ERR_CANT_OPEN);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Parameter \"p_library_handle\" is null.");
		EXPECT_EQ(cap.last().message.rfind("Can't open dynamic library: " + u8(bad) + ". Error: Error ", 0), 0u) << cap.last().message;
	}
}

TEST(WindowsLibrary, SystemErrorTextIsOneLine) {
	const std::string text = u8(system_error_text(ERROR_FILE_NOT_FOUND));
	EXPECT_EQ(text.rfind("Error 2: ", 0), 0u) << text;
	EXPECT_GT(text.size(), strlen("Error 2: "));
	EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
	// A code without a system text keeps the prefix alone.
	EXPECT_EQ(u8(system_error_text(0xE0001234)), "Error 3758101044: ");
}
