#pragma once
// The packets of an Ogg file's first logical stream, gathered once from the file in memory, with
// the granule position of each packet that ends a page (-1 for the others). Platform-internal.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct OggPacket {
    size_t offset = 0; // into OggPackets::bytes
    size_t size = 0;
    int64_t granule = -1;
};

struct OggPackets {
    std::vector<uint8_t> bytes;
    std::vector<OggPacket> packets;
};

// Every whole packet of the first stream, in order; a damaged or cut file gives the packets
// before the damage.
OggPackets ReadOggPackets(const std::vector<uint8_t>& file);

} // namespace platform
