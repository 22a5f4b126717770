#pragma once

// A text form of an analysed script for the data-driven cases: the errors
// first (one a line, "line:column-line:column message"), then "---", then
// the resolved type of every member, parameter and local, one a line.

#include "modules/vxscript/vxscript_parser.h"

#include <string>

std::string dump_analysis(const VXScriptParser &p_parser);

// Engine classes and global constants the analyzer looks names up in; once
// per program.
void setup_analyzer_environment();
