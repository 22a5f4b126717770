// The parser object: token cursor, error list, statement ends and recovery,
// the multiline stack, node extents and the class look-ups.
// The grammar itself is in vxscript_parser_*.cpp.

#include "modules/vxscript/vxscript_parser_node_aliases.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_tokenizer_buffer.h"

#include <mutex>
#include <utility>


VXScriptParser::VXScriptParser() {
	// Make sure the shared tables exist before any parse can ask for them.
	get_annotation_info(StringName());
}

VXScriptParser::Node::~Node() {
	if (datatype != nullptr) {
		memdelete(datatype);
	}
}

void VXScriptParser::Node::set_datatype(const DataType &p_datatype) {
	if (datatype == nullptr) {
		datatype = memnew(DataType(p_datatype));
	} else {
		*datatype = p_datatype;
	}
}

// Every constructor sets the kind, so the kind names the exact class of a
// node: teardown calls that class's destructor directly, which the compiler
// inlines, instead of one unpredictable virtual call per node.
#define VXS_NODE_CLASSES(m)                     \
	m(ANNOTATION, AnnotationNode)               \
	m(ARRAY, ArrayNode)                         \
	m(ASSERT, AssertNode)                       \
	m(ASSIGNMENT, AssignmentNode)               \
	m(AWAIT, AwaitNode)                         \
	m(BINARY_OPERATOR, BinaryOpNode)            \
	m(BREAK, BreakNode)                         \
	m(BREAKPOINT, BreakpointNode)               \
	m(CALL, CallNode)                           \
	m(CAST, CastNode)                           \
	m(CLASS, ClassNode)                         \
	m(CONSTANT, ConstantNode)                   \
	m(CONTINUE, ContinueNode)                   \
	m(DICTIONARY, DictionaryNode)               \
	m(ENUM, EnumNode)                           \
	m(FOR, ForNode)                             \
	m(FUNCTION, FunctionNode)                   \
	m(GET_NODE, GetNodeNode)                    \
	m(IDENTIFIER, IdentifierNode)               \
	m(IF, IfNode)                               \
	m(LAMBDA, LambdaNode)                       \
	m(LITERAL, LiteralNode)                     \
	m(MATCH, MatchNode)                         \
	m(MATCH_BRANCH, MatchBranchNode)            \
	m(PARAMETER, ParameterNode)                 \
	m(PASS, PassNode)                           \
	m(PATTERN, PatternNode)                     \
	m(PRELOAD, PreloadNode)                     \
	m(RETURN, ReturnNode)                       \
	m(SELF, SelfNode)                           \
	m(SIGNAL, SignalNode)                       \
	m(SUBSCRIPT, SubscriptNode)                 \
	m(SUITE, SuiteNode)                         \
	m(TERNARY_OPERATOR, TernaryOpNode)          \
	m(TYPE, TypeNode)                           \
	m(TYPE_TEST, TypeTestNode)                  \
	m(UNARY_OPERATOR, UnaryOpNode)              \
	m(VARIABLE, VariableNode)                   \
	m(WHILE, WhileNode)

static void destroy_node(VXScriptParser::Node *p_node) {
	switch (p_node->type) {
#define VXS_DESTROY_NODE(m_kind, m_class)                     \
	case VXScriptParser::Node::m_kind:                         \
		static_cast<m_class *>(p_node)->m_class::~m_class(); \
		break;
		VXS_NODE_CLASSES(VXS_DESTROY_NODE)
#undef VXS_DESTROY_NODE
		default:
			p_node->~Node();
			break;
	}
}
#undef VXS_NODE_CLASSES

VXScriptParser::~VXScriptParser() {
	// Every node is on one chain, newest first; a malformed tree is freed
	// the same way, without walking its shape.
	//
	// A big tree is far larger than the cache, and following the chain one
	// link at a time waits on memory at every node. But the chain runs down
	// through the arena blocks, newest first: the memory about a kilobyte
	// below this node holds the nodes a few links ahead, so it is fetched
	// by address (a fetch past a block's start is harmless; it only loads a
	// line). The next node, loaded by then, has the name record of an
	// identifier fetched too, which its release will count down.
	while (list != nullptr) {
		Node *element = list;
		list = list->next;
		const char *ahead = reinterpret_cast<const char *>(reinterpret_cast<uintptr_t>(element) - 1024);
		__builtin_prefetch(ahead);
		__builtin_prefetch(ahead + 64);
		__builtin_prefetch(ahead + 128);
		if (list != nullptr && list->type == Node::IDENTIFIER) {
			__builtin_prefetch(static_cast<const IdentifierNode *>(list)->name.data_unique_pointer());
		}
		destroy_node(element);
	}
	head = nullptr;
	arena.release();
}

Ref<VXScriptParserRef> VXScriptParser::get_depended_parser_for(const String &p_path) {
	const Ref<VXScriptParserRef> *known = depended_parsers.getptr(p_path);
	if (known != nullptr) {
		return *known;
	}
	Ref<VXScriptParserRef> ref;
	if (VXScriptCache::get_singleton() != nullptr) {
		Error err = OK;
		ref = VXScriptCache::get_parser_ref(p_path, VXScriptParserRef::EMPTY, err, script_path);
	}
	// A miss is remembered too, so the file system is asked once.
	depended_parsers.insert(p_path, ref);
	return ref;
}

void *VXScriptParser::NodeArena::allocate(size_t p_size) {
	const size_t size = (p_size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
	if (size > BLOCK_SIZE / 4) {
		// A rare large node gets a block of its own, kept in front of the
		// block being filled.
		uint8_t *own = static_cast<uint8_t *>(Memory::alloc_static(size));
		if (blocks.is_empty()) {
			blocks.push_back(own);
			used = BLOCK_SIZE; // The next small node opens a fresh block.
		} else {
			blocks.insert(blocks.size() - 1, own);
		}
		return own;
	}
	if (used + size > BLOCK_SIZE) {
		blocks.push_back(static_cast<uint8_t *>(Memory::alloc_static(BLOCK_SIZE)));
		used = 0;
	}
	void *at = blocks[blocks.size() - 1] + used;
	used += size;
	return at;
}

void VXScriptParser::NodeArena::release() {
	for (uint8_t *block : blocks) {
		Memory::free_static(block);
	}
	blocks.clear();
	used = BLOCK_SIZE;
}

void VXScriptParser::clear() {
	// The old state dies with a temporary; this parser starts fresh.
	VXScriptParser fresh;
	std::swap(list, fresh.list);
	std::swap(arena.blocks, fresh.arena.blocks);
	std::swap(arena.used, fresh.arena.used);
	_is_tool = false;
	script_path = String();
	parse_body = true;
	panic_mode = false;
	can_break = false;
	can_continue = false;
	multiline_stack.clear();
	head = nullptr;
	errors.clear();
	depended_parsers.clear();
	tokenizer = nullptr;
	previous = Token();
	current = Token();
	current_class = nullptr;
	current_function = nullptr;
	current_lambda = nullptr;
	current_suite = nullptr;
	in_lambda = false;
	lambda_ended = false;
	annotation_stack.clear();
	nodes_in_progress.clear();
	advance_count = 0;
	last_end_line = 1;
	last_end_column = 1;
	nesting_depth = 0;
	nesting_aborted = false;
}

VXScriptParser::DepthGuard::DepthGuard(VXScriptParser *p_parser) :
		parser(p_parser) {
	parser->nesting_depth++;
	ok = !parser->nesting_aborted && parser->nesting_depth <= MAX_NESTING_DEPTH;
	if (!ok && !parser->nesting_aborted) {
		parser->push_error_at(vformat("Code is nested too deeply (more than %d levels).", MAX_NESTING_DEPTH), parser->current);
		parser->nesting_aborted = true;
	}
}

bool VXScriptParser::resume_after_nesting_abort(bool p_was_aborted) {
	// Called where a statement or member ends: the outermost one that was
	// running when the limit tripped resumes normal parsing and lets the
	// recovery skip what is left of it.
	if (p_was_aborted || !nesting_aborted) {
		return false;
	}
	nesting_aborted = false;
	panic_mode = true;
	return true;
}

Error VXScriptParser::parse(const String &p_source_code, const String &p_script_path, bool p_for_completion, bool p_parse_body) {
	clear();
	(void)p_for_completion; // Completion is served by the editor, which this runtime has not.
	parse_body = p_parse_body;

	VXScriptTokenizerText *text_tokenizer = memnew(VXScriptTokenizerText);
	text_tokenizer->set_source_code(p_source_code);
	text_tokenizer->set_keep_source_texts(false);
	tokenizer = text_tokenizer;
	script_path = p_script_path.simplify_path();

	_run_parse();

	memdelete(text_tokenizer);
	tokenizer = nullptr;
	return errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

Error VXScriptParser::parse_binary(const Vector<uint8_t> &p_binary, const String &p_script_path) {
	VXScriptTokenizerBuffer *buffer_tokenizer = memnew(VXScriptTokenizerBuffer);
	const Error err = buffer_tokenizer->set_code_buffer(p_binary);
	if (err != OK) {
		memdelete(buffer_tokenizer); // A rejected buffer leaves the parser as it was.
		return err;
	}
	// Start clean, so no error or node of an earlier parse is reported again.
	clear();
	buffer_tokenizer->set_keep_source_texts(false);
	tokenizer = buffer_tokenizer;
	script_path = p_script_path.simplify_path();

	_run_parse();

	memdelete(buffer_tokenizer);
	tokenizer = nullptr;
	return errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

void VXScriptParser::_run_parse() {
	current = tokenizer->scan();
	// Leading blank lines and lexical errors come before any grammar.
	while (current.type == Token::NEWLINE || current.type == Token::ERROR) {
		if (current.type == Token::ERROR) {
			push_error_at(current.literal, current);
		}
		current = tokenizer->scan();
	}
	push_multiline(false);
	parse_program();
	pop_multiline();
	// Nodes a broken construct left open end where the parse ended.
	for (Node *open : nodes_in_progress) {
		settle_extents(open);
	}
}

// ---- Errors and extents ----

void VXScriptParser::push_error(const String &p_message, const Node *p_origin) {
	panic_mode = true;
	if (nesting_aborted) {
		return; // Only the nesting error speaks for an abandoned statement.
	}
	ParserError err;
	err.message = p_message;
	if (p_origin == nullptr) {
		err.start_line = previous.start_line;
		err.start_column = previous.start_column;
		err.end_line = previous.end_line;
		err.end_column = previous.end_column;
	} else {
		settle_extents(const_cast<Node *>(p_origin));
		err.start_line = p_origin->start_line;
		err.start_column = p_origin->start_column;
		err.end_line = p_origin->end_line;
		err.end_column = p_origin->end_column;
	}
	errors.push_back(err);
}

void VXScriptParser::push_error_at(const String &p_message, const Token &p_token) {
	panic_mode = true;
	if (nesting_aborted) {
		return;
	}
	ParserError err;
	err.message = p_message;
	err.start_line = p_token.start_line;
	err.start_column = p_token.start_column;
	err.end_line = p_token.end_line;
	err.end_column = p_token.end_column;
	errors.push_back(err);
}

void VXScriptParser::complete_extents(Node *p_node) {
	while (!nodes_in_progress.is_empty() && nodes_in_progress[nodes_in_progress.size() - 1] != p_node) {
		ERR_PRINT("Parser bug: Mismatch in extents tracking stack.");
		Node *stray = nodes_in_progress[nodes_in_progress.size() - 1];
		settle_extents(stray);
		stray->_extents_open = false;
		nodes_in_progress.remove_at(nodes_in_progress.size() - 1);
	}
	if (nodes_in_progress.is_empty()) {
		ERR_PRINT("Parser bug: Extents tracking stack is empty.");
	} else {
		nodes_in_progress.remove_at(nodes_in_progress.size() - 1);
	}
	settle_extents(p_node);
	p_node->_extents_open = false;
}

void VXScriptParser::update_extents(Node *p_node) {
	p_node->end_line = previous.end_line;
	p_node->end_column = previous.end_column;
	p_node->_extents_mark = advance_count;
}

void VXScriptParser::reset_extents(Node *p_node, const Token &p_token) {
	p_node->start_line = p_token.start_line;
	p_node->start_column = p_token.start_column;
	p_node->end_line = p_token.end_line;
	p_node->end_column = p_token.end_column;
	p_node->_extents_mark = advance_count;
}

void VXScriptParser::reset_extents(Node *p_node, Node *p_from) {
	if (p_from == nullptr) {
		return;
	}
	settle_extents(p_from);
	p_node->start_line = p_from->start_line;
	p_node->start_column = p_from->start_column;
	p_node->end_line = p_from->end_line;
	p_node->end_column = p_from->end_column;
	p_node->_extents_mark = advance_count;
}

// ---- Token cursor ----

const Token &VXScriptParser::advance() {
	lambda_ended = false;
	if (current.type == Token::TK_EOF) {
		ERR_FAIL_COND_V_MSG(current.type == Token::TK_EOF, current, "VXScript parser bug: Trying to advance past the end of stream.");
	}
	// Runs once per token, and a token carries a Variant and a String: the
	// previous token is rebuilt from the current one by a move (the spent
	// one is destroyed first, nothing is assigned), and the next token is
	// made in place by scan() instead of being moved in from a temporary.
	previous.~Token();
	memnew_placement(&previous, Token(std::move(current)));
	current.~Token();
	memnew_placement(&current, Token(tokenizer->scan()));
	while (current.type == Token::ERROR) {
		push_error_at(current.literal, current);
		current = tokenizer->scan();
	}
	if (previous.type != Token::DEDENT) {
		// A dedent belongs to the next line and stretches nothing.
		advance_count++;
		last_end_line = previous.end_line;
		last_end_column = previous.end_column;
	}
	return previous;
}

bool VXScriptParser::match(Token::Type p_token_type) {
	if (!check(p_token_type)) {
		return false;
	}
	advance();
	return true;
}

bool VXScriptParser::check(Token::Type p_token_type) const {
	if (p_token_type == Token::IDENTIFIER) {
		return current.is_identifier();
	}
	return current.type == p_token_type;
}

bool VXScriptParser::consume(Token::Type p_token_type, const String &p_error_message) {
	if (match(p_token_type)) {
		return true;
	}
	push_error(p_error_message);
	return false;
}

bool VXScriptParser::consume(Token::Type p_token_type, const char *p_error_message) {
	if (match(p_token_type)) {
		return true;
	}
	push_error(String(p_error_message));
	return false;
}

bool VXScriptParser::is_at_end() const {
	return check(Token::TK_EOF);
}

bool VXScriptParser::is_statement_end_token() const {
	return check(Token::NEWLINE) || check(Token::SEMICOLON) || check(Token::TK_EOF);
}

bool VXScriptParser::is_statement_end() const {
	return lambda_ended || in_lambda || is_statement_end_token();
}

void VXScriptParser::end_statement(const char *p_context) {
	bool found = false;
	while (is_statement_end() && !is_at_end()) {
		// Remove sequential newlines/semicolons.
		if (is_statement_end_token()) {
			found = true;
			advance();
		} else if (lambda_ended) {
			lambda_ended = false; // Consume this "virtual" statement end.
			return;
		} else {
			// Only inside a lambda: the next token decides.
			lambda_ended = !found;
			return;
		}
	}
	if (!found && !is_at_end()) {
		push_error(vformat("Expected end of statement after %s, found \"%s\" instead.", p_context, current.get_name()));
	}
}

void VXScriptParser::synchronize() {
	panic_mode = false;
	while (!is_at_end()) {
		if (previous.type == Token::NEWLINE || previous.type == Token::SEMICOLON) {
			return;
		}
		switch (current.type) {
			case Token::ANNOTATION:
			case Token::CLASS:
			case Token::CONST:
			case Token::FOR:
			case Token::FUNC:
			case Token::MATCH:
			case Token::RETURN:
			case Token::SIGNAL:
			case Token::STATIC:
			case Token::VAR:
			case Token::WHILE:
				return;
			default:
				break;
		}
		advance();
	}
}

void VXScriptParser::push_multiline(bool p_state) {
	multiline_stack.push_back(p_state);
	tokenizer->set_multiline_mode(p_state);
	if (p_state) {
		// Line structure already scanned means nothing inside brackets.
		while (current.type == Token::NEWLINE || current.type == Token::INDENT || current.type == Token::DEDENT) {
			current = tokenizer->scan();
		}
	}
}

void VXScriptParser::pop_multiline() {
	ERR_FAIL_COND_MSG(multiline_stack.is_empty(), "Parser bug: trying to pop from multiline stack without available value.");
	multiline_stack.remove_at(multiline_stack.size() - 1);
	tokenizer->set_multiline_mode(multiline_stack.is_empty() ? false : multiline_stack[multiline_stack.size() - 1]);
}

// ---- Look-ups ----

VXScriptParser::ClassNode *VXScriptParser::find_class(const String &p_qualified_name) const {
	if (head == nullptr) {
		return nullptr;
	}
	const String first = p_qualified_name.get_slice("::", 0);
	Vector<String> class_names;
	const ClassNode *result = nullptr;
	if (first.is_empty() || (head->identifier && first == String(head->identifier->name))) {
		class_names = p_qualified_name.split("::");
		result = head;
	} else if (!script_path.is_empty() && p_qualified_name.begins_with(script_path)) {
		class_names = p_qualified_name.replace_first(script_path, "").split("::");
		result = head;
	} else if (head->member_index.has(StringName(first))) {
		class_names = p_qualified_name.split("::");
		const ClassNode::Member &member = head->member_by_name(StringName(first));
		if (member.type != ClassNode::Member::CLASS) {
			return nullptr;
		}
		result = static_cast<const ClassNode *>(member.node);
	} else {
		return nullptr;
	}
	for (int i = 1; result != nullptr && i < class_names.size(); i++) {
		const StringName name = class_names[i];
		if (!result->member_index.has(name)) {
			return nullptr;
		}
		const ClassNode::Member &member = result->member_by_name(name);
		if (member.type != ClassNode::Member::CLASS) {
			return nullptr;
		}
		result = static_cast<const ClassNode *>(member.node);
	}
	return const_cast<ClassNode *>(result);
}

bool VXScriptParser::has_class(const ClassNode *p_class) const {
	if (head == nullptr || p_class == nullptr) {
		return false;
	}
	if (head->qualified_name.is_empty() && p_class->qualified_name.get_slice("::", 0).is_empty()) {
		return p_class == head;
	}
	if (p_class->qualified_name.begins_with(head->qualified_name)) {
		return find_class(p_class->qualified_name.replace_first(head->qualified_name, "")) == p_class;
	}
	return false;
}

Variant::Type VXScriptParser::get_builtin_type(const StringName &p_type) {
	// Filled once, even when several loader threads parse at the same time.
	static HashMap<StringName, Variant::Type> *builtin_types = nullptr;
	static std::once_flag filled;
	std::call_once(filled, [] {
		builtin_types = memnew((HashMap<StringName, Variant::Type>));
		for (int i = 1; i < Variant::VARIANT_MAX; i++) {
			if (i == Variant::OBJECT) {
				continue; // "Object" is a class name, not a built-in type.
			}
			builtin_types->insert(StringName(Variant::get_type_name(Variant::Type(i))), Variant::Type(i));
		}
	});
	const Variant::Type *found = builtin_types->getptr(p_type);
	return found ? *found : Variant::VARIANT_MAX;
}

// ---- Small node helpers ----

String VXScriptParser::ClassNode::Member::get_kind_name(int p_kind) {
	switch (p_kind) {
		case UNDEFINED:
			return "???";
		case CLASS:
			return "class";
		case CONSTANT:
			return "constant";
		case FUNCTION:
			return "function";
		case SIGNAL:
			return "signal";
		case VARIABLE:
			return "variable";
		case ENUM:
			return "enum";
		case ENUM_VALUE:
			return "enum value";
		case GROUP:
			return "group";
		default:
			return "";
	}
}

void VXScriptParser::ClassNode::add_member(Member::Kind p_kind, const StringName &p_name, Node *p_node) {
	member_index[p_name] = int(members.size());
	Member member;
	member.type = p_kind;
	member.node = p_node;
	members.push_back(member);
}

void VXScriptParser::ClassNode::add_group(AnnotationNode *p_annotation) {
	// Groups are members under made-up names so they keep their place in
	// the member order; the handler fills the group's own name later.
	const String name = vformat("@group_%d_%s", int64_t(members.size()), String());
	add_member(Member::GROUP, StringName(name), p_annotation);
}

String VXScriptParser::SuiteNode::Local::get_name() const {
	switch (type) {
		case UNDEFINED:
			return "<undefined>";
		case CONSTANT:
			return "constant";
		case VARIABLE:
			return "variable";
		case PARAMETER:
			return "parameter";
		case FOR_VARIABLE:
			return "for loop iterator";
		case PATTERN_BIND:
			return "pattern bind";
		default:
			return String();
	}
}

VXScriptParser::DataType VXScriptParser::SuiteNode::Local::get_datatype() const {
	if (type == UNDEFINED || type > PATTERN_BIND || node == nullptr) {
		return DataType();
	}
	return node->get_datatype();
}

const VXScriptParser::SuiteNode::Local *VXScriptParser::SuiteNode::find_own_local(const StringName &p_name) const {
	if (locals.size() > LOCAL_SCAN_LIMIT) {
		const int *index = locals_indices.getptr(p_name);
		return index != nullptr ? &locals[*index] : nullptr;
	}
	// Backwards: a name declared twice is its latest declaration.
	for (uint32_t i = locals.size(); i > 0; i--) {
		if (locals[i - 1].name == p_name) {
			return &locals[i - 1];
		}
	}
	return nullptr;
}

const VXScriptParser::SuiteNode::Local *VXScriptParser::SuiteNode::find_local(const StringName &p_name) const {
	for (const SuiteNode *block = this; block != nullptr; block = block->parent_block) {
		const Local *local = block->find_own_local(p_name);
		if (local != nullptr) {
			return local;
		}
	}
	return nullptr;
}

bool VXScriptParser::SuiteNode::has_local(const StringName &p_name) const {
	return find_local(p_name) != nullptr;
}

const VXScriptParser::SuiteNode::Local &VXScriptParser::SuiteNode::get_local(const StringName &p_name) const {
	const Local *local = find_local(p_name);
	if (local != nullptr) {
		return *local;
	}
	const SuiteNode *root = this;
	while (root->parent_block != nullptr) {
		root = root->parent_block;
	}
	return root->empty;
}

void VXScriptParser::SuiteNode::add_local(const Local &p_local) {
	locals.push_back(p_local);
	if (locals.size() == LOCAL_SCAN_LIMIT + 1) {
		// Past the scan limit the block indexes every name, in order, so a
		// later declaration of a name wins as it does in the scan.
		for (uint32_t i = 0; i < locals.size(); i++) {
			locals_indices[locals[i].name] = int(i);
		}
	} else if (locals.size() > LOCAL_SCAN_LIMIT) {
		locals_indices[p_local.name] = int(locals.size() - 1);
	}
}
