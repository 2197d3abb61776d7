#pragma once
// The benchmark program's operator new and delete count what they hand out, so that a benchmark
// can give the heap that a load needs at its peak and how many allocations it made. Memory that
// the C library allocates directly is not counted. The counts are exact while only one thread
// allocates.

#include <cstddef>

struct HeapCounts {
    // Bytes held now and at the highest point since the last ResetHeapPeak.
    size_t current = 0;
    size_t peak = 0;
    // Allocations made since the start of the program.
    size_t allocations = 0;
};

HeapCounts ReadHeapCounts();
// Starts the peak afresh at what is held now.
void ResetHeapPeak();
