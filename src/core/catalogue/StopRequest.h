#pragma once

#include <atomic>
#include <cstddef>

// Long work on a worker thread (loading the catalogue, building or
// filtering its search index) ends early when another thread sets a flag it
// was given: the program is ending, or a newer query has come, and the
// result is no longer wanted. Without a flag (null) the work always runs to
// its end.
inline bool StopRequested(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// How many steps of a long loop run between two looks at the flag: a look
// costs next to nothing, and a few thousand steps take well under a
// millisecond.
constexpr std::size_t kStopCheckSteps = 4096;
