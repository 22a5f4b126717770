// Dictionary: sharing, typing, read-only state, element operations, merging,
// assignment, duplication, equality and hashing.

#include "core/variant/dictionary.h"

#include "core/io/resource.h"

#include "core/object/ref_counted.h"
#include "core/os/safe_refcount.h"
#include "core/templates/hash_map.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/container_release.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

typedef HashMap<Variant, Variant, VariantHasher, StringLikeVariantComparator> VariantMap;

class DictionaryPrivate : public ReleasedContainer {
public:
	SafeRefCount refcount;
	Variant *read_only = nullptr; // Scratch slot once read-only.
	VariantMap variant_map;
	ContainerTypeValidate typed_key;
	ContainerTypeValidate typed_value;
	Variant *typed_fallback = nullptr; // Slot handed out for refused keys.

	DictionaryPrivate() {
		refcount.init();
	}

	~DictionaryPrivate() {
		if (read_only) {
			memdelete(read_only);
		}
		if (typed_fallback) {
			memdelete(typed_fallback);
		}
	}

	// A Variant re-initialised to the value type (Nil when untyped).
	void init_to_value_type(Variant &r_value) const {
		if (typed_value.type == Variant::NIL || typed_value.type == Variant::OBJECT) {
			if (typed_value.type == Variant::OBJECT) {
				VariantInternal::initialize(&r_value, Variant::OBJECT);
			} else {
				r_value = Variant();
			}
			return;
		}
		VariantInternal::initialize(&r_value, typed_value.type);
	}
};

// An untyped side accepts every value unchanged, so the copy that
// validation works on is skipped there: lookups and stores of untyped
// dictionaries take the caller's key as it is, without copying it.
static _FORCE_INLINE_ bool _key_side_untyped(const DictionaryPrivate *p_p) {
	return p_p->typed_key.type == Variant::NIL;
}

// Sharing.

void Dictionary::_ref(const Dictionary &p_from) const {
	if (unlikely(p_from._p == nullptr) || !p_from._p->refcount.ref()) {
		return; // The other block is being released.
	}
	if (p_from._p == _p) {
		_p->refcount.unref();
		return;
	}
	if (_p) {
		_unref();
	}
	_p = p_from._p;
}

void Dictionary::_unref() const {
	ERR_FAIL_NULL(_p);
	if (_p->refcount.unref()) {
		_p->free_released = [](ReleasedContainer *p_block) {
			memdelete(static_cast<DictionaryPrivate *>(p_block));
		};
		release_container(_p);
	}
	_p = nullptr;
}

Dictionary::Dictionary() {
	_p = memnew(DictionaryPrivate);
	_p->typed_key.location = "container";
	_p->typed_value.location = "container";
}

Dictionary::Dictionary(const Dictionary &p_from) {
	_p = nullptr;
	_ref(p_from);
}

Dictionary::Dictionary(std::initializer_list<std::pair<Variant, Variant>> p_init) {
	_p = memnew(DictionaryPrivate);
	for (const std::pair<Variant, Variant> &E : p_init) {
		operator[](E.first) = E.second;
	}
}

Dictionary::Dictionary(const Dictionary &p_base, uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script) {
	_p = memnew(DictionaryPrivate);
	set_typed(p_key_type, p_key_class_name, p_key_script, p_value_type, p_value_class_name, p_value_script);
	assign(p_base);
}

Dictionary::~Dictionary() {
	if (_p) {
		_unref();
	}
}

void Dictionary::operator=(const Dictionary &p_dictionary) {
	if (this == &p_dictionary) {
		return;
	}
	_ref(p_dictionary);
}

const void *Dictionary::id() const {
	return _p;
}

// Iteration.

// The map's iterator is one node pointer: it travels in the opaque word.
static_assert(sizeof(VariantMap::ConstIterator) == sizeof(const void *));

static _FORCE_INLINE_ VariantMap::ConstIterator _to_map_iterator(const void *p_element) {
	VariantMap::ConstIterator it;
	memcpy((void *)&it, &p_element, sizeof(it));
	return it;
}

static _FORCE_INLINE_ const void *_from_map_iterator(const VariantMap::ConstIterator &p_it) {
	const void *element;
	memcpy(&element, (const void *)&p_it, sizeof(element));
	return element;
}

const std::pair<const Variant *, const Variant *> Dictionary::ConstIterator::operator*() const {
	const VariantMap::ConstIterator it = _to_map_iterator(element);
	return std::pair<const Variant *, const Variant *>(&it->key, &it->value);
}

Dictionary::ConstIterator &Dictionary::ConstIterator::operator++() {
	VariantMap::ConstIterator it = _to_map_iterator(element);
	++it;
	element = _from_map_iterator(it);
	return *this;
}

Dictionary::ConstIterator Dictionary::begin() const {
	return ConstIterator(_from_map_iterator(static_cast<const VariantMap &>(_p->variant_map).begin()));
}

Dictionary::ConstIterator Dictionary::end() const {
	return ConstIterator(nullptr);
}

// Size and typing.

int Dictionary::size() const {
	return int(_p->variant_map.size());
}

bool Dictionary::is_empty() const {
	return !_p->variant_map.size();
}

void Dictionary::set_typed(const ContainerTypeInfo &p_key_type, const ContainerTypeInfo &p_value_type) {
	set_typed(p_key_type.builtin_type, p_key_type.class_name, p_key_type.script, p_value_type.builtin_type, p_value_type.class_name, p_value_type.script);
}

void Dictionary::set_typed(uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	ERR_FAIL_COND_MSG(_p->variant_map.size() > 0, "Type can only be set when dictionary is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.get() > 1, "Type can only be set when dictionary has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed_key.type != Variant::NIL || _p->typed_value.type != Variant::NIL, "Type can only be set once.");
	ERR_FAIL_COND_MSG((p_key_class_name != StringName() && p_key_type != Variant::OBJECT) || (p_value_class_name != StringName() && p_value_type != Variant::OBJECT), "Class names can only be set for type OBJECT.");
	// A side's type must be a real type, or the value slots would later be
	// initialised with an invalid type tag.
	ERR_FAIL_COND_MSG(p_key_type >= Variant::VARIANT_MAX || p_value_type >= Variant::VARIANT_MAX, "Invalid dictionary key or value type.");
	const Variant key_script_value = ContainerTypeValidate::script_from_variant(p_key_script);
	const Variant value_script_value = ContainerTypeValidate::script_from_variant(p_value_script);
	Ref<RefCounted> key_script(key_script_value);
	ERR_FAIL_COND_MSG(key_script.is_valid() && p_key_class_name == StringName(), "Script class can only be set together with base class name.");
	Ref<RefCounted> value_script(value_script_value);
	ERR_FAIL_COND_MSG(value_script.is_valid() && p_value_class_name == StringName(), "Script class can only be set together with base class name.");

	_p->typed_key.type = Variant::Type(p_key_type);
	_p->typed_key.class_name = p_key_class_name;
	_p->typed_key.script = key_script_value;
	_p->typed_key.location = "TypedDictionary.Key";

	_p->typed_value.type = Variant::Type(p_value_type);
	_p->typed_value.class_name = p_value_class_name;
	_p->typed_value.script = value_script_value;
	_p->typed_value.location = "TypedDictionary.Value";
}

bool Dictionary::is_typed() const {
	return is_typed_key() || is_typed_value();
}

bool Dictionary::is_typed_key() const {
	return _p->typed_key.type != Variant::NIL;
}

bool Dictionary::is_typed_value() const {
	return _p->typed_value.type != Variant::NIL;
}

bool Dictionary::is_same_typed(const Dictionary &p_other) const {
	return is_same_typed_key(p_other) && is_same_typed_value(p_other);
}

bool Dictionary::is_same_typed_key(const Dictionary &p_other) const {
	return _p->typed_key == p_other._p->typed_key;
}

bool Dictionary::is_same_typed_value(const Dictionary &p_other) const {
	return _p->typed_value == p_other._p->typed_value;
}

static ContainerTypeInfo _type_info(const ContainerTypeValidate &p_validate) {
	ContainerTypeInfo info;
	info.builtin_type = p_validate.type;
	info.class_name = p_validate.class_name;
	info.script = p_validate.script;
	return info;
}

ContainerTypeInfo Dictionary::get_key_type_info() const {
	return _type_info(_p->typed_key);
}

ContainerTypeInfo Dictionary::get_value_type_info() const {
	return _type_info(_p->typed_value);
}

uint32_t Dictionary::get_typed_key_builtin() const {
	return _p->typed_key.type;
}

uint32_t Dictionary::get_typed_value_builtin() const {
	return _p->typed_value.type;
}

StringName Dictionary::get_typed_key_class_name() const {
	return _p->typed_key.class_name;
}

StringName Dictionary::get_typed_value_class_name() const {
	return _p->typed_value.class_name;
}

Variant Dictionary::get_typed_key_script() const {
	return _p->typed_key.script;
}

Variant Dictionary::get_typed_value_script() const {
	return _p->typed_value.script;
}

const ContainerTypeValidate &Dictionary::get_key_type_validator() const {
	return _p->typed_key;
}

const ContainerTypeValidate &Dictionary::get_value_type_validator() const {
	return _p->typed_value;
}

void Dictionary::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Dictionary::is_read_only() const {
	return _p->read_only != nullptr;
}

// Reading.

Variant &Dictionary::operator[](const Variant &p_key) {
	if (likely(_key_side_untyped(_p) && !_p->read_only)) {
		const uint32_t old_size = _p->variant_map.size();
		Variant &value = _p->variant_map[p_key];
		if (_p->variant_map.size() > old_size) {
			_p->init_to_value_type(value);
		}
		return value;
	}
	Variant key = p_key;
	if (unlikely(!_p->typed_key.validate(key, "use `operator[]`"))) {
		if (unlikely(!_p->typed_fallback)) {
			_p->typed_fallback = memnew(Variant);
		}
		_p->init_to_value_type(*_p->typed_fallback);
		return *_p->typed_fallback;
	} else if (unlikely(_p->read_only)) {
		if (likely(_p->variant_map.has(key))) {
			*_p->read_only = _p->variant_map[key];
		} else {
			_p->init_to_value_type(*_p->read_only);
		}
		return *_p->read_only;
	} else {
		const uint32_t old_size = _p->variant_map.size();
		Variant &value = _p->variant_map[key];
		if (_p->variant_map.size() > old_size) {
			_p->init_to_value_type(value);
		}
		return value;
	}
}

const Variant &Dictionary::operator[](const Variant &p_key) const {
	static const Variant empty;
	Variant key = p_key;
	if (unlikely(!_p->typed_key.validate(key, "use `operator[]`"))) {
		// A refused key is answered with the block's fallback slot, as the
		// writable form does; the entries are not touched.
		if (unlikely(!_p->typed_fallback)) {
			_p->typed_fallback = memnew(Variant);
		}
		_p->init_to_value_type(*_p->typed_fallback);
		return *_p->typed_fallback;
	}
	const Variant *value = _p->variant_map.getptr(key);
	ERR_FAIL_COND_V_MSG(!value, empty, vformat("Bug: Dictionary::operator[] used when there was no value for the given key \"%s\". Please report.", key));
	return *value;
}

const Variant *Dictionary::getptr(const Variant &p_key) const {
	if (likely(_key_side_untyped(_p))) {
		return _p->variant_map.getptr(p_key);
	}
	Variant key = p_key;
	if (unlikely(!_p->typed_key.validate(key, "getptr"))) {
		return nullptr;
	}
	return _p->variant_map.getptr(key);
}

Variant *Dictionary::getptr(const Variant &p_key) {
	if (likely(_key_side_untyped(_p) && !_p->read_only)) {
		return _p->variant_map.getptr(p_key);
	}
	Variant key = p_key;
	if (unlikely(!_p->typed_key.validate(key, "getptr"))) {
		return nullptr;
	}
	Variant *value = _p->variant_map.getptr(key);
	if (value && unlikely(_p->read_only)) {
		*_p->read_only = *value;
		return _p->read_only;
	}
	return value;
}

Variant Dictionary::get_valid(const Variant &p_key) const {
	if (likely(_key_side_untyped(_p))) {
		const Variant *value = _p->variant_map.getptr(p_key);
		return value ? *value : Variant();
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get_valid"), Variant());
	const Variant *value = _p->variant_map.getptr(key);
	return value ? *value : Variant();
}

Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
	if (likely(_key_side_untyped(_p))) {
		const Variant *value = _p->variant_map.getptr(p_key);
		return value ? *value : p_default;
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get"), p_default);
	const Variant *value = _p->variant_map.getptr(key);
	return value ? *value : p_default;
}

Variant Dictionary::get_or_add(const Variant &p_key, const Variant &p_default) {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get"), p_default);
	const Variant *result = getptr(key);
	if (!result) {
		Variant value = p_default;
		ERR_FAIL_COND_V(!_p->typed_value.validate(value, "add"), value);
		operator[](key) = value;
		return value;
	}
	return *result;
}

bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	if (likely(_key_side_untyped(_p) && _p->typed_value.type == Variant::NIL)) {
		// One lookup: a present key has its value replaced in place, an
		// absent one gets a node holding copies of both.
		_p->variant_map.insert(p_key, p_value);
		return true;
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "set"), false);
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "set"), false);
	_p->variant_map[key] = value;
	return true;
}

bool Dictionary::has(const Variant &p_key) const {
	if (likely(_key_side_untyped(_p))) {
		return _p->variant_map.has(p_key);
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "use 'has'"), false);
	return _p->variant_map.has(key);
}

bool Dictionary::has_all(const Array &p_keys) const {
	for (int i = 0; i < p_keys.size(); i++) {
		Variant key = p_keys[i];
		ERR_FAIL_COND_V(!_p->typed_key.validate(key, "use 'has_all'"), false);
		if (!_p->variant_map.has(key)) {
			return false;
		}
	}
	return true;
}

Variant Dictionary::find_key(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "find_key"), Variant());
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (E.value == value) {
			return E.key;
		}
	}
	return Variant();
}

bool Dictionary::erase(const Variant &p_key) {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "erase"), false);
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	return _p->variant_map.erase(key);
}

void Dictionary::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	_p->variant_map.clear();
}

void Dictionary::reserve(int p_new_capacity) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	ERR_FAIL_COND_MSG(p_new_capacity < 0, "New capacity must be non-negative.");
	_p->variant_map.reserve(uint32_t(p_new_capacity));
}

// Stable ascending order of the keys by the operator table's "<". The
// entries are relinked in place: pointers to keys and values taken before
// the sort stay valid.
void Dictionary::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	if (size() < 2) {
		return;
	}
	struct KeyLess {
		bool operator()(const KeyValue<Variant, Variant> &p_a, const KeyValue<Variant, Variant> &p_b) const {
			bool valid = false;
			Variant res;
			Variant::evaluate(Variant::OP_LESS, p_a.key, p_b.key, res, valid);
			return valid && res.booleanize();
		}
	};
	_p->variant_map.sort<KeyLess>();
}

// Walking.

const Variant *Dictionary::next(const Variant *p_key) const {
	if (p_key == nullptr) {
		if (_p->variant_map.begin()) {
			return &_p->variant_map.begin()->key;
		}
		return nullptr;
	}
	Variant key = *p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "next"), nullptr);
	VariantMap::ConstIterator E = _p->variant_map.find(key);
	if (!E) {
		return nullptr;
	}
	++E;
	if (E) {
		return &E->key;
	}
	return nullptr;
}

Vector<Variant> Dictionary::get_key_list_vector() const {
	Vector<Variant> keys;
	keys.resize(size());
	int i = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		keys.write[i++] = E.key;
	}
	return keys;
}

Vector<Variant> Dictionary::get_key_vector() const {
	return get_key_list_vector();
}

Variant Dictionary::get_key_by_index(int p_index) const {
	return get_key_at_index(p_index);
}

Variant Dictionary::get_value_by_index(int p_index) const {
	return get_value_at_index(p_index);
}

Variant Dictionary::get_key_at_index(int p_index) const {
	if (p_index < 0 || p_index >= size()) {
		return Variant();
	}
	int index = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (index == p_index) {
			return E.key;
		}
		index++;
	}
	return Variant();
}

Variant Dictionary::get_value_at_index(int p_index) const {
	if (p_index < 0 || p_index >= size()) {
		return Variant();
	}
	int index = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		if (index == p_index) {
			return E.value;
		}
		index++;
	}
	return Variant();
}

Array Dictionary::keys() const {
	Array varr;
	if (is_typed_key()) {
		varr.set_typed(get_typed_key_builtin(), get_typed_key_class_name(), get_typed_key_script());
	}
	if (_p->variant_map.is_empty()) {
		return varr;
	}
	varr.resize(size());
	int i = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		varr.set(i, E.key);
		i++;
	}
	return varr;
}

Array Dictionary::values() const {
	Array varr;
	if (is_typed_value()) {
		varr.set_typed(get_typed_value_builtin(), get_typed_value_class_name(), get_typed_value_script());
	}
	if (_p->variant_map.is_empty()) {
		return varr;
	}
	varr.resize(size());
	int i = 0;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		varr.set(i, E.value);
		i++;
	}
	return varr;
}

// Whole-dictionary operations.

void Dictionary::merge(const Dictionary &p_dictionary, bool p_overwrite) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
		Variant key = E.key;
		Variant value = E.value;
		ERR_FAIL_COND(!_p->typed_key.validate(key, "merge"));
		ERR_FAIL_COND(!_p->typed_value.validate(value, "merge"));
		if (p_overwrite || !has(key)) {
			operator[](key) = value;
		}
	}
}

Dictionary Dictionary::merged(const Dictionary &p_dictionary, bool p_overwrite) const {
	Dictionary ret = duplicate();
	ret.merge(p_dictionary, p_overwrite);
	return ret;
}

Dictionary Dictionary::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

Dictionary Dictionary::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	return recursive_duplicate(p_deep, 0, p_recursion_count);
}

Dictionary Dictionary::recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	Dictionary n;
	n._p->typed_key = _p->typed_key;
	n._p->typed_value = _p->typed_value;

	if (p_recursion_count > 100) {
		ERR_FAIL_V_MSG(n, "Max recursion reached");
	}

	n.reserve(size());
	if (p_deep) {
		const bool outermost = p_recursion_count == 0;
		p_recursion_count++;
		for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
			const Variant value = E.value.recursive_duplicate(true, p_deep_subresources_mode, p_recursion_count);
			n[E.key.recursive_duplicate(true, p_deep_subresources_mode, p_recursion_count)] = value;
		}
		if (outermost) {
			// Every resource met inside shared one copy context.
			Resource::end_variant_duplication();
		}
	} else {
		for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
			n[E.key] = E.value;
		}
	}
	return n;
}

bool Dictionary::recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const {
	if (_p == p_dictionary._p) {
		return true;
	}
	if (_p->variant_map.size() != p_dictionary._p->variant_map.size()) {
		return false;
	}
	if (unlikely(p_recursion_count > 100)) {
		ERR_FAIL_V_MSG(true, "Max recursion reached");
	}
	p_recursion_count++;
	for (const KeyValue<Variant, Variant> &this_E : _p->variant_map) {
		const Variant *other_value = p_dictionary._p->variant_map.getptr(this_E.key);
		if (other_value == nullptr || !this_E.value.hash_compare(*other_value, p_recursion_count, false)) {
			return false;
		}
	}
	return true;
}

bool Dictionary::operator==(const Dictionary &p_dictionary) const {
	return recursive_equal(p_dictionary, 0);
}

bool Dictionary::operator!=(const Dictionary &p_dictionary) const {
	return !recursive_equal(p_dictionary, 0);
}

uint32_t Dictionary::hash() const {
	return recursive_hash(0);
}

uint32_t Dictionary::recursive_hash(int p_recursion_count) const {
	if (unlikely(p_recursion_count > 100)) {
		ERR_FAIL_V_MSG(0, "Max recursion reached");
	}
	uint32_t h = hash_murmur3_one_32(Variant::DICTIONARY);
	p_recursion_count++;
	for (const KeyValue<Variant, Variant> &E : _p->variant_map) {
		h = hash_murmur3_one_32(E.key.recursive_hash(p_recursion_count), h);
		h = hash_murmur3_one_32(E.value.recursive_hash(p_recursion_count), h);
	}
	return hash_fmix32(h);
}

// Assignment with conversion to this Dictionary's key and value types.

namespace {

// How one side (keys or values) of this Dictionary takes the elements of the
// other Dictionary's same side. The first rule that applies wins.
enum SideRule {
	SIDE_COPY, // Same typing, untyped target, or objects the target accepts all of: copied.
	SIDE_OBJECTS, // The source may hold objects the target refuses: each is checked.
	SIDE_OBJECT_MISMATCH, // Objects on one side only: refused as a whole.
	SIDE_FROM_UNTYPED, // An untyped source into a builtin type: each converted strictly.
	SIDE_CONVERT, // Two builtin types that convert: each constructed.
	SIDE_MISMATCH, // Builtin types that do not convert: refused as a whole.
};

SideRule side_rule(const ContainerTypeValidate &p_typed, const ContainerTypeValidate &p_source) {
	if (p_typed == p_source || p_typed.type == Variant::NIL || (p_source.type == Variant::OBJECT && p_typed.accepts_all_of(p_source))) {
		return SIDE_COPY;
	}
	if ((p_source.type == Variant::NIL && p_typed.type == Variant::OBJECT) || (p_source.type == Variant::OBJECT && p_source.accepts_all_of(p_typed))) {
		return SIDE_OBJECTS;
	}
	if (p_typed.type == Variant::OBJECT || p_source.type == Variant::OBJECT) {
		return SIDE_OBJECT_MISMATCH;
	}
	if (p_source.type == Variant::NIL) {
		return SIDE_FROM_UNTYPED;
	}
	if (Variant::can_convert_strict(p_source.type, p_typed.type)) {
		return SIDE_CONVERT;
	}
	return SIDE_MISMATCH;
}

} // namespace

// Replaces the entries by the other Dictionary's, converted to this one's key
// and value types. All or nothing: every key and value is converted into
// side arrays first, and the entries only change once both sides succeeded;
// any failure reports and leaves the Dictionary as it was. The typing and
// the read-only state are kept (a read-only Dictionary is replaced too).
void Dictionary::assign(const Dictionary &p_dictionary) {
	const ContainerTypeValidate &typed_key = _p->typed_key;
	const ContainerTypeValidate &typed_key_source = p_dictionary._p->typed_key;
	const ContainerTypeValidate &typed_value = _p->typed_value;
	const ContainerTypeValidate &typed_value_source = p_dictionary._p->typed_value;

	const SideRule key_rule = side_rule(typed_key, typed_key_source);
	const SideRule value_rule = side_rule(typed_value, typed_value_source);

	// Nothing to convert: share the other's entries (copy-on-write), in its order.
	if (key_rule == SIDE_COPY && value_rule == SIDE_COPY) {
		_p->variant_map = p_dictionary._p->variant_map;
		return;
	}

	const int size = p_dictionary._p->variant_map.size();
	Vector<Variant> key_array;
	key_array.resize(size);
	Variant *data_keys = key_array.ptrw();
	Vector<Variant> value_array;
	value_array.resize(size);
	Variant *data_values = value_array.ptrw();

	const String source_types = String("Dictionary[") + Variant::get_type_name(typed_key_source.type) + ", " + Variant::get_type_name(typed_value_source.type) + "]";
	const String target_types = String("Dictionary[") + Variant::get_type_name(typed_key.type) + ", " + Variant::get_type_name(typed_value.type) + "]";

	// Keys, one slot per entry in the other's order. They are converted first
	// because the value messages name the converted key.
	switch (key_rule) {
		case SIDE_COPY: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				data_keys[i++] = E.key;
			}
		} break;
		case SIDE_OBJECTS: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				const Variant &key = E.key;
				if (key.get_type() != Variant::NIL && (key.get_type() != Variant::OBJECT || !typed_key.validate_object(key, "assign"))) {
					ERR_FAIL_MSG(vformat("Unable to convert key from \"%s\" to \"%s\".", Variant::get_type_name(key.get_type()), Variant::get_type_name(typed_key.type)));
				}
				data_keys[i++] = key;
			}
		} break;
		case SIDE_OBJECT_MISMATCH:
			ERR_FAIL_MSG(vformat("Cannot assign contents of \"%s\" to \"%s\".", source_types, target_types));
			break;
		case SIDE_FROM_UNTYPED: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				const Variant *key = &E.key;
				if (key->get_type() == typed_key.type) {
					data_keys[i++] = *key;
					continue;
				}
				if (!Variant::can_convert_strict(key->get_type(), typed_key.type)) {
					ERR_FAIL_MSG(vformat("Unable to convert key from \"%s\" to \"%s\".", Variant::get_type_name(key->get_type()), Variant::get_type_name(typed_key.type)));
				}
				Callable::CallError ce;
				Variant::construct(typed_key.type, data_keys[i++], &key, 1, ce);
				ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert key from \"%s\" to \"%s\".", Variant::get_type_name(key->get_type()), Variant::get_type_name(typed_key.type)));
			}
		} break;
		case SIDE_CONVERT: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				const Variant *key = &E.key;
				Callable::CallError ce;
				Variant::construct(typed_key.type, data_keys[i++], &key, 1, ce);
				ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert key from \"%s\" to \"%s\".", Variant::get_type_name(key->get_type()), Variant::get_type_name(typed_key.type)));
			}
		} break;
		case SIDE_MISMATCH:
			// The missing closing quote after the target types is deliberate:
			// it is this report's documented text, which the object mismatch
			// above does not share. Do not "fix" it.
			ERR_FAIL_MSG(vformat("Cannot assign contents of \"%s\" to \"%s.", source_types, target_types));
			break;
	}

	// Values, by the same rules and the same two refusal texts.
	switch (value_rule) {
		case SIDE_COPY: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				data_values[i++] = E.value;
			}
		} break;
		case SIDE_OBJECTS: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				const Variant &value = E.value;
				if (value.get_type() != Variant::NIL && (value.get_type() != Variant::OBJECT || !typed_value.validate_object(value, "assign"))) {
					ERR_FAIL_MSG(vformat("Unable to convert value at key \"%s\" from \"%s\" to \"%s\".", data_keys[i], Variant::get_type_name(value.get_type()), Variant::get_type_name(typed_value.type)));
				}
				data_values[i++] = value;
			}
		} break;
		case SIDE_OBJECT_MISMATCH:
			ERR_FAIL_MSG(vformat("Cannot assign contents of \"%s\" to \"%s\".", source_types, target_types));
			break;
		case SIDE_FROM_UNTYPED: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				const Variant *value = &E.value;
				if (value->get_type() == typed_value.type) {
					data_values[i++] = *value;
					continue;
				}
				if (!Variant::can_convert_strict(value->get_type(), typed_value.type)) {
					ERR_FAIL_MSG(vformat("Unable to convert value at key \"%s\" from \"%s\" to \"%s\".", data_keys[i], Variant::get_type_name(value->get_type()), Variant::get_type_name(typed_value.type)));
				}
				Callable::CallError ce;
				Variant::construct(typed_value.type, data_values[i], &value, 1, ce);
				ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert value at key \"%s\" from \"%s\" to \"%s\".", data_keys[i], Variant::get_type_name(value->get_type()), Variant::get_type_name(typed_value.type)));
				i++;
			}
		} break;
		case SIDE_CONVERT: {
			int i = 0;
			for (const KeyValue<Variant, Variant> &E : p_dictionary._p->variant_map) {
				const Variant *value = &E.value;
				Callable::CallError ce;
				Variant::construct(typed_value.type, data_values[i], &value, 1, ce);
				ERR_FAIL_COND_MSG(ce.error, vformat("Unable to convert value at key \"%s\" from \"%s\" to \"%s\".", data_keys[i], Variant::get_type_name(value->get_type()), Variant::get_type_name(typed_value.type)));
				i++;
			}
		} break;
		case SIDE_MISMATCH:
			// Missing closing quote deliberate, as for the keys.
			ERR_FAIL_MSG(vformat("Cannot assign contents of \"%s\" to \"%s.", source_types, target_types));
			break;
	}

	// Converted keys may collide (two strings converting to one number): a
	// later pair then replaces the value but keeps the first one's position.
	VariantMap variant_map((uint32_t)size);
	for (int i = 0; i < size; i++) {
		variant_map.insert(data_keys[i], data_values[i]);
	}
	_p->variant_map = variant_map;
}
