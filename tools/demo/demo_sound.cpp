/*
 * Builds the demo's sounds from sine tones and the records and event commands that refer to them.
 * WriteDemoSounds writes each file below the data folder, and AddDemoSoundRecords appends one
 * record per file to System database types 1 to 3, in the order of the header's entry numbers. The
 * command builders then name sounds only by those entry numbers, so the append order must keep
 * matching the header's constants.
 */
#include "demo_sound.h"

#include "writer/event_command_writer.h"
#include "writer/scrambled_file_writer.h"
#include "writer/sound_file_writer.h"

#include <string>
#include <vector>

namespace {

using writer::Command;

constexpr int32_t kSoundVariableOperation = 121;
constexpr int32_t kSoundCommand = 140;
constexpr int32_t kSystemValue = 9000000;
// The system values that name the choice window's sound effects.
constexpr int32_t kChoiceDecideSound = kSystemValue + 17;
constexpr int32_t kChoiceCursorSound = kSystemValue + 18;
constexpr int32_t kChoiceCancelSound = kSystemValue + 19;
// The sound command's option word: operation play (0), the channel in bits 4..7, the list entry
// in bits 8..23, the entry given by number (0 in bits 24..27).
constexpr int32_t kSoundEffectChannel = 2;

// Every loop area holds whole periods, so the jump back is seamless.
constexpr size_t kIntroFrames = DemoSoundRate / 2;
// At 22050 frames a second, the 22050-frame loop area holds 440 whole periods of the field theme's
// 440 Hz and 330 of the title's 330 Hz.
constexpr size_t kLoopFrames = DemoSoundRate;
constexpr size_t kTailFrames = DemoSoundRate / 2;

// Concatenates the parts in the order given.
std::vector<float> Joined(const std::vector<std::vector<float>>& parts) {
    std::vector<float> all;
    for (const std::vector<float>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A theme: half a second of intro, one second of loop area, half a second of tail, the loop area
// named by the Vorbis comments.
std::vector<uint8_t> ThemeOgg(double introHertz, double loopHertz) {
    const std::vector<float> samples =
        Joined({writer::SineTone(introHertz, DemoSoundRate, kIntroFrames),
                writer::SineTone(loopHertz, DemoSoundRate, kLoopFrames),
                writer::SineTone(DemoMusicTailHertz, DemoSoundRate, kTailFrames)});
    // The comments count frames: LOOPSTART=11025 and LOOPLENGTH=22050, so the loop ends at frame
    // 33075, exactly where the tail starts.
    return writer::WriteOggVorbis(
        {samples}, DemoSoundRate,
        {"LOOPSTART=" + std::to_string(kIntroFrames), "LOOPLENGTH=" + std::to_string(kLoopFrames)});
}

// One channel of 16-bit samples at the demo's rate.
std::vector<uint8_t> ToneWav(double hertz, size_t frames, double amplitude) {
    return writer::WriteWav16(
        writer::ToPcm16(writer::SineTone(hertz, DemoSoundRate, frames, amplitude)), 1,
        DemoSoundRate);
}

void AddSoundRecord(Database& system, int32_t type, const std::string& name,
                    const std::string& file, int32_t volume) {
    // Volume, then speed 100 and loop start 0.
    const int32_t numbers[] = {volume, 100, 0};
    const std::string texts[] = {file};
    // The type indexes both lists unchecked, so the database must already hold that type; the
    // record and its name are appended together so that dataNames[i] names record i.
    system.types[static_cast<size_t>(type)].records.Append(numbers, texts);
    system.definitions[static_cast<size_t>(type)].dataNames.push_back(name);
}

} // namespace

void WriteDemoSounds(const std::filesystem::path& dataFolder) {
    writer::WriteFileBytes(dataFolder / "BGM" / "Theme.ogg",
                           ThemeOgg(DemoMusicIntroHertz, DemoMusicLoopHertz));
    writer::WriteFileBytes(dataFolder / "BGM" / "Title.ogg",
                           ThemeOgg(DemoTitleMusicIntroHertz, DemoTitleMusicLoopHertz));
    // Copies the key array into the vector the MIDI writer takes.
    const std::vector<uint8_t> keys(DemoCaveSongKeys.begin(), DemoCaveSongKeys.end());
    writer::WriteFileBytes(
        dataFolder / "BGM" / "Cave.mid",
        writer::WriteMidiFile(keys, DemoCaveSongMicrosPerQuarter, DemoCaveSongProgram));
    // DemoSoundRate frames give one second of background sound.
    writer::WriteFileBytes(dataFolder / "BGS" / "Wind.wav",
                           ToneWav(DemoCaveSoundHertz, DemoSoundRate, 0.3));
    writer::WriteFileBytes(dataFolder / "BGS" / "Water.wav",
                           ToneWav(DemoWaterSoundHertz, DemoSoundRate, 0.2));
    // 22050 / 12 is 1837 frames, about 83 ms.
    writer::WriteFileBytes(dataFolder / "SE" / "Cursor.wav",
                           ToneWav(DemoCursorSoundHertz, DemoSoundRate / 12, 0.3));
    writer::WriteFileBytes(dataFolder / "SE" / "Decide.wav",
                           ToneWav(880.0, DemoSoundRate / 6, 0.3));
    writer::WriteFileBytes(dataFolder / "SE" / "Cancel.wav",
                           ToneWav(330.0, DemoSoundRate / 8, 0.3));
    writer::WriteFileBytes(dataFolder / "SE" / "Door.wav",
                           ToneWav(DemoDoorSoundHertz, DemoSoundRate / 5, 0.3));
    writer::WriteFileBytes(dataFolder / "SE" / "Buzzer.wav",
                           ToneWav(110.0, DemoSoundRate / 5, 0.3));
}

void AddDemoSoundRecords(Database& system) {
    AddSoundRecord(system, 1, "Theme", "BGM/Theme.ogg", 100);
    AddSoundRecord(system, 1, "Title", "BGM/Title.ogg", 100);
    AddSoundRecord(system, 1, "Cave song", "BGM/Cave.mid", 100);
    AddSoundRecord(system, 2, "Wind", "BGS/Wind.wav", 80);
    AddSoundRecord(system, 2, "Water", "BGS/Water.wav", 80);
    AddSoundRecord(system, 3, "Cursor", "SE/Cursor.wav", 100);
    AddSoundRecord(system, 3, "Decide", "SE/Decide.wav", 100);
    AddSoundRecord(system, 3, "Cancel", "SE/Cancel.wav", 100);
    AddSoundRecord(system, 3, "Door", "SE/Door.wav", 100);
    AddSoundRecord(system, 3, "Buzzer", "SE/Buzzer.wav", 100);
}

std::vector<EventCommand> DemoChoiceSoundSettings(int8_t indent) {
    std::vector<EventCommand> commands;
    // Each pair joins a choice-window system value to the sound effect entry it should take.
    for (const auto& [value, entry] : {std::pair{kChoiceDecideSound, DemoDecideSound},
                                       std::pair{kChoiceCursorSound, DemoCursorSound},
                                       std::pair{kChoiceCancelSound, DemoCancelSound}}) {
        commands.push_back(Command({kSoundVariableOperation, value, entry, 0, 0}, indent));
    }
    return commands;
}

EventCommand DemoPlaySoundEffect(int32_t entry, int8_t indent) {
    // Operation 0 leaves the low bits clear; for the buzzer, entry 4 gives 2 << 4 | 4 << 8 = 0x20
    // | 0x400 = 0x420.
    const int32_t options = kSoundEffectChannel << 4 | entry << 8;
    return Command({kSoundCommand, options, 0, 0, 0, 0, 0, 0}, indent);
}

EventCommand DemoPlayMusic(int32_t entry, int32_t fadeFrames, int8_t indent) {
    constexpr int32_t kStop = 65535;
    // Entry -1 becomes 65535 << 8 = 0xFFFF00, and the fade frames travel in the command's third
    // number either way.
    const int32_t options = (entry < 0 ? kStop : entry) << 8;
    return Command({kSoundCommand, options, fadeFrames, 0, 0, 0, 0, 0}, indent);
}
