#include "data/common_events.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_file_reader.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint8_t kVersionOld = 0x8F;
constexpr uint8_t kVersionMiddle = 0x90;
constexpr uint8_t kVersionNew = 0xC9;
constexpr int32_t kSetMagicLegacy = 0x030C386C;
constexpr int32_t kSetMagicUtf8 = 0x030C386D;

// The smallest record: the fixed part with an empty name, one command of no arguments, no
// setting bytes and the block tag that ends the record.
constexpr int32_t kMinRecordBytes = 34;
constexpr int32_t kMinCommonEventTextBytes = 5;
constexpr int32_t kSelfVariableNameStaging = 256;
constexpr int32_t kExtraTextStaging = 2048;

CommonEventList& list() {
    return gameData().commonEventList;
}

void ShowVersionBox() {
    const std::string text = GetCatalogText(
        u"コモンイベントファイルの読み込みに失敗しました。\r\n"
        u"データのバージョンが違う可能性があります、最新ツールでロードしてください。");
    platform::ShowMessageBox(GetCatalogText(u"読み込み失敗"), text);
}

// A list that grows to the count read when it is shorter; entries 0 to count - 1 are overwritten
// and entries beyond stay.
template <typename T, typename ReadElement>
void ReadGrowingList(std::vector<T>& elements, int32_t minElementBytes, ReadElement readElement) {
    const int32_t count = ReadCount(minElementBytes);
    if (elements.size() < static_cast<size_t>(count)) {
        elements.resize(static_cast<size_t>(count));
    }
    for (int32_t i = 0; i < count; ++i) {
        readElement(elements[static_cast<size_t>(i)]);
    }
}

void ReadTextInto(std::string& text) {
    text = ReadText();
}

void ReadInt32Into(int32_t& value) {
    value = ReadInt32();
}

// The sizes of a fresh record's argument lists.
void ResetArgumentLists(CommonEvent& event) {
    event.argumentNames.assign(11, std::string());
    event.argumentKinds.assign(10, 0);
    event.argumentChoiceTexts.assign(10, std::vector<std::string>());
    event.argumentChoiceValues.assign(10, std::vector<int32_t>());
    event.argumentDefaults.assign(5, 0);
}

void ReadFixedPart(CommonEvent& event) {
    if (ReadByte() == 0) {
        throw DataFileError("record tag 0");
    }
    event.id = ReadInt32();
    event.trigger = ReadByte();
    event.conditionVariable = ReadInt32();
    event.conditionValue = ReadInt32();
    event.numberArgumentCount = ReadByte();
    event.textArgumentCount = ReadByte();
    event.name = ReadText();
    ReadCommandList(event.commands);
}

void ReadSettings(CommonEvent& event) {
    const int32_t byteCount = ReadCount(1);
    if (event.settingBytes.size() < static_cast<size_t>(byteCount)) {
        event.settingBytes.resize(static_cast<size_t>(byteCount));
    }
    for (int32_t i = 0; i < byteCount; ++i) {
        event.settingBytes[static_cast<size_t>(i)] = ReadByte();
    }
    if (byteCount >= 1) {
        event.settingText = ReadText();
    }
}

void ReadArgumentBlock(CommonEvent& event) {
    ReadGrowingList(event.argumentNames, kMinCommonEventTextBytes, ReadTextInto);
    event.argumentKinds.clear();
    ReadGrowingList(event.argumentKinds, 1, [](uint8_t& kind) { kind = ReadByte(); });
    ReadGrowingList(event.argumentChoiceTexts, 4, [](std::vector<std::string>& texts) {
        ReadGrowingList(texts, kMinCommonEventTextBytes, ReadTextInto);
    });
    ReadGrowingList(event.argumentChoiceValues, 4, [](std::vector<int32_t>& values) {
        ReadGrowingList(values, 4, ReadInt32Into);
    });
    ReadGrowingList(event.argumentDefaults, 4, ReadInt32Into);
}

// The tag after a block: true when the next block follows. 0 marks the record as damaged; any
// value but the two expected ones shows the version message and ends the record.
bool NextBlockFollows(uint8_t endTag, uint8_t nextTag) {
    const uint8_t tag = ReadByte();
    if (tag == 0) {
        throw DataFileError("block tag 0");
    }
    if (tag == nextTag) {
        return true;
    }
    if (tag != endTag) {
        ShowVersionBox();
    }
    return false;
}

// Block 1 follows every tag but 0x8E; an unknown tag shows the version message first.
bool ArgumentBlockFollows() {
    const uint8_t tag = ReadByte();
    if (tag == 0) {
        throw DataFileError("block tag 0");
    }
    if (tag == 0x8E) {
        return false;
    }
    if (tag != 0x8F && tag != 0x90) {
        ShowVersionBox();
    }
    return true;
}

void ReadBlocks(CommonEvent& event) {
    if (!ArgumentBlockFollows()) {
        return;
    }
    ReadArgumentBlock(event);
    if (!NextBlockFollows(0x8F, 0x90)) {
        return;
    }
    event.extraNumber = ReadInt32();
    for (std::string& name : event.selfVariableNames) {
        name = ReadText(kSelfVariableNameStaging);
    }
    if (!NextBlockFollows(0x90, 0x91)) {
        return;
    }
    event.extraText1 = ReadText(kExtraTextStaging);
    if (!NextBlockFollows(0x91, 0x92)) {
        return;
    }
    event.extraText2 = ReadText(kExtraTextStaging);
    event.returnVariable = ReadInt32();
    if (ReadByte() != 0x92) {
        ShowVersionBox();
    }
}

bool IsKnownVersion(uint8_t version) {
    return version == kVersionOld || version == kVersionMiddle || version == kVersionNew;
}

bool IsEndByte(uint8_t value) {
    return value == kVersionOld || value == kVersionMiddle;
}

// The records of the file in the cursor; 1, 0 for a wrong version or end byte, -1 for a damaged
// record.
int32_t ReadCommonEventFile(const std::string& path) {
    const ScrambledHeader header = BeginScrambledBody(ScrambledHeaderKind::CommonEvents, path);
    if (!IsKnownVersion(ReadByte())) {
        return 0;
    }
    const int32_t count = ReadCount(kMinRecordBytes);
    ResizeCommonEventList(count);
    for (int32_t i = 0; i < count; ++i) {
        CommonEvent& event = list()[static_cast<size_t>(i)];
        if (!ReadCommonEvent(event)) {
            return -1;
        }
        event.id = i;
    }
    if (!IsEndByte(ReadByte())) {
        return 0;
    }
    CheckScrambledBody(header, path);
    return 1;
}

// Parses the file in the cursor's buffer and frees it; the result of LoadCommonEvents.
int32_t ParseCommonEventsInCursor(const std::string& fileName, const std::string& path) {
    int32_t result = -1;
    try {
        result = ReadCommonEventFile(path);
    } catch (const DataFileError&) {
        // Outside a record too, a count or length that does not fit means a damaged file.
        result = -1;
    }
    FreeDataFile();
    if (result < 0) {
        ShowDamagedCommonEventsBox(shellState().shell.DataFolder + fileName);
        return 0;
    }
    // A wrong version or end byte is left for the caller to report.
    return result == 0 ? -1 : result;
}

// The records of the set file in the cursor from index at on; the number of records, or -1.
int32_t ReadCommonEventSet(const std::string& path, int32_t at) {
    const int32_t magic = ReadInt32();
    if (magic != kSetMagicLegacy && magic != kSetMagicUtf8) {
        return -1;
    }
    gameData().dataFileCursor.textsAreUtf8 = magic == kSetMagicUtf8 ? 1 : 0;
    const int32_t count = ReadCount(kMinRecordBytes);
    const int64_t end = static_cast<int64_t>(at) + count;
    if (end > std::numeric_limits<int32_t>::max()) {
        throw DataFileError("common events beyond the largest number");
    }
    ResizeCommonEventList(static_cast<int32_t>(std::max<int64_t>(end, list().size())));
    for (int32_t i = 0; i < count; ++i) {
        CommonEvent& event = list()[static_cast<size_t>(at + i)];
        // The records after a damaged one cannot be found again.
        if (!ReadCommonEvent(event)) {
            ShowDamagedCommonEventsBox(path);
            return -1;
        }
        event.id = at + i;
    }
    return count;
}

// Parses the set file in the cursor's buffer and frees it.
int32_t ParseCommonEventSetInCursor(const std::string& path, int32_t at) {
    int32_t result = -1;
    try {
        result = ReadCommonEventSet(path, at);
    } catch (const DataFileError&) {
        // Too short for its magic and count, or a count that cannot fit: no common events.
        result = -1;
    }
    FreeDataFile();
    return result;
}

} // namespace

void ShowDamagedCommonEventsBox(const std::string& shownPath) {
    const std::string text = FormatText(
        GetCatalogText(u"コモンイベントファイル \"%s\"が破損しています。"), shownPath.c_str());
    platform::ShowMessageBox("Error", text);
}

void InitCommonEventList() {
    list().clear();
    list().emplace_back();
}

void ResizeCommonEventList(int32_t count) {
    list().resize(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < list().size(); ++i) {
        list()[i].id = static_cast<int32_t>(i);
    }
}

bool ReadCommonEvent(CommonEvent& event) {
    try {
        ResetArgumentLists(event);
        ReadFixedPart(event);
        ReadSettings(event);
        ReadBlocks(event);
    } catch (const DataFileError&) {
        return false;
    }
    return true;
}

int32_t ParseCommonEvents(std::vector<uint8_t> fileBytes, const std::string& fileName) {
    const std::string shownPath = shellState().shell.DataFolder + fileName;
    try {
        SetDataFileBytes(std::move(fileBytes));
    } catch (const DataFileError&) {
        ShowDamagedCommonEventsBox(shownPath);
        return 0;
    }
    return ParseCommonEventsInCursor(fileName, shellState().shell.ExecutableFolder + shownPath);
}

int32_t LoadCommonEvents(const std::string& fileName) {
    const std::string shownPath = shellState().shell.DataFolder + fileName;
    const std::string path = shellState().shell.ExecutableFolder + shownPath;
    bool opened = false;
    try {
        opened = ReadDataFile(path);
    } catch (const DataFileError&) {
        FreeDataFile();
        ShowDamagedCommonEventsBox(shownPath);
        return 0;
    }
    if (!opened) {
        platform::ShowMessageBox(GetCatalogText(u"読み込みエラー"),
                                 GetCatalogText(u"コモンイベントデータの読み込みに失敗しました"));
        return 0;
    }
    return ParseCommonEventsInCursor(fileName, path);
}

int32_t ParseCommonEventSet(std::vector<uint8_t> fileBytes, const std::string& path, int32_t at) {
    if (at < 0) {
        return -1;
    }
    try {
        SetDataFileBytes(std::move(fileBytes));
    } catch (const DataFileError&) {
        return -1;
    }
    return ParseCommonEventSetInCursor(path, at);
}

int32_t InsertCommonEventsFromFile(const std::string& path, int32_t at) {
    if (at < 0 || !IsSafeRelativePath(path, true)) {
        return -1;
    }
    bool opened = false;
    try {
        opened = ReadDataFile(shellState().shell.ExecutableFolder + path);
    } catch (const DataFileError&) {
        opened = false;
    }
    if (!opened) {
        FreeDataFile();
        return -1;
    }
    return ParseCommonEventSetInCursor(path, at);
}
