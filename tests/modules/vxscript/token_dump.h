#pragma once

// Text forms of tokens for the data-driven cases: one token a line,
// "start_line:start_column-end_line:end_column KIND literal".

#include "modules/vxscript/vxscript_tokenizer.h"

#include <string>

std::string literal_repr(const Variant &p_value);
// Scans to the end; p_with_columns false leaves columns out (the binary
// form keeps none).
std::string dump_tokens(VXScriptTokenizer &p_tokenizer, bool p_with_columns = true);
