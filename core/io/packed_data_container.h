#pragma once

// An Array or Dictionary frozen into one flat byte buffer, read back without
// unpacking: indexing, size and iteration read straight from the buffer, and
// nested containers come out as references into the same buffer. The buffer
// ("__data__") is the stored form, so its layout is a file format:
//
//   array header       0xFFFFFFFE, count n, n element offsets
//   dictionary header  0xFFFFFFFF, count n, n x (key hash, key offset,
//                      value offset), sorted by hash (stable)
//   any other value    the binary Variant encoding (first word < 0xFFFFFFFE)
//
// All words are little-endian u32; offsets count from the buffer's start and
// the root container sits at offset 0. Equal strings are written once.

#include "core/io/resource.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"

class PackedDataContainer : public Resource {
	VXCLASS(PackedDataContainer, Resource);

	friend class PackedDataContainerRef;

	static constexpr uint32_t TYPE_ARRAY = 0xFFFFFFFE;
	static constexpr uint32_t TYPE_DICT = 0xFFFFFFFF;

	PackedByteArray data;
	int datalen = 0;

	// Offsets are 64-bit so that "offset + 4" can never wrap around.
	Variant _get_at_ofs(uint64_t p_ofs, bool &r_err) const;
	int _size(uint64_t p_ofs) const;
	Variant _key_lookup(uint64_t p_ofs, const Variant &p_key, bool &r_err) const;
	// The header at p_ofs when it is a container whose count fits in the
	// buffer: its tag and count; false otherwise.
	bool _container_at(uint64_t p_ofs, uint32_t &r_type, uint32_t &r_count) const;
	uint32_t _word(uint64_t p_ofs) const;

	Variant _iter_init_ofs(const Array &p_iter, uint64_t p_ofs);
	Variant _iter_next_ofs(const Array &p_iter, uint64_t p_ofs);
	Variant _iter_get_ofs(const Variant &p_iter, uint64_t p_ofs);

	Variant _iter_init(const Array &p_iter) { return _iter_init_ofs(p_iter, 0); }
	Variant _iter_next(const Array &p_iter) { return _iter_next_ofs(p_iter, 0); }
	Variant _iter_get(const Variant &p_iter) { return _iter_get_ofs(p_iter, 0); }

protected:
	static void _bind_methods();

public:
	// Containers nested deeper than this are refused by pack: a container
	// that holds itself would otherwise recurse without end.
	static constexpr int MAX_DEPTH = 1024;

	Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const override;

	Error pack(const Variant &p_data);
	int size() const;

	void _set_data(const PackedByteArray &p_data);
	PackedByteArray _get_data() const { return data; }

	PackedDataContainer() {}
};

// A nested array or dictionary of a packed container: an offset into the
// container's buffer, keeping the container alive.
class PackedDataContainerRef : public RefCounted {
	VXCLASS(PackedDataContainerRef, RefCounted);

	friend class PackedDataContainer;
	uint32_t offset = 0;
	Ref<PackedDataContainer> from;

	Variant _iter_init(const Array &p_iter) { return from->_iter_init_ofs(p_iter, offset); }
	Variant _iter_next(const Array &p_iter) { return from->_iter_next_ofs(p_iter, offset); }
	Variant _iter_get(const Variant &p_iter) { return from->_iter_get_ofs(p_iter, offset); }

protected:
	static void _bind_methods();

public:
	Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const override;
	int size() const;

	PackedDataContainerRef() {}
};
