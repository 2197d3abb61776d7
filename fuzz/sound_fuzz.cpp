// libFuzzer target: outside bytes as sound files from a game folder reach them: the decoders (read
// whole, as sound effects are), the loop-tag scan and the MIDI file's tempo map. Nothing may crash,
// hang or allocate beyond its bounds; what decodes holds whole frames.

#include "platform/audio/midi_file.h"
#include "platform/audio/sound_decoder.h"
#include "sound/loop_tags.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ReadLoopTags(bytes);
    if (const auto map = platform::ReadMidiTempoMap(bytes)) {
        map->TicksToMs(map->lastTick);
        map->MsToTicks(1000.0);
    }
    auto shared = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    std::unique_ptr<platform::SoundDecoder> decoder = platform::OpenSoundDecoder(shared);
    if (!decoder) {
        return 0;
    }
    if (decoder->Channels() < 1 || decoder->Channels() > platform::MaxSoundChannels) {
        std::abort();
    }
    // A seek into the middle, as a loop jump makes, reads on from there.
    if (decoder->Seek(decoder->TotalFrames() / 2)) {
        std::vector<float> some(4096 * static_cast<size_t>(decoder->Channels()));
        if (decoder->Read(some.data(), 4096) > 4096) {
            std::abort();
        }
    }
    const auto whole = platform::DecodeWhole(*decoder, size);
    if (whole && whole->samples.size() % static_cast<size_t>(whole->channels) != 0) {
        std::abort();
    }
    return 0;
}
