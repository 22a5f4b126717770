#pragma once

// The engine's one process-wide recursive lock. Held while the error and print
// handler lists are walked or changed; the same thread may enter it again.
void global_lock();
void global_unlock();
