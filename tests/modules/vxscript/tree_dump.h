#pragma once

// An S-expression form of a parsed script, for the data-driven cases:
// the errors first (one a line, "line:column-line:column message"), then
// "---", then the tree, one statement or member a line.

#include "modules/vxscript/vxscript_parser.h"

#include <string>

std::string dump_parse(const VXScriptParser &p_parser, bool p_with_columns = true);
std::string dump_errors(const VXScriptParser &p_parser, bool p_with_columns = true);
