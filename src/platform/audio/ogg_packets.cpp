/*
 * Reads the whole file into one libogg sync buffer, then pulls pages and packets out of it in a
 * single pass. Only pages whose serial number matches the first page's are used. Each packet's
 * bytes are appended to one shared buffer, with their offset and size recorded.
 */
#include "platform/audio/ogg_packets.h"

#include <cstring>
#include <ogg/ogg.h>

namespace platform {

OggPackets ReadOggPackets(const std::vector<uint8_t>& file) {
    OggPackets result;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streamStarted = false;
    // The buffer is sized for the whole file, so one copy feeds every page; without it no page is
    // read.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    if (buffer != nullptr) {
        std::memcpy(buffer, file.data(), file.size());
        ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    }
    bool damaged = false;
    ogg_page page;
    // The loop ends when no further whole page can be found, or after a gap in the packets.
    while (!damaged && buffer != nullptr && ogg_sync_pageout(&sync, &page) == 1) {
        if (!streamStarted) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamStarted = true;
        }
        // Pages of other interleaved logical streams are skipped.
        if (ogg_page_serialno(&page) != stream.serialno) {
            continue;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) {
            break;
        }
        ogg_packet packet;
        for (;;) {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got == 0) {
                break;
            }
            // A gap in the stream: what follows cannot be placed in time.
            if (got < 0) {
                damaged = true;
                break;
            }
            const auto size = static_cast<size_t>(packet.bytes);
            // The offset is taken before the insert, so it is where this packet's bytes start.
            result.packets.push_back({result.bytes.size(), size, packet.granulepos});
            result.bytes.insert(result.bytes.end(), packet.packet, packet.packet + size);
        }
    }
    if (streamStarted) {
        ogg_stream_clear(&stream);
    }
    ogg_sync_clear(&sync);
    return result;
}

} // namespace platform
