/*
 * Tests how ActiveGameState is written to and read from a save: where the head's fields sit, the
 * size and key layout of a fresh record, and the -3 written for sound ids outside the database's
 * lists. It also covers the layouts of older file versions, the upgrade of text blocks from files
 * up to version 125, underrun on short data, and what loading changes outside the record. The
 * fixture resets the shared context and points its input device at a scripted one. SetSoundLists
 * sizes the system database's lists, which the writer checks sound ids against, so each test calls
 * it before writing. Bytes come from Written and go back through ReadingStream, with a file
 * version where the layout depends on it.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "platform/input/scripted_input_device.h"
#include "save/active_game_state_save.h"
#include "save/save_bytes.h"

#include <array>
#include <gtest/gtest.h>

namespace {

class ActiveGameStateSaveTest : public ::testing::Test {
protected:
    // ctx() is shared between tests, so each test starts from a reset context and then attaches
    // this fixture's device. TearDown detaches the device before it is destroyed with the fixture.
    void SetUp() override {
        ResetContext();
        ctx().inputDevice = &device;
    }
    void TearDown() override { ctx().inputDevice = nullptr; }

    // Gives the system database `types` lists with `entries` records each; these are the bounds
    // that written sound ids are checked against.
    static void SetSoundLists(int32_t types, int32_t entries) {
        Database& system = ctx().SystemDatabase;
        system.types.assign(static_cast<size_t>(types), DatabaseTypeData());
        for (DatabaseTypeData& type : system.types) {
            type.records.Resize(static_cast<size_t>(entries));
        }
    }

    static std::vector<uint8_t> Written(const ActiveGameState& record) {
        return WrittenBytes([&](SaveStream& s) { WriteActiveGameStateToSave(s, record); });
    }

    // Reads a little-endian 32-bit value. The top byte is widened to unsigned before the shift by
    // 24, so that a byte of 0x80 or more does not shift into the sign bit of an int; FE FF FF FF
    // reads as -2.
    static int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    }

    platform::ScriptedInputDevice device;
};

TEST_F(ActiveGameStateSaveTest, SoundsOfTheSpareEntriesOrBeyondAreSavedAsMinus3) {
    struct Case {
        int32_t types;
        int32_t entries;
        int32_t music;
        int32_t saved;
    };
    // With 30 entries, id 19 is written as it is while 20 and 25 become -3. With 5 entries even -1
    // becomes -3, and so does -1 in a database of a single type.
    const Case cases[] = {
        {3, 30, -1, -1}, {3, 30, 19, 19}, {3, 30, 25, -3},
        {3, 30, 20, -3}, {3, 5, -1, -3},  {1, 30, -1, -3},
    };
    for (const Case& c : cases) {
        SetSoundLists(c.types, c.entries);
        ActiveGameState record;
        record.Sound.currentBgmId = c.music;
        record.Sound.currentBgsId = c.music;
        const std::vector<uint8_t> bytes = Written(record);
        // The music id sits at offset 10 and the ambient id at 14.
        EXPECT_EQ(I32At(bytes, 10), c.saved) << c.entries << " " << c.music;
        // The ambient list is type 2, which a database of 1 or 2 types lacks.
        EXPECT_EQ(I32At(bytes, 14), c.types < 3 ? -3 : c.saved) << c.entries << " " << c.music;
    }
}

TEST_F(ActiveGameStateSaveTest, TheHeadHoldsItsFieldsAtTheirOffsets) {
    SetSoundLists(3, 40);
    ActiveGameState record;
    record.ReservedBytes = {7, 8};
    record.time.PlayTimeSeconds = 1234;
    record.time.GameSpeedFactor = 0.5f;
    record.time.FrameSkipMode = 1;
    record.message.ChoiceStartIndex = 3;
    record.screen.ToneNow = {-255, 0, 255};
    record.screen.FlashDuration = 30;
    record.parallax.FogOpacity = 128;
    record.party.MoveDuringEvents = 1;
    record.party.PlayerAddOnGraphic = -2;
    record.message.MessageOpenDelay = 9;
    record.message.ChoiceFrameSwitch = 0;
    record.view.CameraLocked = 1;
    record.screen.TransitionTime = 45;
    record.screen.TransitionFlag = 1;
    record.party.PartyTexts = {"a"};
    // One-byte fields are the reserved bytes at 0 and 1, move during events at 130, the choice
    // frame switch at 161 and the transition flag at 182. The tone at 62 is three 16-bit values,
    // the flash duration at 92 and the add-on graphic at 131 are 16-bit, and the rest are 32-bit.
    const std::vector<uint8_t> bytes = Written(record);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 8);
    EXPECT_EQ(I32At(bytes, 2), 1234);
    EXPECT_EQ(I32At(bytes, 18), 0x3F000000) << "0.5 as an IEEE single";
    EXPECT_EQ(I32At(bytes, 22), 1);
    EXPECT_EQ(I32At(bytes, 58), 3);
    EXPECT_EQ(SaveBytes().I16(-255).I16(0).I16(255).bytes,
              std::vector<uint8_t>(bytes.begin() + 62, bytes.begin() + 68));
    EXPECT_EQ(bytes[92] | bytes[93] << 8, 30);
    EXPECT_EQ(I32At(bytes, 126), 128);
    EXPECT_EQ(bytes[130], 1);
    // The value -2 written in 16 bits reads back as 0xFFFE.
    EXPECT_EQ(bytes[131] | bytes[132] << 8, 0xFFFE);
    EXPECT_EQ(I32At(bytes, 157), 9);
    EXPECT_EQ(bytes[161], 0);
    EXPECT_EQ(I32At(bytes, 162), 1);
    EXPECT_EQ(I32At(bytes, 178), 45);
    EXPECT_EQ(bytes[182], 1);
    // The party texts begin at 183 with a count of 1, followed by the text as SaveBytes().Text
    // writes it.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 183, bytes.begin() + 193),
              SaveBytes().I32(1).Text("a", 4).bytes);
}

TEST_F(ActiveGameStateSaveTest, AFreshRecordTakes818BytesWithTheKeyConfigurationInSavedOrder) {
    SetSoundLists(3, 40);
    const std::vector<uint8_t> bytes = Written(ActiveGameState());
    ASSERT_EQ(bytes.size(), 818u);
    // After the party texts (4), the member add-on list (24) and five values (20).
    const size_t keys = 183 + 4 + 24 + 20;
    // Stored keyboard entries are key numbers plus 100 (144 for key 44 here, 150 for key 50 in the
    // next test). Each is followed by its pad entry, so the first pair is decide: keyboard 144,
    // pad 0x10.
    const std::vector<int32_t> saved = {144, 0x10, 145, 0x20, 146, 0x40};
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(I32At(bytes, keys + 4 * i), saved[i]) << i;
    }
}

// The loaded values are the ones the running game uses: the input sampling and the characters read
// the live state, which loading a save copies over, and keep no copies of their own.
TEST_F(ActiveGameStateSaveTest, ALoadedStateReachesTheInputAndTheCharacters) {
    SetSoundLists(3, 40);
    std::vector<uint8_t> bytes = Written(ActiveGameState());
    // Writes a little-endian 32-bit value over the record's bytes.
    const auto put32 = [&bytes](size_t at, int32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    };
    bytes[130] = 1;  // move during events
    put32(162, 1);   // camera locked
    put32(231, 150); // keyboard decide: key 50
    // The follow spacing is 16 bits at 255, low byte first.
    bytes[255] = 3;  // follow spacing, 16 bits
    bytes[256] = 0;
    SaveStream stream = ReadingStream(bytes);
    ActiveGameState loaded;
    ASSERT_TRUE(ReadActiveGameStateFromSave(stream, loaded, SaveReadTarget::CachedRecord));
    ctx().activeGameState = loaded;

    ResetInputPermissions();
    device.SetKey(50, true);
    UpdateInput();
    EXPECT_EQ(ctx().input.decideHeld, 1) << "the loaded decide key";
    device.SetKey(50, false);
    // Key 44 was decide in the fresh configuration (stored as 144); after the load, only key 50
    // is.
    device.SetKey(44, true);
    UpdateInput();
    EXPECT_EQ(ctx().input.decideHeld, 0) << "Z is no longer decide";
    EXPECT_EQ(loaded.party.MoveDuringEvents, 1);
    EXPECT_EQ(loaded.view.CameraLocked, 1);
    EXPECT_EQ(loaded.party.FollowInterval, 3);
}

TEST_F(ActiveGameStateSaveTest, ReadingBackKeepsThePlayersSpeedAndRestoresTheRest) {
    SetSoundLists(3, 40);
    ActiveGameState saved;
    saved.time.PlayTimeSeconds = 99;
    saved.time.GameSpeedFactor = 0.25f;
    saved.time.FrameSkipMode = 2;
    saved.party.PartyTexts = {"one", "two"};
    saved.party.MemberAddOnGraphics = {1, 2, 3, 4, 5};
    saved.Input.KeyConfigKeyboard = {150, 151, 152};
    saved.Input.KeyConfigPad = {1, 2, 4};
    saved.message.MessagePrefix = "<";
    saved.Sound.bgmFileName = "Theme.ogg";
    saved.Sound.savedBgsVolume = 7;
    saved.Sound.savedBgsSpeed = 8;
    saved.Sound.savedBgsLoopItem = 9;
    saved.Texts345 = {"three", "four", "five"};
    saved.Input.MouseCursorShown = 0;
    saved.party.FollowersActive = 0;
    saved.view.ScreenOffsetY = -40;
    saved.Input.HatSwitch = 0;
    saved.screen.FilterStages[1].startBlur = 250;
    saved.screen.FilterStages[1].blurFramesLeft = 12;
    saved.Text6 = "six";
    saved.fonts.FontSlotNames = {"A", "B", "", "", "E"};
    saved.permissions.KeyPermissions[200] = 1;
    saved.permissions.InputSwitchPermissions[13] = 1;
    saved.permissions.FurtherPermissions[1] = 1;
    saved.Input.TriggerSwitch = 0;
    const std::vector<uint8_t> bytes = Written(saved);

    SaveStream stream = ReadingStream(bytes);
    ActiveGameState read;
    read.party.PartyTexts = {"x", "y", "z"};
    ASSERT_TRUE(ReadActiveGameStateFromSave(stream, read, SaveReadTarget::CachedRecord));
    // The whole write is consumed, so writer and reader agree on every field's size.
    EXPECT_EQ(stream.position, static_cast<int32_t>(bytes.size()));
    // The saved speed of 0.25 and frame skip of 2 are not applied: the reading record keeps 1.0
    // and 0.
    EXPECT_EQ(read.time.GameSpeedFactor, 1.0f);
    EXPECT_EQ(read.time.FrameSkipMode, 0);
    EXPECT_EQ(read.time.PlayTimeSeconds, 99);
    EXPECT_EQ(read.party.PartyTexts, std::vector<std::string>({"one", "two", "z"}))
        << "the stored texts replace the first entries";
    EXPECT_EQ(read.party.MemberAddOnGraphics, saved.party.MemberAddOnGraphics);
    EXPECT_EQ(read.Input.KeyConfigKeyboard, saved.Input.KeyConfigKeyboard);
    EXPECT_EQ(read.Input.KeyConfigPad, saved.Input.KeyConfigPad);
    EXPECT_EQ(read.message.MessagePrefix, "<");
    EXPECT_EQ(read.Sound.bgmFileName, "Theme.ogg");
    EXPECT_EQ(read.Sound.savedBgsVolume, 7);
    EXPECT_EQ(read.Sound.savedBgsSpeed, 8);
    EXPECT_EQ(read.Sound.savedBgsLoopItem, 9);
    EXPECT_EQ(read.Texts345, saved.Texts345);
    EXPECT_EQ(read.party.FollowersActive, 0);
    EXPECT_EQ(read.view.ScreenOffsetY, -40);
    EXPECT_EQ(read.Input.HatSwitch, 0);
    // StickSwitch was never set on `saved`, yet it reads back as 1.
    EXPECT_EQ(read.Input.StickSwitch, 1);
    EXPECT_EQ(read.screen.FilterStages[1].startBlur, 250);
    EXPECT_EQ(read.screen.FilterStages[1].blurFramesLeft, 12);
    EXPECT_EQ(read.Text6, "six");
    EXPECT_EQ(read.fonts.FontSlotNames, saved.fonts.FontSlotNames);
    EXPECT_EQ(read.permissions.KeyPermissions, saved.permissions.KeyPermissions);
    EXPECT_EQ(read.permissions.InputSwitchPermissions, saved.permissions.InputSwitchPermissions);
    EXPECT_EQ(read.permissions.FurtherPermissions, saved.permissions.FurtherPermissions);
    EXPECT_EQ(read.Input.TriggerSwitch, 0);
    // Reading reaches beyond the record: a MouseCursorShown of 0 reaches the scripted device.
    EXPECT_FALSE(device.cursorShown) << "the cursor is hidden as the save says";
    // Texts 3, 5, 4 are stored in that order.
    const std::string order(bytes.begin(), bytes.end());
    EXPECT_LT(order.find("three"), order.find("five"));
    EXPECT_LT(order.find("five"), order.find("four"));
}

TEST_F(ActiveGameStateSaveTest, OldFilesEndEarlyAndKeepTheFieldsTheyLack) {
    SetSoundLists(3, 40);
    ActiveGameState saved;
    saved.view.CameraLocked = 1;
    saved.message.TextShadowOffset = 2;
    saved.message.MouseInWindows = 1;
    const std::vector<uint8_t> current = Written(saved);
    // Every version shares the first 162 bytes; only what follows differs.
    const std::vector<uint8_t> head(current.begin(), current.begin() + 162);
    const auto from = [&](size_t end) {
        return std::vector<uint8_t>(current.begin() + 162, current.begin() + end);
    };
    struct Case {
        int16_t version;
        std::vector<uint8_t> rest;
        size_t length;
        int32_t shadow;
    };
    std::vector<uint8_t> skipped = {0xAA, 0xBB, 0xCC, 0xDD};
    const std::vector<uint8_t> cameraOnly = from(166);
    std::vector<uint8_t> ninetySix = skipped;
    ninetySix.insert(ninetySix.end(), cameraOnly.begin(), cameraOnly.end());
    // Version 97 files end after the 4-byte camera lock at 166. Version 96 has 4 more bytes before
    // it that the reader skips, so the filler never reaches a field. Versions 98 and 99 run on to
    // 174 and include the text shadow offset, so only they replace the -7.
    const Case cases[] = {
        {97, cameraOnly, 166, -7},
        {96, ninetySix, 170, -7},
        {98, from(174), 174, 2},
        {99, from(174), 174, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), c.rest.begin(), c.rest.end());
        ASSERT_EQ(bytes.size(), c.length);
        SaveStream stream = ReadingStream(bytes, c.version);
        ActiveGameState read;
        read.message.TextShadowOffset = -7;
        read.screen.TransitionTime = 33;
        ASSERT_TRUE(ReadActiveGameStateFromSave(stream, read, SaveReadTarget::CachedRecord))
            << c.version;
        EXPECT_EQ(stream.position, static_cast<int32_t>(c.length)) << c.version;
        EXPECT_EQ(read.view.CameraLocked, 1) << c.version;
        EXPECT_EQ(read.message.TextShadowOffset, c.shadow) << c.version;
        // TransitionTime is written at 178, past the end of each of these files, so it keeps its
        // 33.
        EXPECT_EQ(read.screen.TransitionTime, 33) << c.version;
    }
}

// Files up to version 125 wrote the formatting blocks of the panorama and fog files and of texts
// 3 to 5 in the older two-byte form.
TEST_F(ActiveGameStateSaveTest, TextsOfFilesUpTo125GetTheCurrentBlocks) {
    SetSoundLists(3, 40);
    const std::string legacy = "\x01\x02\x0E\x0E\x11\x01"
                               "abc";
    const std::string current = "\x01\x06\x02\x0E\x0E\x11\x01"
                                "abc";
    ActiveGameState saved;
    saved.parallax.PanoramaFile = legacy;
    saved.parallax.FogFile = legacy;
    saved.Texts345 = {legacy, legacy, legacy};
    saved.message.MessagePrefix = legacy;
    const std::vector<uint8_t> written = Written(saved);
    // A version-125 element ends after routeWhileMoving: the 480 bytes of a fresh record from the
    // ruby size on are not in it.
    const std::vector<uint8_t> upTo125(written.begin(), written.end() - 480);
    struct Case {
        int16_t version;
        const std::vector<uint8_t>& bytes;
        bool upgraded;
    };
    // At version 125 the panorama and fog files and texts 3 to 5 come back in the current form. At
    // version 142 they come back exactly as written.
    for (const Case& c : {Case{125, upTo125, true}, Case{142, written, false}}) {
        SCOPED_TRACE(c.version);
        SaveStream stream = ReadingStream(c.bytes, c.version);
        ActiveGameState read;
        ASSERT_TRUE(ReadActiveGameStateFromSave(stream, read, SaveReadTarget::CachedRecord));
        EXPECT_EQ(stream.position, static_cast<int32_t>(c.bytes.size()));
        const std::string& expected = c.upgraded ? current : legacy;
        EXPECT_EQ(read.parallax.PanoramaFile, expected);
        EXPECT_EQ(read.parallax.FogFile, expected);
        EXPECT_EQ(read.Texts345, (std::array<std::string, 3>{expected, expected, expected}));
        EXPECT_EQ(read.message.MessagePrefix, legacy) << "other texts stay as they are";
    }
}

TEST_F(ActiveGameStateSaveTest, ShortDataAndImpossibleListCountsFailWithUnderrun) {
    SetSoundLists(3, 40);
    ActiveGameState saved;
    saved.party.PartyTexts = {"a", "b"};
    const std::vector<uint8_t> whole = Written(saved);
    // Each cut, from an empty stream to one byte short, must fail and set underrun rather than
    // read past the end.
    for (size_t cut :
         {size_t{0}, size_t{20}, size_t{165}, size_t{190}, whole.size() - 300, whole.size() - 1}) {
        SaveStream stream = ReadingStream(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        ActiveGameState read;
        EXPECT_FALSE(ReadActiveGameStateFromSave(stream, read, SaveReadTarget::CachedRecord))
            << cut;
        EXPECT_TRUE(stream.underrun) << cut;
    }
    // The party-text count at 183 is replaced by 50,000,000 with no data after it.
    std::vector<uint8_t> hugeList(whole.begin(), whole.begin() + 183);
    const std::vector<uint8_t> count = SaveBytes().I32(50000000).bytes;
    hugeList.insert(hugeList.end(), count.begin(), count.end());
    SaveStream stream = ReadingStream(hugeList);
    ActiveGameState read;
    EXPECT_FALSE(ReadActiveGameStateFromSave(stream, read, SaveReadTarget::CachedRecord));
    EXPECT_TRUE(stream.underrun);
    // The rejected count leaves the position at its own offset.
    EXPECT_EQ(stream.position, 183);
}

// The language of the runtime's messages follows the one a save was played in; -1 (never set) and
// a file too old to hold the value leave it as it is.
TEST_F(ActiveGameStateSaveTest, AStoredLanguageBecomesTheMessageLanguage) {
    SetSoundLists(3, 40);
    ActiveGameState marked;
    marked.StoredLanguage = 0x5A5A5A5A;
    const std::vector<uint8_t> whole = Written(marked);
    size_t at = 0;
    // The writer's offset for StoredLanguage is found by scanning for the marker byte by byte, so
    // the cases can overwrite the value without a fixed offset.
    while (at + 4 <= whole.size() && I32At(whole, at) != 0x5A5A5A5A) {
        ++at;
    }
    ASSERT_LT(at + 4, whole.size()) << "the stored language is in the state part";
    struct Case {
        int32_t stored;
        int16_t version;
        int32_t before;
        int32_t after;
    };
    // At version 142, a stored 0 or below becomes 0 and 1 or above becomes 1, while -1 leaves
    // UiLanguage as it was. At version 138 the value is applied, and at 137 it is not.
    const Case cases[] = {
        {0, 142, 1, 0},  {-5, 142, 1, 0}, {1, 142, 0, 1}, {7, 142, 0, 1},
        {-1, 142, 0, 0}, {-1, 142, 1, 1}, {1, 138, 0, 1}, {0, 137, 1, 1},
    };
    // UiLanguage is a global, so it is kept here and restored after the cases.
    const int32_t kept = UiLanguage;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = whole;
        const std::vector<uint8_t> value = SaveBytes().I32(c.stored).bytes;
        std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        SaveStream stream = ReadingStream(bytes, c.version);
        UiLanguage = c.before;
        ActiveGameState read;
        // Only UiLanguage is checked, not the result of the read.
        ReadActiveGameStateFromSave(stream, read, SaveReadTarget::CachedRecord);
        EXPECT_EQ(UiLanguage, c.after) << c.stored << " at version " << c.version;
    }
    UiLanguage = kept;
}

} // namespace
