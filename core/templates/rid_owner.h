#pragma once

// Handle allocators. Servers hand out RIDs and keep the objects in an owner:
// slots live in fixed-size chunks that never move and are only released with
// the owner, and every slot carries a validator that a RID must match, so a
// stale or foreign handle yields nothing instead of a wrong object.
//
// Validator states: 0xFFFFFFFF free; v | 0x80000000 handed out but not yet
// constructed; v live. Lookups take no lock: in the thread-safe variant the
// chunk tables are allocated once, and the capacity and validators are
// published with release stores after the memory they guard is ready.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"
#include "core/templates/rid.h"

#include <atomic>
#include <typeinfo>

class RID_AllocBase {
	// Shared by every owner of every type; constant-initialised to 1.
	static inline std::atomic<uint64_t> id_counter{ 1 };

protected:
	static _FORCE_INLINE_ RID _make_from_id(uint64_t p_id) {
		RID rid;
		rid._id = p_id;
		return rid;
	}

	// In 1 .. 0x7FFFFFFF: never 0 and never with bit 31 set.
	static _FORCE_INLINE_ uint32_t _gen_validator() {
		const uint64_t n = id_counter.fetch_add(1, std::memory_order_relaxed) + 1;
		return uint32_t(n % 0x7FFFFFFF) + 1;
	}

public:
	// A fresh program-wide id (script-visible as rid_allocate_id).
	static uint64_t allocate_id() { return id_counter.fetch_add(1, std::memory_order_relaxed) + 1; }

	virtual ~RID_AllocBase() {}
};

template <typename T, bool THREAD_SAFE = false>
class RID_Alloc : public RID_AllocBase {
	static constexpr uint32_t FREE_VALIDATOR = 0xFFFFFFFF;
	static constexpr uint32_t UNINITIALIZED_BIT = 0x80000000;

	struct Chunk {
		alignas(T) uint8_t data[sizeof(T)];
		uint32_t validator;
	};

	Chunk **chunks = nullptr;
	uint32_t **free_list_chunks = nullptr;
	uint32_t elements_in_chunk;
	std::atomic<uint32_t> capacity{ 0 };
	std::atomic<uint32_t> alloc_count{ 0 }; // Read without the lock by get_rid_count().
	uint32_t chunk_limit = 0;
	const char *description = nullptr;
	mutable Mutex mutex;

	_FORCE_INLINE_ void _lock() const {
		if constexpr (THREAD_SAFE) {
			mutex.lock();
		}
	}
	_FORCE_INLINE_ void _unlock() const {
		if constexpr (THREAD_SAFE) {
			mutex.unlock();
		}
	}

	_FORCE_INLINE_ Chunk &_slot(uint32_t p_index) const {
		return chunks[p_index / elements_in_chunk][p_index % elements_in_chunk];
	}

	static _FORCE_INLINE_ uint32_t _load_validator(const Chunk &p_chunk) {
		return std::atomic_ref<uint32_t>(const_cast<uint32_t &>(p_chunk.validator)).load(std::memory_order_acquire);
	}
	static _FORCE_INLINE_ void _store_validator(Chunk &p_chunk, uint32_t p_validator) {
		std::atomic_ref<uint32_t>(p_chunk.validator).store(p_validator, std::memory_order_release);
	}

	// Adds one chunk; false (after the allocator's report) when out of memory.
	bool _add_chunk(uint32_t p_chunk_index) {
		if constexpr (!THREAD_SAFE) {
			Chunk **new_chunks = static_cast<Chunk **>(Memory::realloc_static(chunks, sizeof(Chunk *) * (p_chunk_index + 1), false));
			if (new_chunks == nullptr) {
				return false;
			}
			chunks = new_chunks;
			uint32_t **new_free_lists = static_cast<uint32_t **>(Memory::realloc_static(free_list_chunks, sizeof(uint32_t *) * (p_chunk_index + 1), false));
			if (new_free_lists == nullptr) {
				return false;
			}
			free_list_chunks = new_free_lists;
		}
		Chunk *chunk = static_cast<Chunk *>(Memory::alloc_static(sizeof(Chunk) * elements_in_chunk, false));
		if (chunk == nullptr) {
			return false;
		}
		uint32_t *free_list = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * elements_in_chunk, false));
		if (free_list == nullptr) {
			Memory::free_static(chunk, false);
			return false;
		}
		const uint32_t cap = capacity.load(std::memory_order_relaxed);
		for (uint32_t i = 0; i < elements_in_chunk; i++) {
			chunk[i].validator = FREE_VALIDATOR;
			free_list[i] = cap + i;
		}
		chunks[p_chunk_index] = chunk;
		free_list_chunks[p_chunk_index] = free_list;
		// Readers that see the new capacity also see the chunk.
		capacity.store(cap + elements_in_chunk, std::memory_order_release);
		return true;
	}

protected:
	RID _allocate_rid() {
		_lock();
		const uint32_t cap = capacity.load(std::memory_order_relaxed);
		const uint32_t count = alloc_count.load(std::memory_order_relaxed);
		if (count == cap) {
			const uint32_t chunk_count = cap / elements_in_chunk;
			if constexpr (THREAD_SAFE) {
				if (chunk_count == chunk_limit) {
					_unlock();
					if (description != nullptr) {
						ERR_FAIL_V_MSG(RID(), String("Element limit for RID of type '") + String(description) + String("' reached."));
					} else {
						ERR_FAIL_V_MSG(RID(), "Element limit reached.");
					}
				}
			}
			if (!_add_chunk(chunk_count)) {
				_unlock();
				return RID();
			}
		}
		const uint32_t free_index = free_list_chunks[count / elements_in_chunk][count % elements_in_chunk];
		const uint32_t validator = _gen_validator();
		_store_validator(_slot(free_index), validator | UNINITIALIZED_BIT);
		alloc_count.store(count + 1, std::memory_order_relaxed);
		_unlock();
		return _make_from_id((uint64_t(validator) << 32) | free_index);
	}

	// Publishes a slot found by get_or_null(rid, true) as live.
	void _mark_initialized(const RID &p_rid) {
		const uint32_t idx = uint32_t(p_rid.get_id() & 0xFFFFFFFF);
		_store_validator(_slot(idx), uint32_t(p_rid.get_id() >> 32));
	}

public:
	RID allocate_rid() { return _allocate_rid(); }

	// p_initialize: find an allocated slot that is about to be constructed.
	_FORCE_INLINE_ T *get_or_null(const RID &p_rid, bool p_initialize = false) {
		if (p_rid == RID()) {
			return nullptr;
		}
		const uint64_t id = p_rid.get_id();
		const uint32_t idx = uint32_t(id & 0xFFFFFFFF);
		if (unlikely(idx >= capacity.load(std::memory_order_acquire))) {
			return nullptr;
		}
		Chunk &c = _slot(idx);
		const uint32_t validator = uint32_t(id >> 32);
		const uint32_t slot_validator = _load_validator(c);

		if (unlikely(p_initialize)) {
			if (unlikely(!(slot_validator & UNINITIALIZED_BIT))) {
				ERR_FAIL_V_MSG(nullptr, "Initializing already initialized RID");
			}
			// A free slot's marker reads as validator 0x7FFFFFFF once bit 31 is
			// cleared; a forged or stale RID with that validator must not bring
			// a slot to life that was never handed out.
			if (unlikely(slot_validator == FREE_VALIDATOR || (slot_validator & ~UNINITIALIZED_BIT) != validator)) {
				ERR_FAIL_V_MSG(nullptr, "Attempting to initialize the wrong RID");
			}
			return reinterpret_cast<T *>(c.data);
		}
		// A RID carrying the uninitialised bit (as listed by get_owned_list for a
		// slot under construction) matches such a slot bit for bit: it must not
		// reach the unconstructed element.
		if (unlikely(slot_validator != validator || (validator & UNINITIALIZED_BIT))) {
			if ((slot_validator & UNINITIALIZED_BIT) && slot_validator != FREE_VALIDATOR) {
				ERR_FAIL_V_MSG(nullptr, "Attempting to use an uninitialized RID");
			}
			return nullptr;
		}
		return reinterpret_cast<T *>(c.data);
	}

	void initialize_rid(const RID &p_rid) {
		T *mem = get_or_null(p_rid, true);
		ERR_FAIL_NULL(mem);
		memnew_placement(mem, T);
		_mark_initialized(p_rid);
	}

	void initialize_rid(const RID &p_rid, const T &p_value) {
		T *mem = get_or_null(p_rid, true);
		ERR_FAIL_NULL(mem);
		memnew_placement(mem, T(p_value));
		_mark_initialized(p_rid);
	}

	RID make_rid() {
		RID rid = _allocate_rid();
		initialize_rid(rid);
		return rid;
	}

	RID make_rid(const T &p_value) {
		RID rid = _allocate_rid();
		initialize_rid(rid, p_value);
		return rid;
	}

	bool owns(const RID &p_rid) const {
		_lock();
		const uint64_t id = p_rid.get_id();
		const uint32_t idx = uint32_t(id & 0xFFFFFFFF);
		if (unlikely(idx >= capacity.load(std::memory_order_relaxed))) {
			_unlock();
			return false;
		}
		const uint32_t validator = uint32_t(id >> 32);
		const uint32_t slot_validator = _load_validator(_slot(idx));
		// Free slots belong to nobody, whatever their marker reads as.
		const bool owned = slot_validator != FREE_VALIDATOR && (slot_validator & ~UNINITIALIZED_BIT) == validator;
		_unlock();
		return owned;
	}

	void free(const RID &p_rid) {
		_lock();
		const uint64_t id = p_rid.get_id();
		const uint32_t idx = uint32_t(id & 0xFFFFFFFF);
		if (unlikely(idx >= capacity.load(std::memory_order_relaxed))) {
			_unlock();
			ERR_FAIL();
		}
		Chunk &c = _slot(idx);
		const uint32_t validator = uint32_t(id >> 32);
		const uint32_t slot_validator = _load_validator(c);
		if (unlikely(slot_validator & UNINITIALIZED_BIT)) {
			_unlock();
			ERR_FAIL_MSG("Attempted to free an uninitialized or invalid RID");
		} else if (unlikely(slot_validator != validator)) {
			_unlock();
			ERR_FAIL();
		}
		reinterpret_cast<T *>(c.data)->~T();
		_store_validator(c, FREE_VALIDATOR);
		const uint32_t count = alloc_count.load(std::memory_order_relaxed) - 1;
		alloc_count.store(count, std::memory_order_relaxed);
		free_list_chunks[count / elements_in_chunk][count % elements_in_chunk] = idx;
		_unlock();
	}

	_FORCE_INLINE_ uint32_t get_rid_count() const { return alloc_count.load(std::memory_order_relaxed); }

	// Every handed-out slot, live or still being constructed (the latter with
	// the uninitialised bit set in the validator part).
	void get_owned_list(LocalVector<RID> *p_owned) const {
		_lock();
		const uint32_t cap = capacity.load(std::memory_order_relaxed);
		for (uint32_t i = 0; i < cap; i++) {
			const uint32_t validator = _load_validator(_slot(i));
			if (validator != FREE_VALIDATOR) {
				p_owned->push_back(_make_from_id((uint64_t(validator) << 32) | i));
			}
		}
		_unlock();
	}

	void set_description(const char *p_description) { description = p_description; }

	RID_Alloc(uint32_t p_maximum_number_of_elements = 262144) {
		elements_in_chunk = sizeof(T) > 65536 ? 1 : uint32_t(65536 / sizeof(T));
		if constexpr (THREAD_SAFE) {
			chunk_limit = p_maximum_number_of_elements / elements_in_chunk + 1;
			chunks = static_cast<Chunk **>(Memory::alloc_static(sizeof(Chunk *) * chunk_limit, false));
			free_list_chunks = static_cast<uint32_t **>(Memory::alloc_static(sizeof(uint32_t *) * chunk_limit, false));
			CRASH_COND_MSG(chunks == nullptr || free_list_chunks == nullptr, "Out of memory.");
		}
	}

	RID_Alloc(const RID_Alloc &) = delete;
	RID_Alloc &operator=(const RID_Alloc &) = delete;

	~RID_Alloc() {
		const uint32_t cap = capacity.load(std::memory_order_relaxed);
		const uint32_t count = alloc_count.load(std::memory_order_relaxed);
		if (count) {
			const String type = description ? String(description) : String(typeid(T).name());
			print_error_text(String("ERROR: ") + String::num_int64(count) + String(" RID allocations of type '") + type + String("' were leaked at exit."));
			for (uint32_t i = 0; i < cap; i++) {
				Chunk &c = _slot(i);
				if (!(c.validator & UNINITIALIZED_BIT)) {
					reinterpret_cast<T *>(c.data)->~T();
				}
			}
		}
		const uint32_t chunk_count = cap / elements_in_chunk;
		for (uint32_t i = 0; i < chunk_count; i++) {
			Memory::free_static(chunks[i], false);
			Memory::free_static(free_list_chunks[i], false);
		}
		if (chunks) {
			Memory::free_static(chunks, false);
			Memory::free_static(free_list_chunks, false);
		}
	}
};

// Pointers to objects that the server allocates and deletes itself.
template <typename T, bool THREAD_SAFE = false>
class RID_PointerOwner {
	RID_Alloc<T *, THREAD_SAFE> alloc;

public:
	_FORCE_INLINE_ RID allocate_rid() { return alloc.allocate_rid(); }

	_FORCE_INLINE_ RID make_rid(T *p_ptr) { return alloc.make_rid(p_ptr); }

	_FORCE_INLINE_ void initialize_rid(const RID &p_rid, T *p_ptr) { alloc.initialize_rid(p_rid, p_ptr); }

	_FORCE_INLINE_ T *get_or_null(const RID &p_rid) {
		T **ptr = alloc.get_or_null(p_rid);
		if (unlikely(!ptr)) {
			return nullptr;
		}
		return *ptr;
	}

	_FORCE_INLINE_ void replace(const RID &p_rid, T *p_new_ptr) {
		T **ptr = alloc.get_or_null(p_rid);
		ERR_FAIL_NULL(ptr);
		*ptr = p_new_ptr;
	}

	_FORCE_INLINE_ uint32_t get_rid_count() const { return alloc.get_rid_count(); }
	_FORCE_INLINE_ bool owns(const RID &p_rid) const { return alloc.owns(p_rid); }
	_FORCE_INLINE_ void free(const RID &p_rid) { alloc.free(p_rid); }
	_FORCE_INLINE_ void get_owned_list(LocalVector<RID> *p_owned) const { alloc.get_owned_list(p_owned); }
	_FORCE_INLINE_ void set_description(const char *p_description) { alloc.set_description(p_description); }

	RID_PointerOwner(uint32_t p_maximum_number_of_elements = 262144) :
			alloc(p_maximum_number_of_elements) {}
};

// Objects stored by value inside the owner's chunks.
template <typename T, bool THREAD_SAFE = false>
class RID_Owner {
	RID_Alloc<T, THREAD_SAFE> alloc;

public:
	_FORCE_INLINE_ RID allocate_rid() { return alloc.allocate_rid(); }

	_FORCE_INLINE_ RID make_rid() { return alloc.make_rid(); }
	_FORCE_INLINE_ RID make_rid(const T &p_value) { return alloc.make_rid(p_value); }

	_FORCE_INLINE_ void initialize_rid(const RID &p_rid) { alloc.initialize_rid(p_rid); }
	_FORCE_INLINE_ void initialize_rid(const RID &p_rid, const T &p_value) { alloc.initialize_rid(p_rid, p_value); }

	_FORCE_INLINE_ T *get_or_null(const RID &p_rid) { return alloc.get_or_null(p_rid); }

	_FORCE_INLINE_ uint32_t get_rid_count() const { return alloc.get_rid_count(); }
	_FORCE_INLINE_ bool owns(const RID &p_rid) const { return alloc.owns(p_rid); }
	_FORCE_INLINE_ void free(const RID &p_rid) { alloc.free(p_rid); }
	_FORCE_INLINE_ void get_owned_list(LocalVector<RID> *p_owned) const { alloc.get_owned_list(p_owned); }
	_FORCE_INLINE_ void set_description(const char *p_description) { alloc.set_description(p_description); }

	RID_Owner(uint32_t p_maximum_number_of_elements = 262144) :
			alloc(p_maximum_number_of_elements) {}
};
