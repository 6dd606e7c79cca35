#pragma once

#include <cstddef>
#include <functional>

// The league's large pieces of work that split into parts apart from one another (a hundred
// packets to read and check, a hundred boards' sections to merge), spread over the machine's
// cores.
namespace game::league {

// Calls work(0) ... work(count - 1), each once, on this thread and up to 15 more; returns when
// every call has. Each thread takes the next part not yet taken, so a large part holds up one
// thread only. The calls must touch nothing another call touches. What the first part to
// throw threw (memory running out) is thrown here, as one thread would have.
void ForEachInParallel(size_t count, const std::function<void(size_t)>& work);

}  // namespace game::league
