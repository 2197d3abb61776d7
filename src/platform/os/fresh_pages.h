#pragma once
// Memory taken straight from the system in whole pages, rather than from the heap, for buffers
// large enough that how they are freed matters.

#include <cstddef>
#include <cstdint>

namespace platform {

// size bytes (size > 0) of fresh, zero-filled pages, which the system commits only as they are
// first touched; nullptr when it has no room for them.
uint8_t* MapFreshPages(size_t size);
// Hands pages taken with MapFreshPages back to the system at once; size is the size they were
// taken with.
void UnmapPages(uint8_t* pages, size_t size);

} // namespace platform
