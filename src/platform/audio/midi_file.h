#pragma once
// What the MIDI player needs from a Standard MIDI File that the synthesiser's own player does not
// tell: its tempo map, to turn milliseconds into ticks (seeking) and ticks into milliseconds
// (position and length).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct MidiTempoMap {
    // Ticks per quarter note; for SMPTE time, ticks per second with every tempo ignored.
    int32_t division = 96;
    bool smpte = false;
    // Tempo changes, by tick: microseconds per quarter note. 500,000 holds before the first.
    struct Change {
        int64_t tick = 0;
        int64_t microsPerQuarter = 500000;
    };
    std::vector<Change> changes;
    // The tick of the last event of the longest track.
    int64_t lastTick = 0;

    double TicksToMs(int64_t ticks) const;
    int64_t MsToTicks(double milliseconds) const;
};

// Reads the tempo map; nothing for a file that is not a readable Standard MIDI File.
std::optional<MidiTempoMap> ReadMidiTempoMap(std::span<const uint8_t> bytes);

} // namespace platform
