#pragma once
// A game folder with a title for the save tests, and save files built around the records' own
// parts: the framing (header, markers, title, version, counts) is written here byte by byte, the
// parts of the map, the state, the variables and the player by their serializers.

#include "../data/temp_folder.h"
#include "app/context.h"
#include "data/archive/file_layer.h"
#include "data/database_files.h"
#include "save/save_bytes.h"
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
    SaveTest() = default;
    explicit SaveTest(const std::string& folderPrefix) : folder(folderPrefix) {}

    void SetUp() override {
        ResetContext();
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ASSERT_TRUE(ConfineFilesToGameFolder(folder.WithSlash()));
        ctx().basicSettings.texts.assign(13, "");
        ctx().basicSettings.texts[0] = SaveTestTitle;
        ctx().appState.GameState = 1;
        ctx().basicSettings.settingBytes[7] = 3; // characters of 3 patterns
        ctx().basicSettings.shorts[15] = 230;    // data format: the choice frame has margins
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

    // The map, state, variable and player parts of a fresh record whose normal variable 10 holds
    // the value, spelled out field by field in the game's setting (32-pixel tiles, a 640 x 480
    // screen at scale 1, data format 230, frame skip 0, sound lists of one entry, 3-pattern chips,
    // random state 1234).
    static Bytes PartsOf(int32_t normalVariable10) {
        SaveBytes bytes;
        bytes.Append(FreshMapPart())
            .Append(FreshStatePart())
            .Append(VariablePart(normalVariable10))
            .Append(FreshPlayerPart());
        return bytes.bytes;
    }

    // A fresh map: no map, camera 0, the default 20 x 15 layers of empty tiles (100000), no
    // names, attributes or events, zoom at 100 percent, no reserved values.
    static SaveBytes FreshMapPart() {
        SaveBytes bytes;
        bytes.I32(-1).I32(0).I32(0).I32(20).I32(15);
        bytes.Repeat(3 * 20 * 15, [](SaveBytes& b) { b.I32(100000); });
        bytes.Text("", 4).Repeat(31, [](SaveBytes& b) { b.Text("", 4); });
        bytes.I32(0).I32(0);
        for (int32_t zoom : {0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 100}) {
            bytes.I32(zoom);
        }
        return bytes.I32(0);
    }

    // A fresh active game state with its defaults; 818 bytes.
    static SaveBytes FreshStatePart() {
        SaveBytes b;
        auto i32s = [&b](std::initializer_list<int64_t> values) {
            for (int64_t value : values) {
                b.I32(value);
            }
        };
        auto shortText = [&b] { b.Text("", 2); };
        b.U8(0).U8(0).I32(0).I32(0);
        b.I32(-3).I32(-3); // no music: lists without their spare entries save every number as -3
        b.F32(1.0f).I32(0);
        i32s({0, -1, -1, -1, -1, -1, -1, -1, 0});
        b.Repeat(9, [](SaveBytes& s) { s.I16(0); }).I16(-1).I16(-1);
        b.I16(0).I16(0).I16(0).I16(-1).I16(-1);
        i32s({22, -1, 0, 0, -1, 0, 0, 0, 255});
        b.U8(0).I16(0).I32(16).I32(5);
        b.I16(320).I16(137).I16(150).I16(400); // tile 32 x 10, x 4.3, x 4.7, x 12.5
        i32s({120, 1000000, 1});
        b.U8(1);
        i32s({0, 0, 0, -1, 20});
        b.U8(0);
        b.I32(0);                                            // party texts
        b.I32(5).Repeat(5, [](SaveBytes& s) { s.I32(-1); }); // member add-on graphics
        i32s({0, 0, 0, 0, 0, 144, 0x10, 145, 0x20, 146, 0x40});
        b.I16(2);
        shortText();
        shortText();
        i32s({0, 100, 100, 100});
        shortText();
        i32s({0, 0, 0});
        shortText();
        i32s({0, 0, 0});
        shortText();
        shortText();
        b.U8(1).U8(1);
        shortText();
        shortText();
        shortText();
        i32s({0, 1, 0, 10, 0, 0, 5, 0, 0, 100, 100, 0, 0});
        b.U8(1).U8(1);
        b.Repeat(4 + 12 + 12, [](SaveBytes& s) { s.I32(0); });
        i32s({0, 14, 14, -1}); // choice offsets 14 / window scale for data format 230
        b.Text("", 4);
        b.I32(5).Repeat(5, [](SaveBytes& s) { s.Text("", 4); });
        b.Repeat(14 + 256 + 2, [](SaveBytes& s) { s.U8(1); });
        return b.I32(1);
    }

    // The random state, no map self variables, ten groups: 11 normal variables and one spare
    // variable in each spare group (the System database's types 15 to 23 hold the one record of
    // a constructed type), no string variables, and the self variables of the one common event
    // of a game without common events: 100 numbers and 5 texts.
    static SaveBytes VariablePart(int32_t normalVariable10) {
        SaveBytes bytes;
        bytes.I32(1234).I32(0).I32(10).I32(11);
        bytes.Repeat(10, [](SaveBytes& b) { b.I32(0); }).I32(normalVariable10);
        bytes.Repeat(9, [](SaveBytes& b) { b.I32(1).I32(0); });
        bytes.I32(0);
        bytes.I32(1).U8(100).Repeat(100, [](SaveBytes& b) { b.I32(0); });
        return bytes.I32(1).U8(5).Repeat(5, [](SaveBytes& b) { b.Text("", 4); });
    }

    // A fresh character with the given reference: on cell 0, 0, facing down, no graphic, default
    // routes, speed 3, frequency 6, animation speed 2, standing pattern 1.
    static SaveBytes FreshCharacter(int32_t characterId, uint8_t passThrough) {
        SaveBytes b;
        b.I32(characterId).I32(0).I32(0).I32(0).U8(0).I32(-1).Text("", 2);
        b.I16(255).I16(0).I16(2).I16(1);
        b.U8(0).U8(passThrough);
        for (int route = 0; route < 2; ++route) {
            // Options 1, 2, 3, 0, 4, 5 of the defaults 0, 3, 3, 3, 3, 2; no commands.
            b.U8(3).U8(3).U8(3).U8(0).U8(3).U8(2).I32(0);
        }
        b.I16(0).I16(3).I16(6).I16(2).I16(0).I16(0);
        b.U8(0).U8(0).U8(0).I32(0);
        b.U8(1).U8(0);
        b.Repeat(4, [](SaveBytes& s) { s.I32(0); }); // blink
        b.I32(1);                                    // step size
        b.Repeat(3, [](SaveBytes& s) { s.I32(0); }); // opacity shift
        b.I16(0).I32(0).U8(0).I32(0).I32(0).I32(0);
        return b.I16(1).I16(2);
    }

    // The player and its five members (who pass through), no follow or slide history.
    static SaveBytes FreshPlayerPart() {
        SaveBytes bytes;
        bytes.Append(FreshCharacter(-2, 0)).I32(5);
        for (int32_t member = 0; member < 5; ++member) {
            bytes.Append(FreshCharacter(-3 - member, 1));
        }
        return bytes.U8(0).U8(0).I32(0).I32(0);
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
