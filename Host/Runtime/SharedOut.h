// Work shared out over threads.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) ... work(count - 1) on up to `threads` threads, the calling one
// among them (no more than there are chunks of `chunk` indexes), each thread
// taking the next `chunk` indexes in turn; returns when all are done. A thread
// the system cannot start leaves its share to the others. Each started thread
// runs its share inside `helper` when one is given (what the thread needs of
// its own around the work). What work raises is its own affair: it is to
// catch it.
void RunSharedOut(size_t threads, size_t count, size_t chunk, const std::function<void(size_t)>& work,
                  const std::function<void(const std::function<void()>&)>& helper = nullptr);

// Starts the helpers that a call on up to `threads` threads takes, ahead of it, where they wait
// for it (as many as the system lets start); a call made meanwhile on another thread waits for
// them rather than start its own. Started by that call itself, they come up side by side while it
// runs, and the system may leave two on one core for much of it while another core stands idle.
void StartSharedOutHelpers(size_t threads);
