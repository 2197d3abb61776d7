/*
 * Lets malloc keep up to 64 MiB of freed heap top mapped.
 */
#include "platform/os/heap_trim.h"

#include <malloc.h>

namespace platform {

namespace {

constexpr int KeptBytes = 64 * 1024 * 1024;

} // namespace

void KeepFreedHeapForReuse() {
    mallopt(M_TRIM_THRESHOLD, KeptBytes);
}

} // namespace platform
