/*
 * Maps private, anonymous read-write pages straight from the system, and unmaps them again.
 */
#include "platform/os/fresh_pages.h"

#include <sys/mman.h>

namespace platform {

uint8_t* MapFreshPages(size_t size) {
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not nullptr.
    return pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
}

void UnmapPages(uint8_t* pages, size_t size) {
    ::munmap(pages, size);
}

} // namespace platform
