#pragma once

// Set-up of the file tests: the platform's file and folder accessors are
// installed, and each test gets a fresh folder of its own under /tmp that is
// removed afterwards.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <string>

void file_test_setup();

class FileTest : public ::testing::Test {
protected:
	String dir;

	void SetUp() override;
	void TearDown() override;

	String path(const String &p_name) const { return dir.path_join(p_name); }
	void write_bytes(const String &p_name, const std::string &p_bytes) const;
	std::string read_bytes(const String &p_name) const;
};
