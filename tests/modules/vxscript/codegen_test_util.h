#pragma once

// Helpers for the bytecode generator tests: typed addresses, a generator
// with a started function, and reading the finished words back.

#include "modules/vxscript/vxscript_byte_codegen.h"

#include <gtest/gtest.h>

#include <vector>

using CGAddress = VXScriptCodeGenerator::Address;
using FN = VXScriptFunction;

inline VXScriptDataType builtin_type(Variant::Type p_type) {
	VXScriptDataType t;
	t.kind = VXScriptDataType::BUILTIN;
	t.builtin_type = p_type;
	return t;
}

inline VXScriptDataType native_type(const char *p_class) {
	VXScriptDataType t;
	t.kind = VXScriptDataType::NATIVE;
	t.builtin_type = Variant::OBJECT;
	t.native_class = StringName(p_class);
	return t;
}

inline VXScriptDataType typed_array(const VXScriptDataType &p_element) {
	VXScriptDataType t = builtin_type(Variant::ARRAY);
	t.set_container_element_type(0, p_element);
	return t;
}

// The words a stack or constant operand is encoded as.
inline int stack_word(int p_position) {
	return p_position;
}
inline int constant_word(int p_index) {
	return p_index | (FN::ADDR_TYPE_CONSTANT << FN::ADDR_BITS);
}
inline int member_word(int p_index) {
	return p_index | (FN::ADDR_TYPE_MEMBER << FN::ADDR_BITS);
}

// A generator with a started function; the finished function is deleted
// with the fixture.
class CodegenTest : public testing::Test {
protected:
	VXScriptByteCodeGenerator *gen = nullptr;
	VXScriptFunction *fn = nullptr;

	void SetUp() override {
		gen = memnew(VXScriptByteCodeGenerator);
		gen->write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
	}
	void TearDown() override {
		if (gen && !fn) {
			EXPECT_TRUE(gen->_validate());
		}
		if (gen) {
			memdelete(gen);
		}
		if (fn) {
			memdelete(fn);
		}
	}

	CGAddress local(const char *p_name, const VXScriptDataType &p_type = VXScriptDataType()) {
		return CGAddress(CGAddress::LOCAL_VARIABLE, gen->add_local(StringName(p_name), p_type), p_type);
	}
	CGAddress temporary(const VXScriptDataType &p_type = VXScriptDataType()) {
		return CGAddress(CGAddress::TEMPORARY, gen->add_temporary(p_type), p_type);
	}
	CGAddress constant(const Variant &p_value) {
		return CGAddress(CGAddress::CONSTANT, gen->add_or_get_constant(p_value), p_value.get_type() == Variant::NIL ? VXScriptDataType() : builtin_type(p_value.get_type()));
	}

	// Ends the function and returns its words (OPCODE_END included).
	std::vector<int> finish() {
		EXPECT_TRUE(gen->_validate());
		fn = gen->write_end();
		EXPECT_NE(fn, nullptr) << String(gen->get_error()).utf8().get_data();
		std::vector<int> words;
		if (fn) {
			for (int i = 0; i < fn->_code_size; i++) {
				words.push_back(fn->_code_ptr[i]);
			}
		}
		return words;
	}
	// The words written so far, starting at p_from.
	std::vector<int> words_from(int p_from = 0) const {
		const Vector<int> &code = gen->get_code();
		return std::vector<int>(code.ptr() + p_from, code.ptr() + code.size());
	}
	int code_size() const { return gen->get_code().size(); }
};

// Runs the class set-up of the language on a thread that is main for the
// moment (bindings are made on the main thread only).
void initialize_language_classes();
