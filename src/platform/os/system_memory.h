#pragma once
// What the operating system reports of the machine's memory.

#include <cstdint>

namespace platform {

// The physical memory that can be taken without swapping, in bytes; 0 when unknown.
int64_t AvailablePhysicalMemory();
// The memory of this process held in RAM (its working set), in bytes; 0 when unknown.
int64_t ProcessWorkingSet();

} // namespace platform
