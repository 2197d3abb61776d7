#pragma once
// A game folder with a title for the save tests, and save files built around the records' own
// parts: the framing (header, markers, title, version, counts) is written here byte by byte, the
// parts of the map, the state, the variables and the player by their serializers.

#include "../data/temp_folder.h"
#include "app/context.h"
#include "data/archive/file_layer.h"
#include "data/database_files.h"
#include "save/save_manager.h"
#include "save/save_parts.h"
#include "save/save_state.h"
#include "save/variables_part.h"
#include "writer/byte_writer.h"
#include "writer/database_writer.h"
#include "writer/save_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline constexpr const char* SaveTestTitle = "ABC";

// What a fixture file holds after its head.
struct SaveFixtureBody {
    int32_t normalVariable10 = 0;
    // Appended after the replay flag 0, before the end marker: a replay flag of 1 with entries
    // missing, to run out of bytes.
    bool replayCut = false;
    // A whole replay in place of the flag 0: flag 1, count and entries.
    Bytes replay;
    uint8_t endMarker = 0x19;
    bool withEndMarker = true;
    size_t trailingBytes = 0;
};

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ASSERT_TRUE(ConfineFilesToGameFolder(folder.WithSlash()));
        ctx().basicSettings.texts.assign(13, "");
        ctx().basicSettings.texts[0] = SaveTestTitle;
        ctx().appState.GameState = 1;
        // 20 normal variables: the size a fresh store takes from the System database.
        ctx().SystemDatabase.types.resize(24);
        ctx().SystemDatabase.types[14].records.Resize(20);
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        // A load reads the Variable database's definitions anew from the game's files.
        writer::WriteDatabaseFiles(folder.Path() / "Data", VariableDatabaseStem, Database());
        SetFreeSpaceQuery(nullptr);
    }
    void TearDown() override {
        SetFreeSpaceQuery(nullptr);
        ResetFileLayer();
    }

    std::filesystem::path SlotPath(int slot) const {
        char name[32];
        std::snprintf(name, sizeof name, "Save/SaveData%02d.sav", slot);
        return folder.Path() / name;
    }
    std::string CacheNameOf(int slot) const {
        std::string name = (folder.Path() / "save").string();
        char tail[32];
        std::snprintf(tail, sizeof tail, "/savedata%02d.sav", slot);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return name + tail;
    }

    // The bytes the parts' own serializers give for a fresh record holding the variable.
    static Bytes PartsOf(int32_t normalVariable10) {
        SaveRecord record;
        ResetSaveRecordParts(record);
        record.variables.variableGroups[0].resize(11);
        record.variables.variableGroups[0][10] = normalVariable10;
        ctx().randomGenerator.state = 1234;
        ctx().randomGenerator.seeded = true;
        SaveStream stream;
        auto parts = [&](SaveStream& s) {
            WriteGameMapToSave(s, record.map);
            WriteActiveGameStateToSave(s, record.state);
            WriteVariablesToSave(s, record.variables);
            WritePlayerToSave(s, record.player);
        };
        stream.BeginMeasuring();
        parts(stream);
        stream.BeginWriting(stream.position);
        parts(stream);
        return Bytes(stream.buffer.begin(), stream.buffer.begin() + stream.position);
    }

    static Bytes Body(const SaveFixtureBody& body, std::string_view title = SaveTestTitle,
                      int16_t version = 142) {
        Bytes bytes = writer::SaveBodyHead(title, version);
        const Bytes parts = PartsOf(body.normalVariable10);
        bytes.insert(bytes.end(), parts.begin(), parts.end());
        writer::ByteWriter tail;
        tail.UInt16(0);  // pictures
        tail.Byte(0x6F); // database marker
        tail.Int32(0);   // types
        if (!body.replay.empty()) {
            tail.Bytes(body.replay);
        } else if (body.replayCut) {
            tail.Byte(1);
            tail.Int32(5);
        } else {
            tail.Byte(0);
        }
        if (body.withEndMarker) {
            tail.Byte(body.endMarker);
        }
        bytes.insert(bytes.end(), tail.Data().begin(), tail.Data().end());
        bytes.insert(bytes.end(), body.trailingBytes, 0);
        return bytes;
    }

    void PutSave(int slot, const Bytes& body, const writer::SaveFileOptions& options = {}) {
        writer::WriteFileBytes(SlotPath(slot), writer::WriteSaveFileBytes(body, options));
    }

    static bool LoadIntoCache(int slot) { return LoadSaveFileForTest(slot, false, false); }
    static bool LoadSaveFileForTest(int slot, bool game, bool replay);

    static SaveManager& Manager() { return saveState().saveManager; }

    TempFolder folder;
};

#include "save/save_loader.h"

inline bool SaveTest::LoadSaveFileForTest(int slot, bool game, bool replay) {
    return LoadSaveFile(slot, game, replay, "Save/SaveData");
}
