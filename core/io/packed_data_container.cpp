#include "core/io/packed_data_container.h"

#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"

#include <algorithm>

namespace {

// One packing: the buffer being written and the strings already in it.
struct Packer {
	PackedByteArray buffer;
	HashMap<String, uint32_t> strings;
	bool failed = false;

	// Grows the buffer by p_bytes; the offset where they start.
	bool grow(uint64_t p_bytes, uint32_t &r_offset) {
		const uint64_t offset = uint64_t(buffer.size());
		// Offsets are 32-bit words in the layout.
		if (offset + p_bytes > UINT32_MAX) {
			failed = true;
			ERR_FAIL_V_MSG(false, "PackedDataContainer: the packed data would pass 4 GiB.");
		}
		buffer.resize(int64_t(offset + p_bytes));
		r_offset = uint32_t(offset);
		return true;
	}

	void put_word(uint32_t p_offset, uint32_t p_value) {
		encode_uint32(p_value, buffer.ptrw() + p_offset);
	}

	uint32_t write_encoded(const Variant &p_value) {
		int len = 0;
		if (encode_variant(p_value, nullptr, len, false) != OK) {
			failed = true;
			ERR_FAIL_V_MSG(0, "PackedDataContainer: a value could not be encoded.");
		}
		uint32_t offset = 0;
		if (!grow(uint64_t(len), offset)) {
			return 0;
		}
		encode_variant(p_value, buffer.ptrw() + offset, len, false);
		return offset;
	}

	uint32_t write(const Variant &p_value, int p_depth) {
		if (failed) {
			return 0;
		}
		switch (p_value.get_type()) {
			case Variant::STRING: {
				const String text = p_value;
				const uint32_t *known = strings.getptr(text);
				if (known) {
					return *known;
				}
				const uint32_t offset = write_encoded(p_value);
				strings.insert(text, offset);
				return offset;
			}
			// Live things have no stored form.
			case Variant::OBJECT:
			case Variant::RID:
			case Variant::CALLABLE:
			case Variant::SIGNAL:
				return write_encoded(Variant());
			case Variant::DICTIONARY: {
				if (p_depth >= PackedDataContainer::MAX_DEPTH) {
					failed = true;
					ERR_FAIL_V_MSG(0, "PackedDataContainer: containers nested too deeply to pack (a container may hold itself).");
				}
				const Dictionary dict = p_value;
				const uint32_t count = uint32_t(dict.size());
				uint32_t offset = 0;
				if (!grow(8 + 12 * uint64_t(count), offset)) {
					return 0;
				}
				put_word(offset, 0xFFFFFFFF);
				put_word(offset + 4, count);
				struct Keyed {
					uint32_t hash;
					Variant key;
				};
				LocalVector<Keyed> keys;
				for (const Variant &key : dict.get_key_list_vector()) {
					keys.push_back({ key.hash(), key });
				}
				std::stable_sort(keys.begin(), keys.end(), [](const Keyed &a, const Keyed &b) { return a.hash < b.hash; });
				for (uint32_t i = 0; i < keys.size(); i++) {
					const uint32_t entry = offset + 8 + 12 * i;
					put_word(entry, keys[i].hash);
					const uint32_t key_offset = write(keys[i].key, p_depth + 1);
					put_word(entry + 4, key_offset);
					const uint32_t value_offset = write(dict[keys[i].key], p_depth + 1);
					put_word(entry + 8, value_offset);
					if (failed) {
						return 0;
					}
				}
				return offset;
			}
			case Variant::ARRAY: {
				if (p_depth >= PackedDataContainer::MAX_DEPTH) {
					failed = true;
					ERR_FAIL_V_MSG(0, "PackedDataContainer: containers nested too deeply to pack (a container may hold itself).");
				}
				const Array array = p_value;
				const uint32_t count = uint32_t(array.size());
				uint32_t offset = 0;
				if (!grow(8 + 4 * uint64_t(count), offset)) {
					return 0;
				}
				put_word(offset, 0xFFFFFFFE);
				put_word(offset + 4, count);
				for (uint32_t i = 0; i < count; i++) {
					const uint32_t element = write(array[int(i)], p_depth + 1);
					put_word(offset + 8 + 4 * i, element);
					if (failed) {
						return 0;
					}
				}
				return offset;
			}
			default:
				// Every other value (the integer vectors, colours and
				// projections too) has a binary encoding and reads back as
				// itself.
				return write_encoded(p_value);
		}
	}
};

} // namespace

// ---------------------------------------------------------------------------
// Reading

uint32_t PackedDataContainer::_word(uint64_t p_ofs) const {
	return decode_uint32(data.ptr() + p_ofs);
}

bool PackedDataContainer::_container_at(uint64_t p_ofs, uint32_t &r_type, uint32_t &r_count) const {
	const uint64_t size = uint64_t(data.size());
	if (p_ofs + 8 > size) {
		return false;
	}
	r_type = _word(p_ofs);
	if (r_type != TYPE_ARRAY && r_type != TYPE_DICT) {
		return false;
	}
	r_count = _word(p_ofs + 4);
	const uint64_t entry_size = r_type == TYPE_ARRAY ? 4 : 12;
	// A damaged count must not send the readers past the buffer.
	ERR_FAIL_COND_V_MSG(p_ofs + 8 + entry_size * r_count > size, false, vformat("Damaged packed data: the container at offset %d announces %d entries past the end of the buffer.", int64_t(p_ofs), int64_t(r_count)));
	return true;
}

Variant PackedDataContainer::_get_at_ofs(uint64_t p_ofs, bool &r_err) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), Variant());
	const uint32_t type = _word(p_ofs);
	if (type == TYPE_ARRAY || type == TYPE_DICT) {
		Ref<PackedDataContainerRef> ref;
		ref.instantiate();
		ref->offset = uint32_t(p_ofs);
		ref->from = Ref<PackedDataContainer>(const_cast<PackedDataContainer *>(this));
		return ref;
	}
	Variant value;
	const Error err = decode_variant(value, data.ptr() + p_ofs, datalen - int(p_ofs), nullptr, false);
	if (err != OK) {
		r_err = true;
	}
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return value;
}

int PackedDataContainer::_size(uint64_t p_ofs) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), 0);
	const uint32_t type = _word(p_ofs);
	if (type != TYPE_ARRAY && type != TYPE_DICT) {
		return -1;
	}
	uint32_t checked_type = 0;
	uint32_t count = 0;
	if (!_container_at(p_ofs, checked_type, count)) {
		return 0; // Damaged: nothing can be read from it.
	}
	return int(std::min<uint32_t>(count, INT32_MAX));
}

Variant PackedDataContainer::_key_lookup(uint64_t p_ofs, const Variant &p_key, bool &r_err) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), Variant());
	uint32_t type = 0;
	uint32_t count = 0;
	if (!_container_at(p_ofs, type, count)) {
		r_err = true;
		return Variant();
	}
	if (type == TYPE_ARRAY) {
		if (p_key.get_type() != Variant::INT && p_key.get_type() != Variant::FLOAT) {
			r_err = true;
			return Variant();
		}
		// A float key outside the 32-bit range (or NaN) names no element:
		// converting it would be undefined.
		const double key_value = p_key.get_type() == Variant::FLOAT ? double(p_key) : 0.0;
		if (p_key.get_type() == Variant::FLOAT && !(key_value > -2147483649.0 && key_value < 2147483648.0)) {
			r_err = true;
			return Variant();
		}
		const int64_t index = p_key.get_type() == Variant::INT ? int64_t(int32_t(int64_t(p_key))) : int64_t(int32_t(key_value));
		if (index < 0 || index >= int64_t(count)) {
			r_err = true;
			return Variant();
		}
		return _get_at_ofs(_word(p_ofs + 8 + 4 * uint64_t(index)), r_err);
	}
	const uint32_t hash = p_key.hash();
	bool in_run = false;
	for (uint32_t i = 0; i < count; i++) {
		const uint64_t entry = p_ofs + 8 + 12 * uint64_t(i);
		if (_word(entry) != hash) {
			if (in_run) {
				break;
			}
			continue;
		}
		in_run = true;
		const Variant key = _get_at_ofs(_word(entry + 4), r_err);
		if (r_err) {
			return Variant();
		}
		if (key == p_key) {
			return _get_at_ofs(_word(entry + 8), r_err);
		}
	}
	r_err = true;
	return Variant();
}

Variant PackedDataContainer::get_by_key(const Variant &p_key, bool *r_valid) const {
	bool err = false;
	const Variant value = _key_lookup(0, p_key, err);
	if (err) {
		return Resource::get_by_key(p_key, r_valid);
	}
	if (r_valid) {
		*r_valid = true;
	}
	return value;
}

int PackedDataContainer::size() const {
	return _size(0);
}

Variant PackedDataContainer::_iter_init_ofs(const Array &p_iter, uint64_t p_ofs) {
	const int count = _size(p_ofs);
	if (count == 0 || p_iter.size() != 1) {
		return false;
	}
	Array iter = p_iter;
	iter[0] = 0;
	return true;
}

Variant PackedDataContainer::_iter_next_ofs(const Array &p_iter, uint64_t p_ofs) {
	if (p_iter.size() != 1) {
		return false;
	}
	const int count = _size(p_ofs);
	const int64_t position = p_iter[0];
	if (position < 0 || position >= count) {
		return false;
	}
	Array iter = p_iter;
	iter[0] = position + 1;
	return position + 1 != count;
}

Variant PackedDataContainer::_iter_get_ofs(const Variant &p_iter, uint64_t p_ofs) {
	const int count = _size(p_ofs);
	const int64_t position = p_iter;
	if (position < 0 || position >= count) {
		return Variant();
	}
	uint32_t type = 0;
	uint32_t checked_count = 0;
	if (!_container_at(p_ofs, type, checked_count)) {
		return Variant();
	}
	bool err = false;
	if (type == TYPE_ARRAY) {
		return _get_at_ofs(_word(p_ofs + 8 + 4 * uint64_t(position)), err);
	}
	// A dictionary iterates over its keys, in hash order.
	return _get_at_ofs(_word(p_ofs + 8 + 12 * uint64_t(position) + 4), err);
}

// ---------------------------------------------------------------------------
// Packing

Error PackedDataContainer::pack(const Variant &p_data) {
	ERR_FAIL_COND_V_MSG(p_data.get_type() != Variant::ARRAY && p_data.get_type() != Variant::DICTIONARY, ERR_INVALID_DATA, "PackedDataContainer can pack only Array and Dictionary type.");
	Packer packer;
	packer.write(p_data, 0);
	if (packer.failed) {
		return ERR_INVALID_DATA; // Reported where it failed; the old buffer stays.
	}
	data = packer.buffer;
	datalen = int(data.size());
	return OK;
}

void PackedDataContainer::_set_data(const PackedByteArray &p_data) {
	data = p_data;
	datalen = int(data.size());
}

void PackedDataContainer::_bind_methods() {
	ClassDB::bind_method("_set_data", &PackedDataContainer::_set_data);
	ClassDB::bind_method("_get_data", &PackedDataContainer::_get_data);
	ClassDB::bind_method("_iter_init", &PackedDataContainer::_iter_init);
	ClassDB::bind_method("_iter_get", &PackedDataContainer::_iter_get);
	ClassDB::bind_method("_iter_next", &PackedDataContainer::_iter_next);
	ClassDB::bind_method("pack", &PackedDataContainer::pack);
	ClassDB::bind_method("size", &PackedDataContainer::size);

	PropertyInfo data_info(Variant::PACKED_BYTE_ARRAY, "__data__");
	data_info.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL;
	ADD_PROPERTY(data_info, "_set_data", "_get_data");
}

// ---------------------------------------------------------------------------
// References

Variant PackedDataContainerRef::get_by_key(const Variant &p_key, bool *r_valid) const {
	bool err = false;
	const Variant value = from->_key_lookup(offset, p_key, err);
	if (r_valid) {
		*r_valid = !err;
	}
	return value;
}

int PackedDataContainerRef::size() const {
	return from->_size(offset);
}

void PackedDataContainerRef::_bind_methods() {
	ClassDB::bind_method("size", &PackedDataContainerRef::size);
	ClassDB::bind_method("_iter_init", &PackedDataContainerRef::_iter_init);
	ClassDB::bind_method("_iter_get", &PackedDataContainerRef::_iter_get);
	ClassDB::bind_method("_iter_next", &PackedDataContainerRef::_iter_next);
}
