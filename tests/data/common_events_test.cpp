/*
 * Tests the loading of common event data. Each test writes a file into a temporary game folder,
 * either with the common event writer or byte by byte following the record layout. It then loads
 * the file through LoadCommonEvents, ParseCommonEvents or InsertCommonEventsFromFile and compares
 * the context's commonEventList field by field. Message boxes shown during a load gather in the
 * fixture's boxes_, and checks compare their caption and text with catalog texts. Whole-file loads
 * answer 1 on success, 0 when a box has been shown and -1 when nothing was said. Set-file inserts
 * answer the number of events inserted or -1.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/common_events.h"
#include "data/game_folder_test.h"
#include "platform/os/message_box.h"
#include "shell/text_conversion.h"
#include "writer/byte_writer.h"
#include "writer/common_event_writer.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using Bytes = std::vector<uint8_t>;
using writer::CommonEventFileContents;

// The path is relative to the Data folder: LoadBytes writes under Data, and the damaged box names
// Data/BasicData/CommonEvent.dat.
constexpr char kFileName[] = "BasicData/CommonEvent.dat";

class CommonEventsTest : public GameFolderTest {
protected:
    // Each call overwrites the file before loading it, so it replaces whatever the previous call
    // wrote.
    int32_t LoadBytes(const Bytes& file) {
        writer::WriteFileBytes(folder_.Path() / "Data" / kFileName, file);
        return LoadCommonEvents(kFileName);
    }
    int32_t Load(const CommonEventFileContents& contents) {
        return LoadBytes(writer::WriteCommonEventFile(contents));
    }
    // The path is relative to the game folder itself, not to Data.
    int32_t Insert(const Bytes& file, const std::string& path, int32_t at) {
        writer::WriteFileBytes(folder_.Path() / path, file);
        return InsertCommonEventsFromFile(path, at);
    }

    // True only when exactly one box was shown, captioned "Error", with the catalog's damaged-file
    // text filled in with the data path.
    bool ShowedDamagedBox() const {
        const std::string text =
            FormatText(GetCatalogText(u"コモンイベントファイル \"%s\"が破損しています。"),
                       "Data/BasicData/CommonEvent.dat");
        return boxes_.size() == 1 && boxes_[0].caption == "Error" && boxes_[0].text == text;
    }
    // Counts only the version boxes. Callers check boxes_.size() separately to rule out any
    // others.
    size_t VersionBoxes() const {
        const std::string text = GetCatalogText(
            u"コモンイベントファイルの読み込みに失敗しました。\r\n"
            u"データのバージョンが違う可能性があります、最新ツールでロードしてください。");
        size_t count = 0;
        for (const Box& box : boxes_) {
            count += box.caption == GetCatalogText(u"読み込み失敗") && box.text == text ? 1 : 0;
        }
        return count;
    }

    static CommonEventList& list() { return ctx().commonEventList; }
};

using writer::Command;

// A common event with every field set away from its default.
CommonEvent SampleEvent(int32_t number) {
    // number shifts the id, name and condition fields, so two samples differ. The last command's
    // code 0 is replaced on load.
    CommonEvent event;
    event.id = 900 + number;
    event.name = "共通 " + std::to_string(number);
    event.trigger = 0x21;
    event.conditionVariable = 2000010 + number;
    event.conditionValue = -number;
    event.numberArgumentCount = 3;
    event.textArgumentCount = 1;
    event.commands = {Command({101, 2}, 0, {"メッセージ"}), Command({121, 1, 2, 3}), Command({0})};
    event.commands[1].indent = 2;
    event.commands[1].route = {MoveRoute{{1, 2, 3, 4, 5, 6}, {{9, {1}, "x"}}}};
    event.settingBytes = {5, 6, 7};
    event.settingText = "設定";
    event.argumentNames = {"a", "b", "c"};
    event.argumentKinds = {1, 2};
    event.argumentChoiceTexts = {{"yes", "no"}, {}, {"いいえ"}};
    event.argumentChoiceValues = {{1, 2}, {-3}};
    event.argumentDefaults = {10, 20, 30, 40, 50, 60};
    // Every slot of the default-sized self variable names gets a distinct name.
    for (size_t i = 0; i < event.selfVariableNames.size(); ++i) {
        event.selfVariableNames[i] = "self" + std::to_string(i);
    }
    event.extraNumber = 4242;
    event.extraText1 = "extra one";
    event.returnVariable = 7;
    event.extraText2 = "extra two";
    return event;
}

// What a fresh list holds after loading a record written with the first blocks: the fields of the
// blocks it lacks keep their defaults, lists grow over their default sizes, the id is the index,
// the last command has the code -1.
CommonEvent ExpectedAfterLoad(const CommonEvent& written, int32_t blocks, int32_t index) {
    CommonEvent expected;
    // The id becomes the list index, not the written id.
    expected.id = index;
    expected.name = written.name;
    expected.trigger = written.trigger;
    expected.conditionVariable = written.conditionVariable;
    expected.conditionValue = written.conditionValue;
    expected.numberArgumentCount = written.numberArgumentCount;
    expected.textArgumentCount = written.textArgumentCount;
    expected.commands = written.commands;
    // The last command's first argument becomes EndOfCommands, whatever was written there.
    expected.commands.back().arguments[0] = EndOfCommands;
    expected.settingBytes = written.settingBytes;
    expected.settingText = written.settingText;
    // Names, choice texts and choice values are copied over their defaults element by element, so
    // they keep their default lengths. Kinds and defaults are replaced whole.
    if (blocks >= 1) {
        for (size_t i = 0; i < written.argumentNames.size(); ++i) {
            expected.argumentNames[i] = written.argumentNames[i];
        }
        expected.argumentKinds = written.argumentKinds;
        for (size_t i = 0; i < written.argumentChoiceTexts.size(); ++i) {
            expected.argumentChoiceTexts[i] = written.argumentChoiceTexts[i];
        }
        for (size_t i = 0; i < written.argumentChoiceValues.size(); ++i) {
            expected.argumentChoiceValues[i] = written.argumentChoiceValues[i];
        }
        expected.argumentDefaults = written.argumentDefaults;
    }
    if (blocks >= 2) {
        expected.extraNumber = written.extraNumber;
        expected.selfVariableNames = written.selfVariableNames;
    }
    if (blocks >= 3) {
        expected.extraText1 = written.extraText1;
    }
    if (blocks >= 4) {
        expected.extraText2 = written.extraText2;
        expected.returnVariable = written.returnVariable;
    }
    return expected;
}

// A plain UTF-8 file without seeds around the given record bytes.
Bytes FileOfRecords(const std::vector<Bytes>& records, uint8_t version = 0xC9,
                    uint8_t endByte = 0x90) {
    // The layout is the header bytes, the version byte, the record count, the records and the end
    // byte. The defaults 0xC9 and 0x90 form one of the accepted pairs.
    writer::ByteWriter file;
    file.Bytes(Bytes{0, 'Z', 0, 0, 'E', 'F', 'U', 'T', 'C', 0});
    file.Byte(version);
    file.Int32(static_cast<int32_t>(records.size()));
    for (const Bytes& record : records) {
        file.Bytes(record);
    }
    file.Byte(endByte);
    return file.Take();
}

// The fixed part of a record by hand: a name and one command without arguments, no setting
// bytes; the block tags follow.
void RecordStart(writer::ByteWriter& record, const std::string& name) {
    // Follows HandMadeRecord's order: tag 1, id 0, trigger 0x21, condition variable 2000000 and
    // value 0, both argument counts 0, and the name. Then comes a count of one command whose four
    // bytes are all zero, and a zero count.
    record.Byte(1);
    record.Int32(0);
    record.Byte(0x21);
    record.Int32(2000000);
    record.Int32(0);
    record.Byte(0);
    record.Byte(0);
    record.Text(name);
    record.Int32(1);
    record.Bytes(Bytes{0, 0, 0, 0});
    record.Int32(0);
}

// The tail carries the block tags and their contents, so tests vary only that part.
Bytes Record(const std::string& name, const Bytes& tail) {
    writer::ByteWriter record;
    RecordStart(record, name);
    record.Bytes(tail);
    return record.Take();
}

// A record put together byte by byte from the file layout, with all four blocks.
Bytes HandMadeRecord() {
    writer::ByteWriter r;
    r.Byte(0x8E); // record tag: any value but 0
    r.Int32(55);  // id, replaced by the index
    r.Byte(0x21);
    r.Int32(2000001);
    r.Int32(7);
    r.Byte(2);
    r.Byte(1);
    r.Text("Menu");
    r.Int32(2); // commands
    // First command: two arguments, 101 and 5, a zero byte, one text "Hi" and another zero byte.
    r.Byte(2);
    r.Int32(101);
    r.Int32(5);
    r.Byte(0);
    r.Byte(1);
    r.Text("Hi");
    r.Byte(0);
    // Second command: argument count 1, a code of 0 and three zero bytes. The code is replaced by
    // EndOfCommands on load.
    r.Bytes(Bytes{1, 0, 0, 0, 0, 0, 0, 0});
    r.Int32(2); // setting bytes
    r.Bytes(Bytes{3, 4});
    r.Text("set");
    // Block 1 holds argument names, kinds, choice texts, choice values and defaults, each written
    // as a count followed by its items.
    r.Byte(0x90);
    r.Int32(2); // argument names
    r.Text("a");
    r.Text("b");
    r.Int32(1); // argument kinds
    r.Byte(7);
    r.Int32(1); // choice texts
    r.Int32(2);
    r.Text("x");
    r.Text("y");
    r.Int32(1); // choice values
    r.Int32(1);
    r.Int32(42);
    r.Int32(2); // defaults
    r.Int32(8);
    r.Int32(9);
    // Block 2 holds extraNumber 77 and 100 self variable names. Only those at indices 0, 33, 66
    // and 99 are non-empty.
    r.Byte(0x90);
    r.Int32(77);
    for (int i = 0; i < 100; ++i) {
        r.Text(i % 33 == 0 ? std::string("v") + std::to_string(i) : "");
    }
    // Block 3 holds extraText1.
    r.Byte(0x91);
    r.Text("e1");
    // Block 4 holds extraText2 and then returnVariable 5, and one more tag byte follows.
    r.Byte(0x92);
    r.Text("e2");
    r.Int32(5);
    r.Byte(0x92);
    return r.Take();
}

// Neither command has arguments. The first loads as code 0, and the last is set to EndOfCommands.
TEST_F(CommonEventsTest, ACommandStoredWithoutArgumentsGetsTheCodeOfNoOperation) {
    CommonEventFileContents contents;
    contents.events.resize(1);
    EventCommand bare;
    bare.arguments.clear();
    contents.events[0].commands = {bare, bare};
    ASSERT_EQ(Load(contents), 1);
    const std::vector<EventCommand>& commands = ctx().commonEventList[0].commands;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].arguments, (std::vector<int32_t>{0}));
    EXPECT_EQ(commands[1].arguments, (std::vector<int32_t>{EndOfCommands}));
}

TEST_F(CommonEventsTest, HandMadeFileLoadsEveryField) {
    // The second record has no arguments in its one command and ends at the first block tag.
    ASSERT_EQ(LoadBytes(FileOfRecords({HandMadeRecord(), Record("Short", {0x8E})})), 1);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(list().size(), 2u);

    const CommonEvent& menu = list()[0];
    EXPECT_EQ(menu.id, 0);
    EXPECT_EQ(menu.name, "Menu");
    EXPECT_EQ(menu.trigger, 0x21);
    EXPECT_EQ(menu.conditionVariable, 2000001);
    EXPECT_EQ(menu.conditionValue, 7);
    EXPECT_EQ(menu.numberArgumentCount, 2);
    EXPECT_EQ(menu.textArgumentCount, 1);
    ASSERT_EQ(menu.commands.size(), 2u);
    EXPECT_EQ(menu.commands[0].arguments, (std::vector<int32_t>{101, 5}));
    EXPECT_EQ(menu.commands[0].texts, (std::vector<std::string>{"Hi"}));
    EXPECT_EQ(menu.commands[1].arguments, (std::vector<int32_t>{EndOfCommands}));
    EXPECT_EQ(menu.settingBytes, (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(menu.settingText, "set");
    // Loaded lists keep their default lengths when the record holds fewer items: 11 names, 10
    // choice-text lists, 10 choice-value lists and 5 defaults.
    std::vector<std::string> names(11);
    names[0] = "a";
    names[1] = "b";
    EXPECT_EQ(menu.argumentNames, names);
    EXPECT_EQ(menu.argumentKinds, (std::vector<uint8_t>{7}));
    std::vector<std::vector<std::string>> choiceTexts(10);
    choiceTexts[0] = {"x", "y"};
    EXPECT_EQ(menu.argumentChoiceTexts, choiceTexts);
    std::vector<std::vector<int32_t>> choiceValues(10);
    choiceValues[0] = {42};
    EXPECT_EQ(menu.argumentChoiceValues, choiceValues);
    EXPECT_EQ(menu.argumentDefaults, (std::vector<int32_t>{8, 9, 0, 0, 0}));
    EXPECT_EQ(menu.extraNumber, 77);
    EXPECT_EQ(menu.selfVariableNames[0], "v0");
    EXPECT_EQ(menu.selfVariableNames[33], "v33");
    EXPECT_EQ(menu.selfVariableNames[99], "v99");
    EXPECT_EQ(menu.selfVariableNames[98], "");
    EXPECT_EQ(menu.extraText1, "e1");
    EXPECT_EQ(menu.extraText2, "e2");
    EXPECT_EQ(menu.returnVariable, 5);

    const CommonEvent& shortEvent = list()[1];
    EXPECT_EQ(shortEvent.id, 1);
    EXPECT_EQ(shortEvent.name, "Short");
    ASSERT_EQ(shortEvent.commands.size(), 1u);
    EXPECT_EQ(shortEvent.commands[0].arguments, (std::vector<int32_t>{EndOfCommands}));
    EXPECT_EQ(shortEvent.settingBytes, (std::vector<uint8_t>{0}));
    // Short has no block 4, so returnVariable keeps -1.
    EXPECT_EQ(shortEvent.returnVariable, -1);
}

TEST_F(CommonEventsTest, WrittenFilesOfEachKindLoadBackEqual) {
    struct Case {
        const char* what;
        std::function<void(CommonEventFileContents&)> change;
    };
    const Case cases[] = {
        {"plain UTF-8, all blocks", [](CommonEventFileContents&) {}},
        {"scrambled and checked",
         [](CommonEventFileContents& c) {
             c.header = {{3, 0, 250}, false, true, -1};
         }},
        {"Shift-JIS texts",
         [](CommonEventFileContents& c) {
             c.header.utf8 = false;
             c.encoding.utf8 = false;
         }},
        {"version 0x8F, end byte 0x8F, block 1 only",
         [](CommonEventFileContents& c) {
             c.version = 0x8F;
             c.endByte = 0x8F;
             c.blocks = 1;
         }},
        {"version 0x90, no blocks",
         [](CommonEventFileContents& c) {
             c.version = 0x90;
             c.blocks = 0;
         }},
        {"two blocks", [](CommonEventFileContents& c) { c.blocks = 2; }},
        {"three blocks", [](CommonEventFileContents& c) { c.blocks = 3; }},
    };
    for (const Case& c : cases) {
        // The executable folder is set again after each reset, so the load finds the game folder.
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        CommonEventFileContents contents;
        // Two full samples and one default event. plain is set before the case's change, which may
        // replace the header.
        contents.events = {SampleEvent(0), SampleEvent(1), CommonEvent()};
        contents.header.plain = true;
        c.change(contents);
        boxes_.clear();
        ASSERT_EQ(Load(contents), 1) << c.what;
        EXPECT_TRUE(boxes_.empty()) << c.what;
        ASSERT_EQ(list().size(), 3u) << c.what;
        for (int32_t i = 0; i < 3; ++i) {
            const CommonEvent& written = contents.events[static_cast<size_t>(i)];
            // Each record is checked against what a fresh list holds after loading this many
            // blocks.
            EXPECT_TRUE(list()[static_cast<size_t>(i)] ==
                        ExpectedAfterLoad(written, contents.blocks, i))
                << c.what << ", record " << i;
        }
    }
}

// A reload reads over the records already in the list: the argument lists start from their
// defaults, fields of blocks the record lacks keep what the earlier load put there.
TEST_F(CommonEventsTest, ReloadKeepsFieldsTheRecordDoesNotHold) {
    CommonEventFileContents full;
    full.events = {SampleEvent(0)};
    ASSERT_EQ(Load(full), 1);
    // shorter differs only by its name and by writing no blocks.
    CommonEventFileContents shorter = full;
    shorter.events[0].name = "renamed";
    shorter.blocks = 0;
    ASSERT_EQ(Load(shorter), 1);
    const CommonEvent& event = list()[0];
    EXPECT_EQ(event.name, "renamed");
    // The argument lists start over from their defaults, while block 2 to 4 fields stay as the
    // first load left them.
    EXPECT_EQ(event.argumentNames, std::vector<std::string>(11));
    EXPECT_EQ(event.argumentDefaults, std::vector<int32_t>(5));
    EXPECT_EQ(event.selfVariableNames[5], "self5");
    EXPECT_EQ(event.extraText1, "extra one");
    EXPECT_EQ(event.returnVariable, 7);
}

TEST_F(CommonEventsTest, UnexpectedBlockTagsShowTheVersionBox) {
    writer::ByteWriter blockOne;
    blockOne.Int32(1);
    blockOne.Text("arg");
    for (int i = 0; i < 4; ++i) {
        blockOne.Int32(0);
    }
    // Record one has the unexpected tag 0x85 before block 1's contents (one name "arg" and four
    // zero counts), then 0x8F.
    Bytes afterTag1 = {0x85};
    afterTag1.insert(afterTag1.end(), blockOne.Data().begin(), blockOne.Data().end());
    afterTag1.push_back(0x8F);
    // Record two has 0x8F before the same contents, then 0x77.
    Bytes afterTag2 = {0x8F};
    afterTag2.insert(afterTag2.end(), blockOne.Data().begin(), blockOne.Data().end());
    afterTag2.push_back(0x77); // the record ends here
    const Bytes file = FileOfRecords(
        {Record("one", afterTag1), Record("two", afterTag2), Record("three", {0x8E})});
    ASSERT_EQ(LoadBytes(file), 1);
    // One version box per record with a wrong tag and no others. The load goes on and still reads
    // record three.
    EXPECT_EQ(VersionBoxes(), 2u);
    EXPECT_EQ(boxes_.size(), 2u);
    ASSERT_EQ(list().size(), 3u);
    EXPECT_EQ(list()[0].argumentNames[0], "arg");
    EXPECT_EQ(list()[1].argumentNames[0], "arg");
    EXPECT_EQ(list()[2].name, "three");
}

TEST_F(CommonEventsTest, DamagedRecordsAreReportedAndEarlierRecordsStay) {
    const Bytes good = Record("good", {0x8E});
    // Each damaged record sits between two good ones. The load must answer 0 with one damaged box,
    // and the list still ends with three entries.
    const Bytes zeroTag = [] {
        Bytes record = Record("zero tag", {0x8E});
        // A record tag of 0 marks damage, while HandMadeRecord shows that any other tag is taken.
        record[0] = 0;
        return record;
    }();
    const Bytes noCommands = [] {
        writer::ByteWriter record;
        record.Byte(1);
        record.Bytes(Bytes(15, 0)); // id to text argument count
        record.Text("no commands");
        record.Int32(0);
        record.Int32(0);
        record.Byte(0x8E);
        return record.Take();
    }();
    // A block tag of 0 comes right after the fixed part.
    const Bytes zeroBlockTag1 = Record("zero tag 1", {0});
    // Tag 0x8F, then block 1 with every count zero in 20 bytes, then a zero tag.
    const Bytes zeroBlockTag2 =
        Record("zero tag 2", {0x8F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const Bytes& damaged : {zeroTag, noCommands, zeroBlockTag1, zeroBlockTag2}) {
        ResetContext();
        ctx().shell.ExecutableFolder = folder_.WithSlash();
        boxes_.clear();
        EXPECT_EQ(LoadBytes(FileOfRecords({good, damaged, good})), 0);
        EXPECT_TRUE(ShowedDamagedBox());
        ASSERT_EQ(list().size(), 3u);
        EXPECT_EQ(list()[0].name, "good");
    }
}

// -1 tells the caller that nobody has said why yet.
TEST_F(CommonEventsTest, WrongVersionOrEndByteFailsWithoutMessage) {
    const std::vector<Bytes> records = {Record("a", {0x8E})};
    // Versions around the accepted ones, and end bytes that do not match, all answer -1 without a
    // box.
    for (uint8_t version : {0x00, 0x8E, 0x91, 0xC8, 0xCA}) {
        EXPECT_EQ(LoadBytes(FileOfRecords(records, version)), -1) << int{version};
    }
    for (uint8_t endByte : {0x00, 0x8E, 0x91, 0xC9}) {
        EXPECT_EQ(LoadBytes(FileOfRecords(records, 0xC9, endByte)), -1) << int{endByte};
    }
    EXPECT_TRUE(boxes_.empty());
    // 0x8F and 0x90 are accepted when the end byte equals the version.
    EXPECT_EQ(LoadBytes(FileOfRecords(records, 0x8F, 0x8F)), 1);
    EXPECT_EQ(LoadBytes(FileOfRecords(records, 0x90, 0x90)), 1);
}

TEST_F(CommonEventsTest, FileWithFewerRecordsShrinksTheList) {
    // The new entries get their index as id. Loading two records then cuts the list to two, and
    // InitCommonEventList leaves one default event.
    ResizeCommonEventList(5);
    ASSERT_EQ(list().size(), 5u);
    EXPECT_EQ(list()[4].id, 4);
    ASSERT_EQ(LoadBytes(FileOfRecords({Record("a", {0x8E}), Record("b", {0x8E})})), 1);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[1].name, "b");
    InitCommonEventList();
    ASSERT_EQ(list().size(), 1u);
    EXPECT_TRUE(list()[0] == CommonEvent());
}

TEST_F(CommonEventsTest, MissingFileShowsItsBox) {
    // With no file present the answer is 0 with the read-error box, not the damaged box.
    EXPECT_EQ(LoadCommonEvents(kFileName), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, GetCatalogText(u"読み込みエラー"));
    EXPECT_EQ(boxes_[0].text, GetCatalogText(u"コモンイベントデータの読み込みに失敗しました"));
}

TEST_F(CommonEventsTest, EveryTruncationIsDamaged) {
    CommonEventFileContents contents;
    contents.events = {SampleEvent(0), CommonEvent()};
    const Bytes file = writer::WriteCommonEventFile(contents);
    // Every proper prefix, from empty up to one byte short, is parsed straight from memory. boxes_
    // is cleared each time, so each prefix must show its own single damaged box.
    for (size_t length = 0; length < file.size(); ++length) {
        boxes_.clear();
        const Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
        EXPECT_EQ(ParseCommonEvents(prefix, kFileName), 0) << length;
        EXPECT_TRUE(ShowedDamagedBox()) << length;
    }
}

// A huge record count is refused before the list grows.
TEST_F(CommonEventsTest, CountBeyondTheFileIsDamaged) {
    Bytes file = FileOfRecords({Record("a", {0x8E})});
    // These are the four count bytes after the ten header bytes and the version byte. FF FF FF 7F
    // asks for far more records than the file holds.
    file[11] = 0xFF;
    file[12] = 0xFF;
    file[13] = 0xFF;
    file[14] = 0x7F;
    EXPECT_EQ(LoadBytes(file), 0);
    EXPECT_TRUE(ShowedDamagedBox());
    // The list keeps the single entry it had before.
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(CommonEventsTest, CheckCoversTheBodyUpToTheEndByte) {
    CommonEventFileContents contents;
    contents.events = {SampleEvent(0)};
    contents.header = {{0, 9, 0}, true, true, -1};
    Bytes file = writer::WriteCommonEventFile(contents);
    // The three trailing bytes lie past the end byte, so they are outside the check.
    file.insert(file.end(), {1, 2, 3});
    EXPECT_EQ(LoadBytes(file), 1);
}

TEST_F(CommonEventsTest, SetFileInsertedBeyondTheEndAppendsDefaultsFirst) {
    // Inserting three at index 10 of a five-entry list first appends default events at 5 to 9,
    // then the three, for 13 in all. Ids are renumbered to indices, and entry 4 keeps its name.
    ResizeCommonEventList(5);
    list()[4].name = "kept";
    const std::vector<CommonEvent> events = {SampleEvent(0), SampleEvent(1), SampleEvent(2)};
    // The 4 matches the block count used in the expectation below.
    ASSERT_EQ(Insert(writer::WriteCommonEventSet(events, 4, {}), "old.common", 10), 3);
    ASSERT_EQ(list().size(), 13u);
    for (size_t i = 0; i < list().size(); ++i) {
        EXPECT_EQ(list()[i].id, static_cast<int32_t>(i));
    }
    EXPECT_EQ(list()[4].name, "kept");
    CommonEvent appended;
    appended.id = 7;
    EXPECT_TRUE(list()[7] == appended);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(list()[static_cast<size_t>(10 + i)] ==
                    ExpectedAfterLoad(events[static_cast<size_t>(i)], 4, 10 + i))
            << i;
    }
}

TEST_F(CommonEventsTest, SetFileInsertedOverExistingRecordsReplacesThem) {
    // Inserting two events at index 1 overwrites entries 1 and 2. The list stays at five, and
    // entry 3 keeps its empty name.
    ResizeCommonEventList(5);
    const std::vector<CommonEvent> events = {SampleEvent(0), SampleEvent(1)};
    ASSERT_EQ(Insert(writer::WriteCommonEventSet(events, 4, {}), "Data/two.common", 1), 2);
    ASSERT_EQ(list().size(), 5u);
    EXPECT_EQ(list()[1].name, events[0].name);
    EXPECT_EQ(list()[2].name, events[1].name);
    EXPECT_EQ(list()[2].id, 2);
    EXPECT_EQ(list()[3].name, "");
}

TEST_F(CommonEventsTest, SetFileMagicChoosesTheTextEncoding) {
    CommonEvent event;
    event.name = "会話";
    const Bytes legacy = writer::WriteCommonEventSet({event}, 4, {false, 1});
    ASSERT_EQ(Insert(legacy, "legacy.common", 0), 1);
    EXPECT_EQ(list()[0].name, "会話");

    // The same Shift-JIS bytes behind the UTF-8 magic are taken as they are.
    Bytes asUtf8 = legacy;
    // Only the first byte changes. The name bytes are then kept as they stand, which equals
    // converting the UTF-8 name with locale table entry 1.
    asUtf8[0] = 0x6D;
    ASSERT_EQ(Insert(asUtf8, "utf8.common", 0), 1);
    EXPECT_EQ(list()[0].name, Utf8ToLocaleText("会話", LocaleNameTable[1]));
}

TEST_F(CommonEventsTest, SetFileFailures) {
    const Bytes good = writer::WriteCommonEventSet({CommonEvent()}, 0, {});
    Bytes wrongMagic = good;
    // Any other first byte is refused with -1 and no box.
    wrongMagic[0] = 0x6E;
    EXPECT_EQ(Insert(wrongMagic, "wrong.common", 0), -1);
    EXPECT_EQ(InsertCommonEventsFromFile("missing.common", 0), -1);
    writer::WriteFileBytes(folder_.Path() / "good.common", good);
    // Paths that leave the game folder, through .. or as absolute paths, are refused the same way
    // even though the file exists.
    EXPECT_EQ(InsertCommonEventsFromFile("../good.common", 0), -1);
    EXPECT_EQ(InsertCommonEventsFromFile((folder_.Path() / "good.common").string(), 0), -1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(list().size(), 1u);

    Bytes damaged = writer::WriteCommonEventSet({CommonEvent(), CommonEvent()}, 0, {});
    damaged[8] = 0; // the first record's tag
    // A damaged set also answers -1, but it shows the damaged box naming the path as given.
    EXPECT_EQ(Insert(damaged, "damaged.common", 0), -1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_EQ(boxes_[0].text,
              FormatText(GetCatalogText(u"コモンイベントファイル \"%s\"が破損しています。"),
                         "damaged.common"));
}

TEST_F(CommonEventsTest, DemoGameCommonEventsLoad) {
    // The demo binary is a build-time path run on the game folder, both paths single-quoted for
    // the shell and stderr dropped. It must exit 0, and the common events it leaves must load with
    // Greeting first.
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + folder_.Path().string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(LoadCommonEvents(kFileName), 1);
    ASSERT_GE(list().size(), 3u);
    EXPECT_EQ(list()[0].name, "Greeting");
    EXPECT_EQ(list()[0].commands.back().arguments[0], EndOfCommands);
}

} // namespace
