/*
 * Tests the picture records of a save through WritePictureToSave, ReadPictureFromSave and
 * ReadPictureListFromSave. A list is a 16-bit count followed by records. A record is a fixed head
 * (number, flag bytes, a 16-bit anchor and a name with a two-byte length) followed by int32
 * fields, and which of those fields are present depends on the stream's format version.
 * SaveReadTarget::CachedRecord only fills the record. SaveReadTarget::LiveGame also loads images,
 * builds text renderers from the live game state and brings back filter images. The byte builders
 * below spell out records by hand so that offsets and version gates can be checked against what
 * the writer emits.
 */
#include "../picture/picture_list_fixture.h"
#include "picture/picture_list.h"
#include "picture/picture_state.h"
#include "picture/picture_text.h"
#include "platform/renderer_fixture.h"
#include "save/picture_save.h"
#include "save/save_bytes.h"
#include "shell/shell_state.h"
#include "text/text_renderer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every saved field of the record at its own value; the expected bytes below spell the same
// values out in the record's field order.
Picture Populated() {
    Picture p;
    p.number = 42;
    p.erasing = true;
    p.erased = false;
    p.anchor = 4;
    p.isText = false;
    p.isWindow = false;
    p.fileName = "Pic/A.png";
    // Fractional positions, zooms and corners are written truncated toward zero: 10.75 becomes 10,
    // -3.5 becomes -3, 99.9 becomes 99 and -8.9 becomes -8.
    p.x = 10.75;
    p.y = -3.5;
    p.divisionsX = 2;
    p.divisionsY = 3;
    p.pattern = 5;
    p.opacity = 200;
    p.blendMode = 1;
    p.remainingFrames = 7;
    p.durationFrames = 9;
    p.zoomX = 150.5;
    p.zoomY = 99.9;
    p.angle = 450;
    p.colorR = 11, p.colorG = 12, p.colorB = 13;
    p.fromColorR = 14, p.fromColorG = 15, p.fromColorB = 16;
    p.tint = 101, p.fromTint = 102, p.tintRemaining = 103, p.tintFrames = 104;
    p.shiftX = 111, p.shiftY = 112, p.fromShiftX = 113, p.fromShiftY = 114;
    p.shiftRemaining = 115, p.shiftFrames = 116;
    p.zoomCenterX = 121, p.fromZoomCenterX = 122, p.zoomCenterY = 123, p.fromZoomCenterY = 124;
    p.centerZoomRemaining = 125, p.centerZoomFrames = 126, p.centerZoom = 127;
    p.fromCenterZoom = 128;
    p.followsMap = true;
    p.tiled = true;
    p.byCorners = true;
    p.cornerX = {1.9, 2.0, 3.0, 4.0};
    p.cornerY = {5.0, 6.0, 7.0, -8.9};
    p.cycleColor = 131, p.cyclePeriod = 132, p.cycleCounter = 133, p.cycleMode = 134;
    p.breathX = 141, p.breathY = 142, p.breathPhase = 143, p.breathPeriod = 144;
    p.breathPause = 145;
    p.animFirstPattern = 151, p.animLastPattern = 152, p.animCountdown = 153;
    p.animInterval = 154, p.animMode = 155, p.animPattern = 156;
    // Only the last three elements of shownAt and movedAt reach the bytes, so the leading 9 is
    // dropped.
    p.shownAt = {9, 161, 162, 163};
    p.movedAt = {9, 164, 165, 166};
    p.shapeKind = 2, p.shapeVariant = 3, p.shapeFilled = 0;
    p.axisShiftX = 171, p.fromAxisShiftX = 172, p.axisShiftY = 173, p.fromAxisShiftY = 174;
    p.axisShiftFrames = 175, p.axisShiftRemaining = 176;
    p.extraZoomX = 181, p.fromExtraZoomX = 182, p.extraZoomY = 183, p.fromExtraZoomY = 184;
    p.extraZoomFrames = 185, p.extraZoomRemaining = 186;
    p.extraAngle = 191, p.fromExtraAngle = 192, p.extraAngleFrames = 193;
    p.extraAngleRemaining = 194;
    p.pixelFilter = 1;
    p.extraOpacity = 201, p.fromExtraOpacity = 202, p.extraOpacityFrames = 203;
    p.extraOpacityRemaining = 204;
    p.moviePosition = 211, p.moviePlaying = 1, p.movieLoops = 212, p.movieVolume = 213;
    p.movieSpeed = 214;
    // Two filters, one with five values and one with one, are written as a filter count followed
    // by each filter's length and values.
    p.filters = {{1, 2, 3, 4, 5}, {6}};
    p.maskMode = 1;
    p.captureKind = 0;
    p.hasCutOut = 1, p.cutX = 221, p.cutWidth = 222, p.cutY = 223, p.cutHeight = 224;
    return p;
}

// The record of Populated() as a runtime of the given format version writes it, field by field.
SaveBytes PopulatedRecord(int version, const std::string& text = "Pic/A.png") {
    SaveBytes b;
    // The head holds the number, erasing, erased, the 16-bit anchor, isText and isWindow, then the
    // name with a two-byte length that counts a trailing zero. This puts isText at byte 8 and
    // isWindow at byte 9.
    b.I32(42).U8(1).U8(0).I16(4).U8(0).U8(0).Text(text, 2);
    b.I32(10).I32(-3).I32(2).I32(3);
    b.I32(5).I32(200).I32(1).I32(7).I32(9).I32(150).I32(99).I32(450);
    b.I32(11).I32(12).I32(13).I32(14).I32(15).I32(16);
    // Version 105 adds the tint, shift and center-zoom fields. A version 104 stream reads none of
    // them and keeps a new picture's values.
    if (version >= 105) {
        b.I32(101).I32(102).I32(103).I32(104);
        b.I32(111).I32(112).I32(113).I32(114).I32(115).I32(116);
        b.I32(121).I32(122).I32(123).I32(124).I32(125).I32(126).I32(127).I32(128);
    }
    if (version >= 107) {
        b.U8(1);
    }
    if (version >= 114) {
        b.U8(1).U8(1);
        b.I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(7).I32(-8);
    }
    if (version >= 115) {
        b.I32(131).I32(132).I32(133).I32(134);
    }
    if (version >= 116) {
        b.I32(141).I32(142).I32(143).I32(144).I32(145);
    }
    if (version >= 117) {
        b.I32(151).I32(152).I32(153).I32(154).I32(155).I32(156);
    }
    // The shownAt and movedAt tails came in with version 115 but are written after the 116 and 117
    // blocks, so the gates here do not run in ascending order.
    if (version >= 115) {
        b.I32(161).I32(162).I32(163).I32(164).I32(165).I32(166);
    }
    if (version >= 118) {
        b.I32(2).I32(3).I32(0);
    }
    if (version >= 129) {
        b.I32(171).I32(172).I32(173).I32(174).I32(175).I32(176);
        b.I32(181).I32(182).I32(183).I32(184).I32(185).I32(186);
        b.I32(191).I32(192).I32(193).I32(194);
        b.I32(1);
        b.I32(201).I32(202).I32(203).I32(204);
    }
    if (version >= 135) {
        b.I32(211).I32(1).I32(212).I32(213).I32(214);
    }
    if (version >= 137) {
        // Filter count 2, then length 5 with its values and length 1 with its value. The next line
        // is maskMode and captureKind, and the line after it is the cut-out flag followed by cutX,
        // cutWidth, cutY and cutHeight.
        b.I32(2).I32(5).I32(1).I32(2).I32(3).I32(4).I32(5).I32(1).I32(6);
        b.I32(1).I32(0);
        b.I32(1).I32(221).I32(222).I32(223).I32(224);
    }
    return b;
}

SaveBytes ListOf(const std::vector<SaveBytes>& records) {
    SaveBytes b;
    b.I16(static_cast<int32_t>(records.size()));
    for (const SaveBytes& record : records) {
        b.Append(record);
    }
    return b;
}

// A plain image record of the current version with the given number, erased byte, file name and
// capture kind; every later field at a new picture's value.
SaveBytes PlainRecord(int32_t number, bool erased, const std::string& name,
                      int32_t captureKind = 0) {
    SaveBytes b;
    // Erasing, anchor, isText and isWindow stay zero; only the erased byte and the name vary.
    b.I32(number).U8(0).U8(erased ? 1 : 0).I16(0).U8(0).U8(0).Text(name, 2);
    b.I32(0).I32(0).I32(1).I32(1);
    b.I32(1).I32(255).I32(0).I32(0).I32(0).I32(100).I32(100).I32(0);
    b.Repeat(6, [](SaveBytes& s) { s.I32(0); });
    // Tint and fromTint hold a new picture's nonzero value, followed by the two zero tint timers.
    b.I32(6579300).I32(6579300).I32(0).I32(0);
    b.Repeat(6, [](SaveBytes& s) { s.I32(0); });
    b.Repeat(6, [](SaveBytes& s) { s.I32(0); }).I32(100).I32(100);
    b.U8(0).U8(0).U8(0).Repeat(8, [](SaveBytes& s) { s.I32(0); });
    b.Repeat(4 + 5 + 6, [](SaveBytes& s) { s.I32(0); });
    // The shownAt and movedAt tails at -1, then shape kind and variant at -1 with filled at 1, as
    // a new picture has them.
    b.Repeat(6, [](SaveBytes& s) { s.I32(-1); });
    b.I32(-1).I32(-1).I32(1);
    b.Repeat(6, [](SaveBytes& s) { s.I32(0); });
    b.I32(100).I32(100).I32(100).I32(100).I32(0).I32(0);
    b.Repeat(4 + 1 + 4, [](SaveBytes& s) { s.I32(0); });
    b.I32(-1).I32(-1).I32(0).I32(0).I32(0);
    // No filters and mask mode 0, then the capture kind. The screenshot case below sets it to 2
    // and reads the picture back as erased.
    b.I32(0).I32(0).I32(captureKind);
    b.Repeat(5, [](SaveBytes& s) { s.I32(0); });
    return b;
}

// The size the text floor's renderer measures for a text at the given typing speed.
std::pair<int32_t, int32_t> MeasuredSize(const std::string& text, double typingSpeed) {
    TextRenderer renderer;
    renderer.text = text;
    renderer.typingSpeed = typingSpeed;
    std::pair<int32_t, int32_t> size;
    // MeasureText writes the width into first and the height into second.
    MeasureText(renderer, size.first, size.second);
    return size;
}

class PictureSaveTest : public ::testing::Test {
protected:
    void SetUp() override { ResetContext(); }
};

TEST_F(PictureSaveTest, RecordIsWrittenFieldByFieldWithPositionsTruncated) {
    const Picture picture = Populated();
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WritePictureToSave(s, picture); }),
              PopulatedRecord(CurrentSaveFormatVersion).bytes);
}

// For each version the record must be consumed exactly to its end. Fields that the version lacks
// keep a fresh Picture's value, which is 100 for centerZoom and -1 for shapeKind.
TEST_F(PictureSaveTest, EachVersionReadsOnlyTheFieldsItHas) {
    const Picture fresh;
    for (int version :
         {104, 105, 107, 114, 115, 116, 117, 118, 128, 129, 134, 135, 136, 137, 142}) {
        SCOPED_TRACE(version);
        SaveStream stream = ReadingStream(PopulatedRecord(version).bytes, version);
        Picture p;
        ASSERT_TRUE(ReadPictureFromSave(stream, p, SaveReadTarget::CachedRecord));
        EXPECT_EQ(stream.position, stream.size) << "the record must be read to its end";
        EXPECT_EQ(p.number, 42);
        EXPECT_EQ(p.fileName, "Pic/A.png");
        EXPECT_EQ(p.x, 10.0);
        EXPECT_EQ(p.y, -3.0);
        EXPECT_EQ(p.zoomX, 150.0);
        EXPECT_EQ(p.fromColorB, 16);
        EXPECT_EQ(p.tint, version >= 105 ? 101 : fresh.tint);
        EXPECT_EQ(p.centerZoom, version >= 105 ? 127 : 100);
        EXPECT_EQ(p.followsMap, version >= 107);
        EXPECT_EQ(p.cornerY[3], version >= 114 ? -8.0 : 0.0);
        EXPECT_EQ(p.cycleMode, version >= 115 ? 134 : 0);
        EXPECT_EQ(p.breathPause, version >= 116 ? 145 : 0);
        EXPECT_EQ(p.animPattern, version >= 117 ? 156 : 0);
        // The unstored first element of movedAt comes back as -1.
        EXPECT_EQ(p.movedAt,
                  version >= 115 ? PictureCommandPlace({-1, 164, 165, 166}) : fresh.movedAt);
        EXPECT_EQ(p.shapeKind, version >= 118 ? 2 : -1);
        EXPECT_EQ(p.extraOpacityRemaining, version >= 129 ? 204 : 0);
        EXPECT_EQ(p.movieSpeed, version >= 135 ? 214 : 0);
        // movieRestorePending is not among the written fields, yet it reads as 1 once the version
        // 135 movie block is present.
        EXPECT_EQ(p.movieRestorePending, version >= 135 ? 1 : 0);
        EXPECT_EQ(p.filters.size(), version >= 137 ? 2u : 0u);
        EXPECT_EQ(p.cutHeight, version >= 137 ? 224 : 0);
        // fromAnchor also takes the anchor 4, but only from version 137 on.
        EXPECT_EQ(p.fromAnchor, version >= 137 ? 4 : 0);
        // Reading into a record loads nothing.
        EXPECT_TRUE(p.notLoaded);
        EXPECT_EQ(p.image, 0);
    }
}

TEST_F(PictureSaveTest, TruncationAnywhereInTheListIsAnUnderrun) {
    const SaveBytes whole =
        ListOf({PopulatedRecord(CurrentSaveFormatVersion), PlainRecord(50, false, "B.png")});
    {
        SaveStream stream = ReadingStream(whole.bytes);
        PictureList list;
        ASSERT_TRUE(ReadPictureListFromSave(stream, list, SaveReadTarget::CachedRecord));
        ASSERT_FALSE(stream.underrun);
        EXPECT_EQ(stream.position, stream.size);
        ASSERT_EQ(list.pictures.size(), 2u);
        EXPECT_EQ(list.pictures[1].number, 50);
    }
    // Every prefix of the two-record list, from empty to one byte short, must fail with underrun,
    // including cuts inside the trailing fields of the second record.
    for (size_t cut = 0; cut < whole.bytes.size(); ++cut) {
        const std::vector<uint8_t> part(whole.bytes.begin(),
                                        whole.bytes.begin() + static_cast<ptrdiff_t>(cut));
        SaveStream stream = ReadingStream(part);
        PictureList list;
        EXPECT_FALSE(ReadPictureListFromSave(stream, list, SaveReadTarget::CachedRecord))
            << "cut at " << cut;
        EXPECT_TRUE(stream.underrun) << "cut at " << cut;
    }
}

TEST_F(PictureSaveTest, CountsTheBytesCannotHoldAreRefusedBeforeTheListGrows) {
    // A count of 1,000 with one record's bytes; then a filter count of a billion.
    SaveBytes many;
    // A count of 1000 cannot fit in the bytes that remain, so the reader refuses it with underrun
    // and adds no pictures.
    many.I16(1000).Append(PlainRecord(1, false, "A.png"));
    SaveStream stream = ReadingStream(many.bytes);
    PictureList list;
    EXPECT_FALSE(ReadPictureListFromSave(stream, list, SaveReadTarget::CachedRecord));
    EXPECT_TRUE(stream.underrun);
    EXPECT_TRUE(list.pictures.empty());

    // Bytes of version 136 read as version 137 put the appended billion where the filter count is
    // expected, so the reader refuses it as too large for the bytes left.
    SaveBytes filters = PopulatedRecord(136);
    filters.I32(1000000000).I32(0);
    SaveStream filterStream = ReadingStream(filters.bytes, 137);
    Picture p;
    EXPECT_FALSE(ReadPictureFromSave(filterStream, p, SaveReadTarget::CachedRecord));
    EXPECT_TRUE(filterStream.underrun);
}

TEST_F(PictureSaveTest, NegativeCountLeavesTheListAsItWas) {
    PictureList list;
    list.pictures.resize(2);
    list.pictures[0].number = 3;
    SaveBytes bytes;
    // Unlike a count that is too large, -1 is refused without an underrun, and the two existing
    // pictures stay as they were.
    bytes.I16(-1).Append(PlainRecord(1, false, "A.png"));
    SaveStream stream = ReadingStream(bytes.bytes);
    EXPECT_FALSE(ReadPictureListFromSave(stream, list, SaveReadTarget::CachedRecord));
    EXPECT_FALSE(stream.underrun);
    ASSERT_EQ(list.pictures.size(), 2u);
    EXPECT_EQ(list.pictures[0].number, 3);
}

TEST_F(PictureSaveTest, SavedErasedPicturesGoAndCapturesAndNamelessPicturesEnd) {
    // The erased one waited for a queued command when saved; the queue is not stored.
    Picture erased;
    erased.number = 2;
    erased.fileName = "B.png";
    erased.erased = true;
    erased.delayedCommands = {{5, 0}};
    erased.delayedTexts = {{"C.png"}};
    PictureList saved;
    saved.pictures.resize(3);
    saved.pictures[0].number = 1;
    saved.pictures[0].fileName = "A.png";
    saved.pictures[1] = erased;
    saved.pictures[2].number = 3;
    saved.pictures[2].fileName = "D.png";
    // Writes the list by hand: a 16-bit count of 3, then each record as WritePictureToSave emits
    // it.
    const std::vector<uint8_t> bytes = WrittenBytes([&](SaveStream& s) {
        s.PutU16(3);
        for (const Picture& p : saved.pictures) {
            WritePictureToSave(s, p);
        }
    });
    SaveStream stream = ReadingStream(bytes);
    PictureList list;
    ASSERT_TRUE(ReadPictureListFromSave(stream, list, SaveReadTarget::CachedRecord));
    // The erased picture is dropped on reading, so number 3 moves to index 1, and FindPictureIndex
    // finds it there.
    ASSERT_EQ(list.pictures.size(), 2u);
    EXPECT_EQ(list.pictures[0].number, 1);
    EXPECT_EQ(list.pictures[1].number, 3);
    EXPECT_TRUE(list.pictures[1].delayedCommands.empty());
    EXPECT_EQ(FindPictureIndex(list, 3), 1);

    // A full-screen capture and a picture without a file end at once but wait for the update.
    SaveStream ended = ReadingStream(
        ListOf({PlainRecord(5, false, "<SCREENSHOT>", 2), PlainRecord(6, false, "")}).bytes);
    PictureList endedList;
    ASSERT_TRUE(ReadPictureListFromSave(ended, endedList, SaveReadTarget::CachedRecord));
    ASSERT_EQ(endedList.pictures.size(), 2u);
    EXPECT_TRUE(endedList.pictures[0].erased);
    EXPECT_TRUE(endedList.pictures[1].erased);
}

TEST_F(PictureSaveTest, TextPicturesTakeTheTextAndOldBlocksAreUpgraded) {
    // The context's message text speed becomes the typing speed of a text picture read for the
    // live game.
    ctx().activeGameState.message.TextSpeed = 77;
    // Version 124 wrote the two-byte form of the edge block; 125 the current three-byte one.
    const std::string legacy = std::string("A\x01\x05") + "B";
    const std::string current = std::string("A\x01\x02\x05") + "B";
    struct Case {
        int version;
        std::string stored;
    };
    for (const Case& c : {Case{124, legacy}, Case{125, current}, Case{142, current}}) {
        SCOPED_TRACE(c.version);
        // The stored text takes the place of the file name. The offsets after it shift with its
        // length, which works because the reader takes the fields in sequence.
        SaveBytes record = PopulatedRecord(c.version, c.stored);
        record.bytes[8] = 1; // isText
        SaveStream stream = ReadingStream(record.bytes, static_cast<int16_t>(c.version));
        Picture p;
        ASSERT_TRUE(ReadPictureFromSave(stream, p, SaveReadTarget::LiveGame));
        // Text saved by version 124 is turned into the current form, while 125 and 142 keep theirs
        // unchanged.
        EXPECT_EQ(PictureTextOf(p.textRenderer), current);
        EXPECT_FALSE(p.erased) << "a text picture has no file name and stays";
        EXPECT_FALSE(p.notLoaded);
        ASSERT_NE(p.textRenderer.get(), nullptr);
        EXPECT_EQ(p.textRenderer.get()->typingSpeed, 77.0);
        // The picture takes the size of its text as the renderer measures it, below the cut-out
        // of version 137 (224 high).
        const auto [width, height] = MeasuredSize(current, 77);
        ASSERT_GT(width, 0);
        EXPECT_EQ(p.width, width);
        EXPECT_EQ(p.fromWidth, width);
        EXPECT_EQ(p.fromHeight, height);
    }
    // The writer stores the renderer's text in place of the file name.
    Picture text;
    text.isText = true;
    text.fileName = "ignored";
    SetPictureText(text.textRenderer, "Hi");
    const std::vector<uint8_t> bytes =
        WrittenBytes([&](SaveStream& s) { WritePictureToSave(s, text); });
    // Bytes 8 to 14 hold isText 1, isWindow 0, the two-byte length 3 (two characters plus the
    // zero) and then the text. The fileName value does not appear.
    const std::vector<uint8_t> head(bytes.begin() + 8, bytes.begin() + 15);
    EXPECT_EQ(head, (std::vector<uint8_t>{1, 0, 3, 0, 'H', 'i', 0}));
}

TEST_F(PictureSaveTest, LegacyCodePageNamesAndTextsAreConverted) {
    shellState().TextCodeIndex = 1; // code page 932
    const std::string katakanaTe = "\x83\x65";
    for (bool isText : {false, true}) {
        SaveBytes record = PopulatedRecord(CurrentSaveFormatVersion, katakanaTe);
        record.bytes[8] = isText ? 1 : 0;
        SaveStream stream = ReadingStream(record.bytes);
        // With textsAreUtf8 off, the reader converts the stored string from the selected code page
        // to UTF-8, whether it lands in fileName or in a text picture's renderer.
        stream.textsAreUtf8 = false;
        Picture p;
        ASSERT_TRUE(ReadPictureFromSave(stream, p, SaveReadTarget::CachedRecord));
        EXPECT_EQ(isText ? PictureTextOf(p.textRenderer) : p.fileName, "\xE3\x83\x86");
    }
}

// Reuses PictureListTest so that its WriteImage and TakeReport helpers are available here.
class PictureSaveImageTest : public PictureListTest {};

TEST_F(PictureSaveImageTest, LoadedPicturesGetTheirImagesAgain) {
    // 8 × 6 pixels cut 2 × 3: cells of 4 × 2.
    WriteImage("Cells.png", 8, 6, [](int, int) { return Pixel{10, 20, 30, 255}; });
    WriteImage("Frame.png", 9, 9, [](int, int) { return Pixel{1, 2, 3, 255}; });
    SaveBytes image = PlainRecord(1, false, "Cells.png");
    image.bytes[30] = 2; // divisionsX (after the 9-byte text "Cells.png" and x, y)
    image.bytes[34] = 3; // divisionsY
    SaveBytes window = PlainRecord(2, false, "Frame.png");
    window.bytes[9] = 1; // isWindow
    // A window keeps 120 and 40 as its divisions instead of cutting its 9 × 9 image into cells.
    window.bytes[30] = 120;
    window.bytes[34] = 40;
    SaveBytes shape = PlainRecord(3, false, "<BOX>");
    // Byte 9 is isWindow for this record too, because the name only starts after the fixed head.
    shape.bytes[9] = 1;
    const SaveBytes list = ListOf({image, window, shape, PlainRecord(4, false, "Missing.png")});

    PictureList records;
    SaveStream recordStream = ReadingStream(list.bytes);
    // Reading as records leaves every picture unloaded, even those whose files exist.
    ASSERT_TRUE(ReadPictureListFromSave(recordStream, records, SaveReadTarget::CachedRecord));
    for (const Picture& p : records.pictures) {
        EXPECT_TRUE(p.notLoaded);
        EXPECT_EQ(p.image, 0);
    }

    PictureList live;
    SaveStream stream = ReadingStream(list.bytes);
    ASSERT_TRUE(ReadPictureListFromSave(stream, live, SaveReadTarget::LiveGame));
    ASSERT_FALSE(stream.underrun);
    ASSERT_EQ(live.pictures.size(), 4u);
    const Picture& cells = live.pictures[0];
    EXPECT_FALSE(cells.notLoaded);
    EXPECT_GT(cells.image, 0);
    EXPECT_EQ(cells.fromWidth, 4);
    EXPECT_EQ(cells.fromHeight, 2);
    // The 2 × 3 divisions of the 8 × 6 image give 6 cells.
    EXPECT_EQ(cells.cells.size(), 6u);
    const Picture& frame = live.pictures[1];
    EXPECT_FALSE(frame.notLoaded);
    EXPECT_EQ(frame.divisionsX, 120);
    EXPECT_EQ(frame.divisionsY, 40);
    // The <BOX> record counts as loaded but has no image.
    EXPECT_FALSE(live.pictures[2].notLoaded);
    EXPECT_EQ(live.pictures[2].image, 0);
    EXPECT_TRUE(live.pictures[3].notLoaded);
    // The missing file stays unloaded, and its name appears in the report.
    EXPECT_NE(TakeReport().find("Missing.png"), std::string::npos);
}

TEST_F(PictureSaveImageTest, FiltersAreAppliedAgainAndTheCutOutHoldsTheSize) {
    WriteImage("Cells.png", 8, 6, [](int, int) { return Pixel{10, 20, 30, 255}; });
    Picture saved;
    saved.number = 1;
    saved.fileName = "Cells.png";
    saved.filters = {{0, 0, 0, 0, 0}};
    saved.hasCutOut = 1;
    saved.cutWidth = 5;
    saved.cutHeight = 100;
    const std::vector<uint8_t> bytes = WrittenBytes([&](SaveStream& s) {
        s.PutU16(1);
        WritePictureToSave(s, saved);
    });
    PictureList live;
    SaveStream stream = ReadingStream(bytes);
    ASSERT_TRUE(ReadPictureListFromSave(stream, live, SaveReadTarget::LiveGame));
    ASSERT_EQ(live.pictures.size(), 1u);
    const Picture& p = live.pictures[0];
    EXPECT_NE(p.filterImage, -1) << "the filter needs its private copy again";
    EXPECT_EQ(p.filters.size(), 1u);
    // The cut-out width 5 sets width and fromWidth. Its height of 100 is larger than the 6-pixel
    // image, and the height comes out as 6.
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.fromWidth, 5);
    EXPECT_EQ(p.height, 6);
}

} // namespace
