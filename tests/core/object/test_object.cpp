#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Records the notifications it receives, and may veto its deletion.
class NotifiedBase : public Object {
	VXCLASS(NotifiedBase, Object);

public:
	static std::vector<std::string> log;
	bool veto = false;

protected:
	void _notification(int p_what) {
		log.push_back("base:" + std::to_string(p_what));
		if (p_what == NOTIFICATION_PREDELETE && veto) {
			cancel_free();
		}
	}
};

std::vector<std::string> NotifiedBase::log;

class NotifiedDerived : public NotifiedBase {
	VXCLASS(NotifiedDerived, NotifiedBase);

protected:
	void _notification(int p_what) { log.push_back("derived:" + std::to_string(p_what)); }
};

class Unrelated : public Object {
	VXCLASS(Unrelated, Object);
};

class Counted : public RefCounted {
	VXCLASS(Counted, RefCounted);

public:
	static std::atomic<int> destroyed;
	~Counted() override { destroyed++; }
};

std::atomic<int> Counted::destroyed = 0;

TEST(ObjectKernel, IdsCarryTheReferenceCountedBit) {
	Object *plain = memnew(Object);
	Counted *counted = memnew(Counted);
	const ObjectID plain_id = plain->get_instance_id();
	const ObjectID counted_id = counted->get_instance_id();
	EXPECT_TRUE(plain_id.is_valid());
	EXPECT_FALSE(plain_id.is_ref_counted());
	EXPECT_TRUE(counted_id.is_ref_counted());
	EXPECT_NE(counted_id.get_validator(), 0u);
	EXPECT_EQ(ObjectDB::get_instance(plain_id), plain);
	EXPECT_EQ(ObjectDB::get_instance(counted_id), counted);
	memdelete(plain);
	EXPECT_EQ(ObjectDB::get_instance(plain_id), nullptr);
	// The freed slot is handed out next, with a new validator.
	Object *next = memnew(Object);
	EXPECT_EQ(next->get_instance_id().get_slot(), plain_id.get_slot());
	EXPECT_NE(next->get_instance_id(), plain_id);
	EXPECT_EQ(ObjectDB::get_instance(plain_id), nullptr);
	memdelete(next);
	Ref<Counted> holder(counted);
}

TEST(ObjectKernel, LookupBeyondTheTable) {
	ErrorCapture cap;
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(uint64_t(ObjectID::SLOT_MASK))), nullptr);
	EXPECT_EQ(cap.last().function, "get_instance");
	EXPECT_EQ(cap.last().error, "Condition \"slot >= slot_max\" is true. Returning: nullptr");
	// The null id finds nothing, silently.
	cap.clear();
	EXPECT_EQ(ObjectDB::get_instance(ObjectID()), nullptr);
	EXPECT_TRUE(cap.empty());
}

TEST(ObjectKernel, ClassRegistry) {
	Object *d = memnew(NotifiedDerived);
	EXPECT_EQ(d->get_class_name(), StringName("NotifiedDerived"));
	EXPECT_EQ(d->get_class(), String("NotifiedDerived"));
	EXPECT_TRUE(d->is_class(String("NotifiedBase")));
	EXPECT_TRUE(d->is_class(StringName("Object")));
	EXPECT_FALSE(d->is_class(String("Unrelated")));
	EXPECT_TRUE(ClassDB::is_parent_class("NotifiedDerived", "NotifiedBase"));
	EXPECT_TRUE(ClassDB::is_parent_class("NotifiedDerived", "NotifiedDerived"));
	EXPECT_TRUE(ClassDB::is_parent_class("NotifiedDerived", "Object"));
	EXPECT_FALSE(ClassDB::is_parent_class("NotifiedBase", "NotifiedDerived"));
	EXPECT_FALSE(ClassDB::is_parent_class("NoSuchClass", "NoSuchClass"));
	EXPECT_EQ(ClassDB::get_parent_class("NotifiedDerived"), StringName("NotifiedBase"));
	EXPECT_EQ(NotifiedDerived::get_static_vxtype().get_name_chain().size(), 3);
	ErrorCapture cap;
	EXPECT_EQ(ClassDB::get_parent_class("NoSuchClass"), StringName());
	EXPECT_EQ(cap.last().message, "Cannot get class 'NoSuchClass'.");
	memdelete(d);
}

TEST(ObjectKernel, NotificationOrderAndVeto) {
	NotifiedBase::log.clear();
	NotifiedDerived *d = memnew(NotifiedDerived);
	EXPECT_EQ(NotifiedBase::log, (std::vector<std::string>{ "base:0", "derived:0" }));
	NotifiedBase::log.clear();
	d->veto = true;
	memdelete(d); // Vetoed: the object stays.
	EXPECT_EQ(NotifiedBase::log, (std::vector<std::string>{ "derived:1", "base:1" }));
	EXPECT_EQ(ObjectDB::get_instance(d->get_instance_id()), d);
	d->veto = false;
	NotifiedBase::log.clear();
	memdelete(d);
	EXPECT_EQ(NotifiedBase::log, (std::vector<std::string>{ "derived:1", "base:1", "derived:3", "base:3" }));
}

TEST(ObjectKernel, TextForm) {
	Object *o = memnew(Object);
	EXPECT_EQ(o->to_string(), "<Object#" + itos(int64_t(uint64_t(o->get_instance_id()))) + ">");
	memdelete(o);
}

TEST(RefCountedKernel, Counts) {
	Counted::destroyed = 0;
	Counted *c = memnew(Counted);
	EXPECT_EQ(c->get_reference_count(), 1);
	{
		Ref<Counted> first(c);
		EXPECT_EQ(c->get_reference_count(), 1);
		Ref<Counted> second = first;
		EXPECT_EQ(c->get_reference_count(), 2);
		EXPECT_TRUE(c->reference());
		EXPECT_FALSE(c->unreference());
		EXPECT_EQ(c->get_reference_count(), 2);
	}
	EXPECT_EQ(Counted::destroyed, 1);
}

TEST(RefCountedKernel, NoRevivalAtZero) {
	Counted *c = memnew(Counted);
	EXPECT_TRUE(c->unreference()); // 1 -> 0: the caller must delete it.
	EXPECT_FALSE(c->reference());
	EXPECT_EQ(c->get_reference_count(), 0);
	EXPECT_FALSE(c->init_ref());
	object_delete(c);
}

TEST(RefCountedKernel, WeakRef) {
	Ref<WeakRef> weak;
	weak.instantiate();
	EXPECT_EQ(weak->get_ref(), Variant());
	Counted::destroyed = 0;
	{
		Ref<Counted> strong;
		strong.instantiate();
		weak->set_target_ref(strong);
		{
			const Variant got = weak->get_ref();
			EXPECT_EQ(got.get_validated_object(), strong.ptr());
			EXPECT_EQ(strong->get_reference_count(), 2);
		}
		EXPECT_EQ(strong->get_reference_count(), 1);
	}
	EXPECT_EQ(Counted::destroyed, 1);
	EXPECT_EQ(weak->get_ref(), Variant());
	Object *plain = memnew(Object);
	weak->set_target_object(plain);
	EXPECT_EQ(weak->get_ref().get_validated_object(), plain);
	memdelete(plain);
	EXPECT_EQ(weak->get_ref(), Variant());
}

// References taken and dropped from many threads: exact counts, one
// destruction (checked under ThreadSanitizer and AddressSanitizer).
TEST(RefCountedKernel, ThreadedReferenceCounting) {
	Counted::destroyed = 0;
	Counted *c = memnew(Counted);
	Variant shared(c);
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([shared]() {
			for (int i = 0; i < 2000; i++) {
				Variant copy = shared;
				Variant other;
				other = copy;
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(c->get_reference_count(), 1);
	shared = Variant();
	EXPECT_EQ(Counted::destroyed, 1);
}

TEST(ObjectKernel, ThreadedRegistration) {
	std::vector<std::thread> threads;
	std::atomic<int> failures = 0;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&failures]() {
			for (int i = 0; i < 200; i++) {
				Object *o = memnew(Object);
				if (ObjectDB::get_instance(o->get_instance_id()) != o) {
					failures++;
				}
				memdelete(o);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(failures.load(), 0);
}

} // namespace
