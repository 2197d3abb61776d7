/*
 * Scans a Standard MIDI File only for its timing: the header's division, every tempo meta event
 * and the tick of the latest event. ReadMidiTempoMap walks the chunks with a Cursor and hands each
 * MTrk chunk to ReadTrack, which skips all other events; the changes are then sorted by tick,
 * stably, so changes at one tick keep their file order. MidiTempoMap converts between ticks and
 * milliseconds in both directions.
 */
#include "platform/audio/midi_file.h"

#include <algorithm>

namespace platform {

namespace {

// Reading stops at a malformed event; these bound what a lying file can make us do.
constexpr size_t MaxTracks = 1024;
constexpr int64_t MaxTick = int64_t{1} << 40;

struct Cursor {
    std::span<const uint8_t> bytes;
    size_t at = 0;

    // Counts the bytes left after at, so at must never pass the end.
    bool Has(size_t count) const { return bytes.size() - at >= count; }
    uint32_t Big(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | bytes[at++];
        }
        return value;
    }
    // A variable-length quantity of at most four bytes; nothing when cut short or longer.
    std::optional<uint32_t> Vlq() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Has(1)) {
                return std::nullopt;
            }
            const uint8_t byte = bytes[at++];
            // Seven bits per byte, the top bit marking that more follow; e.g. 0x81 0x00 gives 128.
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
};

// Bytes of data after a channel status byte.
size_t ChannelDataLength(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    // Program change and channel pressure carry one data byte, every other channel message two.
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Walks one track's events: tempo changes go to the map; the tick of its last event comes back.
int64_t ReadTrack(Cursor track, MidiTempoMap& map) {
    int64_t tick = 0;
    uint8_t running = 0;
    while (track.Has(1)) {
        const std::optional<uint32_t> delta = track.Vlq();
        if (!delta || !track.Has(1)) {
            break;
        }
        // The tick saturates at MaxTick so that a run of huge deltas cannot overflow.
        tick = std::min(tick + *delta, MaxTick);
        uint8_t status = track.bytes[track.at];
        // A data byte where a status belongs reuses the last channel status (running status); with
        // none yet, the track is malformed.
        if (status & 0x80) {
            ++track.at;
        } else if (running != 0) {
            status = running;
        } else {
            break;
        }
        if (status == 0xFF) {
            if (!track.Has(1)) {
                break;
            }
            const uint8_t type = track.Big(1);
            const std::optional<uint32_t> length = track.Vlq();
            if (!length || !track.Has(*length)) {
                break;
            }
            // Tempo is microseconds per quarter note in three bytes, kept at 1 or more.
            if (type == 0x51 && *length == 3) {
                const int64_t micros = track.Big(3);
                map.changes.push_back({tick, std::max<int64_t>(micros, 1)});
            } else {
                track.at += *length;
            }
            // End of track.
            if (type == 0x2F) {
                break;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            const std::optional<uint32_t> length = track.Vlq();
            if (!length || !track.Has(*length)) {
                break;
            }
            track.at += *length;
        } else {
            // Only channel messages set running status.
            running = status;
            const size_t length = ChannelDataLength(status);
            if (!track.Has(length)) {
                break;
            }
            track.at += length;
        }
    }
    return tick;
}

} // namespace

std::optional<MidiTempoMap> ReadMidiTempoMap(std::span<const uint8_t> bytes) {
    Cursor file{bytes};
    if (!file.Has(14) || file.Big(4) != 0x4D546864 /* MThd */) {
        return std::nullopt;
    }
    const uint32_t headerLength = file.Big(4);
    if (headerLength < 6 || !file.Has(headerLength)) {
        return std::nullopt;
    }
    file.Big(2); // the format: every track is walked alike
    const uint32_t tracks = file.Big(2);
    const auto division = static_cast<uint16_t>(file.Big(2));
    // Header bytes past the standard six are skipped.
    file.at += headerLength - 6;
    MidiTempoMap map;
    // A set top bit means SMPTE timing: the high byte is minus the frames per second and the low
    // byte the ticks per frame, so division becomes ticks per second; 0xE728 gives 25 * 40 = 1000.
    if (division & 0x8000) {
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        map.smpte = true;
        map.division = std::max(1, framesPerSecond * (division & 0xFF));
    } else {
        map.division = std::max<int32_t>(1, division);
    }
    for (uint32_t i = 0; i < tracks && i < MaxTracks && file.Has(8); ++i) {
        const uint32_t id = file.Big(4);
        const uint32_t length = file.Big(4);
        // A chunk whose length runs past the file is cut to the bytes present.
        const size_t usable = std::min<size_t>(length, bytes.size() - file.at);
        if (id == 0x4D54726B /* MTrk */) {
            map.lastTick =
                std::max(map.lastTick, ReadTrack(Cursor{bytes.subspan(file.at, usable)}, map));
        }
        file.at += usable;
    }
    std::stable_sort(map.changes.begin(), map.changes.end(),
                     [](const auto& a, const auto& b) { return a.tick < b.tick; });
    return map;
}

double MidiTempoMap::TicksToMs(int64_t ticks) const {
    if (smpte) {
        return static_cast<double>(ticks) * 1000.0 / division;
    }
    double ms = 0;
    int64_t at = 0;
    // 500000 microseconds per quarter holds until the first change; at division 480 with no
    // changes, 960 ticks give 960 * 500000 / 480 / 1000 = 1000 ms.
    int64_t tempo = 500000;
    for (const Change& change : changes) {
        // Only changes before the tick count; one at the tick itself rules only later time.
        if (change.tick >= ticks) {
            break;
        }
        ms += static_cast<double>(change.tick - at) * static_cast<double>(tempo) / division / 1000;
        at = change.tick;
        tempo = change.microsPerQuarter;
    }
    return ms + static_cast<double>(ticks - at) * static_cast<double>(tempo) / division / 1000;
}

int64_t MidiTempoMap::MsToTicks(double milliseconds) const {
    if (smpte) {
        return static_cast<int64_t>(milliseconds * division / 1000.0);
    }
    double ms = 0;
    int64_t at = 0;
    int64_t tempo = 500000;
    for (const Change& change : changes) {
        const double span =
            static_cast<double>(change.tick - at) * static_cast<double>(tempo) / division / 1000;
        // Stops at the change whose segment would pass the time, then finishes inside that segment
        // at its tempo; 1000 ms at division 480 and the default tempo gives 960 ticks.
        if (ms + span > milliseconds) {
            break;
        }
        ms += span;
        at = change.tick;
        tempo = change.microsPerQuarter;
    }
    return at + static_cast<int64_t>((milliseconds - ms) * 1000.0 * division /
                                     static_cast<double>(tempo));
}

} // namespace platform
