// Per-thread work list of container blocks waiting to be freed.

#include "core/variant/container_release.h"

namespace {

// Blocks are linked through their own header, so queueing never allocates
// and cannot fail. Only the thread that dropped a block's last reference can
// see it, so the list needs no lock.
thread_local ReleasedContainer *pending = nullptr;
thread_local bool draining = false;

} // namespace

void release_container(ReleasedContainer *p_block) {
	p_block->next_released = pending;
	pending = p_block;
	if (draining) {
		return; // The loop below, further up this thread's stack, frees it.
	}
	draining = true;
	while (pending) {
		ReleasedContainer *block = pending;
		pending = block->next_released;
		block->free_released(block); // May queue the blocks it held.
	}
	draining = false;
}
