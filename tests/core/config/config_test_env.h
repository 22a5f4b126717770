#pragma once

// Set-up of the settings tests: the platform's OS (feature tags, file and
// folder access) exists once per program; every test gets a fresh settings
// store and a folder of its own, removed afterwards.

#include "core/config/project_settings.h"
#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <string>

void config_test_setup();

// The tests' OS: its executable path decides where setup looks for packs.
void config_test_set_executable(const String &p_path);

class SettingsTest : public ::testing::Test {
protected:
	ProjectSettings *ps = nullptr;
	String dir;

	void SetUp() override;
	void TearDown() override;

	String path(const String &p_name) const { return dir.path_join(p_name); }
	void write_file(const String &p_name, const std::string &p_bytes) const;
	std::string read_file(const String &p_name) const;
	bool file_exists(const String &p_name) const;
};

std::string to_std(const String &p_s);
