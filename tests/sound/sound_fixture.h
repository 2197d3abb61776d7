/*
 * SoundTest points the shared sound state's kit and MIDI player at the fakes in SetUp and restores
 * the game mixer in TearDown, so each test drives the real sound manager against recorded calls.
 * FakeSoundKit logs each call as a "Name(args)" string built by Call and keeps alive and playing
 * flags per handle, so that loads, duplicates, deletes and IsSoundPlaying answer consistently.
 * Tests filter that log with Only and VolumesOf. SetList writes a channel's entries into System
 * database type channel + 1 and then rebuilds the manager's tables, so it runs after SetUp and
 * before any play that needs the list.
 */
#pragma once
// The sound manager's tests: a fresh context in a fresh game folder whose Data/ holds the sound
// files a test writes, sound lists in the System database (types 1 to 3: file name, volume, speed,
// item 3) with 10 spares each, and a recording fake of the kit and of the MIDI player.

#include "app/context.h"
#include "data/database_access.h"
#include "data/database_builders.h"
#include "data/database_test_types.h"
#include "platform/audio/midi_synth.h"
#include "platform/sound_files.h"
#include "platform/audio/sound_kit.h"
#include "sound/sound_manager.h"
#include "sound/sound_state.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Joins values into "Name(a,b,...)".
template <typename... Args> std::string Call(const std::string& name, Args... args) {
    std::ostringstream out;
    out << name << "(";
    const char* separator = "";
    ((out << separator << args, separator = ","), ...);
    out << ")";
    return out.str();
}

class FakeSoundKit : public platform::SoundKit {
public:
    // Every override appends here except IsSoundPlaying, GetSoundPositionMs and GetSoundLengthMs,
    // which log nothing.
    std::vector<std::string> calls;
    // Both maps are read with operator[], so asking about an unknown handle adds a false entry;
    // only DeleteAllSounds empties them.
    std::map<int32_t, bool> playing;
    std::map<int32_t, bool> alive;
    // Handles start at 100 and rise by one for each successful load or duplicate and are never
    // reused; failures return -1 without using a number.
    int32_t nextHandle = 100;
    // The rate GetSoundFrequency reports for every handle; the manager records it as the handle's
    // base frequency.
    int32_t frequency = 44100;

    // The recorded calls whose name begins with one of the prefixes.
    std::vector<std::string> Only(std::initializer_list<std::string> names) const {
        std::vector<std::string> kept;
        for (const std::string& call : calls) {
            for (const std::string& name : names) {
                if (call.rfind(name, 0) == 0) {
                    kept.push_back(call);
                }
            }
        }
        return kept;
    }
    // The volumes set on one handle, in order.
    std::vector<int32_t> VolumesOf(int32_t handle) const {
        std::vector<int32_t> volumes;
        // The handle is the last argument, so the suffix ",handle)" picks its calls; parsing from
        // index 15, the length of "SetSoundVolume(", reads the volume, and stoi stops at the
        // comma.
        const std::string suffix = "," + std::to_string(handle) + ")";
        for (const std::string& call : calls) {
            if (call.rfind("SetSoundVolume(", 0) == 0 && call.ends_with(suffix)) {
                volumes.push_back(std::stoi(call.substr(15)));
            }
        }
        return volumes;
    }

    void SetIgnoreSoundLoopInfo(int32_t ignore) override {
        calls.push_back(Call("SetIgnoreSoundLoopInfo", ignore));
    }
    void SetSoundStorageType(int32_t kind) override {
        calls.push_back(Call("SetSoundStorageType", kind));
    }
    int32_t LoadSoundFromMemory(const std::vector<uint8_t>& bytes) override {
        calls.push_back(Call("LoadSoundFromMemory", bytes.size()));
        // Fails for fewer than 4 bytes; any longer content is accepted as a sound.
        if (bytes.size() < 4) {
            return -1; // too short to be a sound
        }
        alive[nextHandle] = true;
        return nextHandle++;
    }
    int32_t DuplicateSound(int32_t handle) override {
        calls.push_back(Call("DuplicateSound", handle));
        // Duplicating a deleted or unknown handle fails with -1.
        if (!alive[handle]) {
            return -1;
        }
        alive[nextHandle] = true;
        return nextHandle++;
    }
    int32_t DeleteSound(int32_t handle) override {
        calls.push_back(Call("DeleteSound", handle));
        // Deleting keeps the handle's keys in both maps with false values, so alive is not empty
        // after single deletes.
        alive[handle] = false;
        playing[handle] = false;
        return 0;
    }
    void DeleteAllSounds() override {
        calls.push_back("DeleteAllSounds()");
        alive.clear();
        playing.clear();
    }
    int32_t GetSoundFrequency(int32_t handle) override {
        calls.push_back(Call("GetSoundFrequency", handle));
        return frequency;
    }
    int32_t IsSoundPlaying(int32_t handle) override {
        if (!alive[handle]) {
            return -1;
        }
        return playing[handle] ? 1 : 0;
    }
    int32_t StartSound(int32_t handle, int32_t type, int32_t fromStart) override {
        calls.push_back(Call("StartSound", handle, type, fromStart));
        // Starting a handle that is not alive leaves it not playing.
        playing[handle] = alive[handle];
        return 0;
    }
    int32_t StopSound(int32_t handle) override {
        calls.push_back(Call("StopSound", handle));
        playing[handle] = false;
        return 0;
    }
    int32_t SetSoundVolume(int32_t volume, int32_t handle) override {
        calls.push_back(Call("SetSoundVolume", volume, handle));
        return 0;
    }
    int32_t SetSoundPan(int32_t pan, int32_t handle) override {
        calls.push_back(Call("SetSoundPan", pan, handle));
        return 0;
    }
    int32_t SetSoundFrequency(int32_t hertz, int32_t handle) override {
        calls.push_back(Call("SetSoundFrequency", hertz, handle));
        return 0;
    }
    int32_t SetSoundPositionMs(int64_t ms, int32_t handle) override {
        calls.push_back(Call("SetSoundPositionMs", ms, handle));
        return 0;
    }
    // What every handle reports as its playing position and length.
    int64_t positionMs = 0;
    int64_t lengthMs = 0;
    int64_t GetSoundPositionMs(int32_t) override { return positionMs; }
    int64_t GetSoundLengthMs(int32_t) override { return lengthMs; }
    int32_t SetSoundLoopPointMs(int64_t ms, int32_t handle) override {
        calls.push_back(Call("SetSoundLoopPointMs", ms, handle));
        return 0;
    }
    int32_t SetSoundLoopPointSamples(int64_t sample, int32_t handle) override {
        calls.push_back(Call("SetSoundLoopPointSamples", sample, handle));
        return 0;
    }
    int32_t SetSoundLoopEndSamples(int64_t sample, int32_t handle) override {
        calls.push_back(Call("SetSoundLoopEndSamples", sample, handle));
        return 0;
    }
    void SelectVolumeCurve(int32_t curve) override {
        calls.push_back(Call("SelectVolumeCurve", curve));
    }
};

// Records the MIDI player's calls as strings in order; AddSong always succeeds, and position and
// length always read 0 without being logged.
class FakeMidi : public platform::MidiSynth {
public:
    std::vector<std::string> calls;
    bool AddSong(int32_t id, const std::vector<uint8_t>& bytes) override {
        calls.push_back(Call("AddSong", id, bytes.size()));
        return true;
    }
    void DeleteSong(int32_t id) override { calls.push_back(Call("DeleteSong", id)); }
    void ClearSongs() override { calls.push_back("ClearSongs()"); }
    void Play(int32_t id, int32_t start, int32_t shift) override {
        calls.push_back(Call("Play", id, start, shift));
    }
    void Stop() override { calls.push_back("Stop()"); }
    void Pause() override { calls.push_back("Pause()"); }
    void Restart() override { calls.push_back("Restart()"); }
    void SetMasterTempo(float factor) override { calls.push_back(Call("SetMasterTempo", factor)); }
    void SetMasterVolume(int32_t volume) override {
        calls.push_back(Call("SetMasterVolume", volume));
    }
    int32_t PositionMs() override { return 0; }
    int32_t LengthMs(int32_t) override { return 0; }
};

// One entry of a sound list: file name, volume, speed, item 3.
struct SoundEntry {
    std::string file;
    int32_t volume = 0;
    int32_t speed = 0;
    int32_t item3 = 0;
};

class SoundTest : public DatabaseTest {
protected:
    FakeSoundKit kit;
    FakeMidi midi;

    void SetUp() override {
        DatabaseTest::SetUp();
        // Each of the three list types gets the layout {2, 1, 1, 1}, matching the text column and
        // three number columns that SetList writes.
        AddType(ctx().SystemDatabase, {1}, 1);
        for (int32_t type = 1; type <= 3; ++type) {
            AddType(ctx().SystemDatabase, {2, 1, 1, 1}, 0);
        }
        // shorts[15] holds the version the fade and mixing tests compare against 210; 220 is the
        // default here.
        ctx().basicSettings.shorts.assign(22, 0);
        ctx().basicSettings.shorts[15] = 220;
        soundState().kit = &kit;
        soundState().midi = &midi;
        std::filesystem::create_directories(DataPath());
    }
    void TearDown() override {
        // Restored before the database teardown so later tests don't reach this test's fakes.
        soundState().kit = &platform::GameMixer();
        soundState().midi = nullptr;
        DatabaseTest::TearDown();
    }

    static std::filesystem::path DataPath() {
        return std::filesystem::path(ctx().shell.ExecutableFolder) / "Data";
    }
    // Overwrites any existing file; only Data/ itself exists, so a file in a subfolder needs its
    // folder created first.
    static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(DataPath() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A sound file of the kit's liking (the fake takes any 4 bytes or more).
    static std::vector<uint8_t> SoundBytes(const std::string& text = "RIFF0000WAVE") {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // The channel's list: the defined entries, then 10 spares; files named in them are written.
    void SetList(int32_t channel, const std::vector<SoundEntry>& entries, bool writeFiles = true) {
        const int32_t type = channel + 1;
        Database& system = ctx().SystemDatabase;
        // Two entries give a data count of 12, spares at ids 2 to 11, while SoundListSizes records
        // only the 2 defined entries.
        SetDataCount(system, type, static_cast<int32_t>(entries.size()) + 10);
        for (size_t id = 0; id < entries.size(); ++id) {
            const SoundEntry& entry = entries[id];
            const auto data = static_cast<int32_t>(id);
            SetDatabaseText(system, type, data, 0, entry.file);
            SetDatabaseNumber(system, type, data, 1, entry.volume);
            SetDatabaseNumber(system, type, data, 2, entry.speed);
            SetDatabaseNumber(system, type, data, 3, entry.item3);
            // Empty names and writeFiles = false leave files unwritten so tests can produce
            // missing-file cases.
            if (writeFiles && !entry.file.empty()) {
                WriteFile(entry.file, SoundBytes());
            }
        }
        ctx().SoundListSizes[static_cast<size_t>(channel)] = static_cast<int32_t>(entries.size());
        // Rebuilds the tables last so they match the new data count.
        soundState().soundManager.InitSoundTables();
    }
    static SoundManager& manager() { return soundState().soundManager; }
    static SavedSoundState& saved() { return savedSoundState(); }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // One UpdateSoundFades call per frame.
            UpdateSoundFades();
        }
    }
};
