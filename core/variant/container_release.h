#pragma once

// Releasing Arrays and Dictionaries without recursing through their contents.
//
// Freeing a container frees its elements, and an element that held the last
// reference to another container frees that one in turn: a value nested N
// levels deep would take N stack frames to release. Data read from outside
// (binary values, JSON, text) can nest as deeply as it likes, so blocks whose
// last reference dropped are queued on a per-thread list and freed one after
// another by the outermost release on the thread.

struct ReleasedContainer {
	ReleasedContainer *next_released = nullptr;
	void (*free_released)(ReleasedContainer *p_block) = nullptr;
};

// Frees p_block (through its free_released) now, or after the release in
// progress on this thread, which then also frees whatever p_block held.
void release_container(ReleasedContainer *p_block);
