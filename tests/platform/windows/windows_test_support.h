#pragma once

// Helpers of the Windows layer's tests: environment scopes, scratch folders
// and running a program with its raw output.

#include "core/string/ustring.h"
#include "platform/windows/windows_utils.h"
#include "test_support/u8.h"

#include <string>

// Sets (or, with a null value, removes) an environment variable for a scope.
class ScopedEnv {
	std::wstring name;
	std::wstring old_value;
	bool had_value = false;

public:
	ScopedEnv(const wchar_t *p_name, const wchar_t *p_value) :
			name(p_name) {
		wchar_t buffer[32767];
		const DWORD length = GetEnvironmentVariableW(p_name, buffer, 32767);
		had_value = length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
		old_value.assign(buffer, length);
		SetEnvironmentVariableW(p_name, p_value);
	}
	~ScopedEnv() {
		SetEnvironmentVariableW(name.c_str(), had_value ? old_value.c_str() : nullptr);
	}
};

// A fresh folder under the temporary folder, removed with what it holds.
class ScratchDir {
	String path;

public:
	explicit ScratchDir(const String &p_name);
	~ScratchDir();
	const String &get() const { return path; }
};

// The folder of the running test program, with '/' separators.
String test_program_dir();
// The folder of the engine's programs (bin beside the tests folder).
String engine_bin_dir();

struct RawRun {
	bool started = false;
	DWORD exit_code = 0;
	std::string output; // Standard output and standard error, as bytes.
};
// Runs a command line and collects what it writes, byte for byte.
RawRun run_raw(const String &p_command_line);
