#include "data/game_dat.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_file_reader.h"
#include "data/game_basic_settings.h"
#include "data/game_data.h"
#include "platform/os/message_box.h"
#include "shell/error_reporter.h"
#include "shell/shell_globals.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t kEndByteOld = 0xC2;
constexpr uint8_t kEndByteNew = 0xC3;
// Setting bytes 17 and 20: the text code and the message language.
constexpr size_t kTextCodeByte = 17;
constexpr size_t kMessageLanguageByte = 20;
constexpr size_t kScatteredTextIndex = 2;
constexpr size_t kEditorVersionShort = 18;

std::string VersionText(int version) {
    return FormatText("%d.%02d", version / 100, version % 100);
}

void ShowMissingFileBox(const std::string& path) {
    const char* format = GetCatalogText(
        u"基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。\r\n\r\n"
        u"・ファイルが存在しない。\r\n・暗号化ファイルとGame.exeのバージョンが異なる。");
    const std::string text = FormatText(format, path.c_str());
    platform::ShowMessageBox(GetCatalogText(u"読み込みエラー"), text);
}

void ShowNewerEditorWarning(int dataVersion) {
    const std::string format = WideToUtf8(
        GetCatalogTextW(u"編集されたゲームデータのバージョンよりGame.exeのバージョンの方が\r\n"
                        u"古いため、クラッシュする可能性があります。\r\n"
                        u"その場合は新しいGame.exeを使用してください。\r\n\r\n"
                        u"ゲームデータのバージョン:%s\r\nGame.exeのバージョン:%s"));
    const std::string caption = WideToUtf8(GetCatalogTextW(u"エラー"));
    const std::string text = FormatText(format.c_str(), VersionText(dataVersion).c_str(),
                                        VersionText(RuntimeVersion).c_str());
    platform::ShowMessageBox(caption, text);
}

// Before the game runs the reporter shows nothing. A load that may warn then shows the damage in a
// box, as start-up shows its other problems; else the player learns of it only as a missing
// fallback file.
void ReportDamagedGameDat(bool warn) {
    const char* text = GetCatalogText(u"基本情報データ Game.dat "
                                      u"が破損しているか、この実行ファイルが古くて読み込めません");
    if (warn && !ErrorReportsShown()) {
        platform::ShowMessageBox(GetCatalogText(u"読み込みエラー"), text);
        return;
    }
    ReportError(true, text, "", "");
}

void SetTextCodeAndLanguage(const GameBasicSettings& settings) {
    const int code = settings.settingBytes[kTextCodeByte];
    // Kept as it stands; only the locale lookup reduces it to an entry of its table.
    shellState().TextCodeIndex = code >= 1 ? code : 1;
    UiLanguage = settings.settingBytes[kMessageLanguageByte];
    if (code >= 2) {
        UiLanguage = 1;
    }
}

template <typename T> void GrowTo(std::vector<T>& list, int32_t count) {
    if (static_cast<size_t>(count) > list.size()) {
        list.resize(static_cast<size_t>(count));
    }
}

std::vector<uint16_t> ReadTableAt(int32_t offset, int32_t count) {
    SeekDataFile(offset);
    std::vector<uint16_t> table(static_cast<size_t>(count));
    for (uint16_t& value : table) {
        value = ReadUInt16();
    }
    return table;
}

// Text 2 is gathered from single bytes of the file that two tables of offsets point to.
void GatherScatteredText(std::string& text, int32_t table1Offset, int32_t table2Offset) {
    if (text.empty()) {
        return;
    }
    const int32_t length = static_cast<int32_t>(text.size());
    const std::vector<uint16_t> table1 = ReadTableAt(table1Offset, length);
    const std::vector<uint16_t> table2 = ReadTableAt(table2Offset, length);
    for (size_t k = 0; k < text.size(); ++k) {
        const int64_t offset = (table1[k] + table2[k]) % 65536;
        text[k] = static_cast<char>(DataFileByteAt(offset));
    }
}

// Reads everything up to the end byte; false when the end byte is wrong.
bool ReadGameDatBody(GameBasicSettings& settings, bool warn) {
    const ScrambledHeader header = BeginScrambledBody(ScrambledHeaderKind::GameDat, "Game.dat");
    settings.TextIsUtf8 = header.utf8 ? 1 : 0;

    const int32_t settingCount = ReadCount(1);
    GrowTo(settings.settingBytes, settingCount);
    for (int32_t i = 0; i < settingCount; ++i) {
        settings.settingBytes[static_cast<size_t>(i)] = ReadSignedByte();
    }
    // Before the texts, so that they are converted with the game's own code page.
    SetTextCodeAndLanguage(settings);

    // A text takes at least its length and its terminating zero.
    const int32_t textCount = ReadCount(5);
    GrowTo(settings.texts, textCount);
    for (int32_t i = 0; i < textCount; ++i) {
        settings.texts[static_cast<size_t>(i)] = ReadText();
    }

    const int32_t endByteOffset = ReadInt32();
    const int32_t scatteredLength = ReadInt32();
    // Both tables of the scattered text lie inside the file.
    const auto fileSize = static_cast<int64_t>(gameData().dataFileCursor.buffer.size());
    if (scatteredLength < 0 || static_cast<int64_t>(scatteredLength) * 2 > fileSize) {
        throw DataFileError("scattered text longer than the file");
    }
    std::string& scattered = settings.texts[kScatteredTextIndex];
    scattered.assign(static_cast<size_t>(scatteredLength), '\0');

    const int32_t shortCount = ReadCount(2);
    GrowTo(settings.shorts, shortCount);
    for (int32_t i = 0; i < shortCount; ++i) {
        settings.shorts[static_cast<size_t>(i)] = ReadInt16();
    }

    if (warn && settings.shorts[kEditorVersionShort] > RuntimeVersion) {
        ShowNewerEditorWarning(settings.shorts[kEditorVersionShort]);
    }

    const int32_t table1Offset = ReadInt32();
    const int32_t table2Offset = ReadInt32();
    GatherScatteredText(scattered, table1Offset, table2Offset);

    const uint8_t endByte = DataFileByteAt(endByteOffset);
    return endByte == kEndByteOld || endByte == kEndByteNew;
}

void AdjustLoadedSettings(GameBasicSettings& settings) {
    for (size_t i = 1; i <= 14; ++i) {
        settings.shorts[i] = std::max<int16_t>(settings.shorts[i], 1);
    }
    settings.shorts[16] = std::clamp<int16_t>(settings.shorts[16], 100, 1920);
    settings.shorts[17] = std::clamp<int16_t>(settings.shorts[17], 100, 1440);
    for (size_t i = 22; i <= 31; ++i) {
        settings.settingBytes[i] = 1;
    }
    settings.settingBytes[23] = 0;
    if (settings.ScreenSizeStored() == 0) {
        settings.shorts[16] = static_cast<int16_t>(settings.TileSize() * 20);
        settings.shorts[17] = static_cast<int16_t>(settings.TileSize() * 15);
    }
    if (settings.TextIsUtf8 == 0 && settings.shorts[15] >= 10000) {
        settings.shorts[15] = 229;
    }
}

// Parses the file in the cursor's buffer and frees it.
int32_t ParseGameDatInCursor(bool warn) {
    GameBasicSettings& settings = gameData().basicSettings;
    bool endByteAccepted = false;
    try {
        endByteAccepted = ReadGameDatBody(settings, warn);
    } catch (const DataFileError&) {
        // A count, length or offset that does not fit: the file is damaged like a wrong end byte.
        endByteAccepted = false;
    }
    FreeDataFile();
    if (!endByteAccepted) {
        ReportDamagedGameDat(warn);
        return 0;
    }
    AdjustLoadedSettings(settings);
    return 1;
}

} // namespace

GameBasicSettings::GameBasicSettings() {
    ConstructGameBasicSettings(*this);
}

void ConstructGameBasicSettings(GameBasicSettings& settings) {
    settings.settingBytes = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                             0,  1, 0, 0, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    settings.shorts = {0,
                       1,
                       1,
                       2,
                       2,
                       4,
                       4,
                       8,
                       8,
                       16,
                       16,
                       32,
                       32,
                       64,
                       64,
                       10000,
                       640,
                       480,
                       static_cast<int16_t>(RuntimeVersion),
                       0,
                       0,
                       0};
    settings.TextIsUtf8 = -1;
    settings.texts.assign(13, std::string());
    settings.texts[0] = GetCatalogText(u"新規ゲーム名");
}

int32_t ParseGameDat(std::vector<uint8_t> fileBytes, bool warn) {
    try {
        SetDataFileBytes(std::move(fileBytes));
    } catch (const DataFileError&) {
        ReportDamagedGameDat(warn);
        return 0;
    }
    return ParseGameDatInCursor(warn);
}

int32_t LoadGameDat(const std::string& path, bool warn) {
    bool opened = false;
    try {
        opened = ReadDataFile(path);
    } catch (const DataFileError&) {
        FreeDataFile();
        ReportDamagedGameDat(warn);
        return 0;
    }
    if (!opened) {
        if (warn) {
            ShowMissingFileBox(path);
        }
        return 0;
    }
    return ParseGameDatInCursor(warn);
}
