/*
 * Turns a run of records of one database type into CSV text and back, through the access layer's
 * getters and setters. BuildDatabaseCsv and ExportDatabaseCsv write. ImportDatabaseCsv loads the
 * file into the shared data-file buffer and passes its bytes to ParseDatabaseCsv, which skips the
 * signature and the header line. CsvParser then walks the remaining bytes one at a time, keeping a
 * field state, the current item and row, and the bytes of the field. It stores each field as soon
 * as it ends into record first + row. Columns are matched by position only, and the header's names
 * are never compared.
 */
#include "data/database_csv.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_file_reader.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "platform/os/files.h"
#include "shell/error_reporter.h"
#include "shell/game_folder.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"

#include <algorithm>
#include <limits>

namespace {

// Written at the start of every export. On import it marks the text as UTF-8 and is skipped.
constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
// Starts a run of bytes taken whole: the next byte is its length, counting itself, so 0x01 0x03 a
// b is four bytes. Commas, quotes and line feeds inside it are not interpreted.
constexpr uint8_t kBlockStart = 0x01;

// Items beyond this many are neither written nor read.
int32_t CsvItemCount(const Database& database, int32_t type) {
    // A missing type gives 0, so no row writes or stores any item, and ItemKind is never reached
    // for it.
    return std::min(GetItemCount(database, type), static_cast<int32_t>(DatabaseMaxItems));
}

int32_t ItemKind(const Database& database, int32_t type, int32_t item) {
    // The thousands of the item code: 1 is a number item and 2 a text item. There is no bounds
    // check, so callers keep item below CsvItemCount.
    return database.types[static_cast<size_t>(type)].itemCodes[static_cast<size_t>(item)] / 1000;
}

bool InInt32Range(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

// Leading blanks, an optional sign, then the digits up to the first other character; 0 without
// digits. Values beyond the int32 range stop at its ends.
int32_t ParseDecimal(std::string_view text) {
    size_t at = 0;
    // The blanks are space and tab through carriage return.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capping at 2^32 keeps the int64 from overflowing on long digit runs while still lying
        // past both int32 ends. For example, "-99999999999" caps at 4294967296, is negated, and
        // clamps to INT32_MIN.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 32);
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void ReportUnsafeFileName(const std::string& fileName) {
    ReportError(true,
                GetCatalogText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません"
                               u"([./]も使えません)"),
                fileName, FormatEventLocation());
}

// The walk over the lines after the header (see ParseDatabaseCsv).
class CsvParser {
public:
    CsvParser(Database& database, std::string_view text, int32_t type, int32_t first, bool write,
              bool utf8)
        : database_(database), text_(text), type_(type), first_(first), write_(write), utf8_(utf8),
          itemCount_(CsvItemCount(database, type)) {}

    // position is the first byte after the header line. Returns the rows ended by a line feed,
    // stopping as soon as count of them have been read. Carriage returns outside quotes are
    // dropped wherever they stand.
    int32_t Run(size_t position, int32_t count) {
        position_ = position;
        while (position_ < text_.size()) {
            const auto byte = static_cast<uint8_t>(text_[position_]);
            if (byte == '\n') {
                if (EndLineAt(count)) {
                    return static_cast<int32_t>(rows_);
                }
                ++position_;
            } else if (byte == '\r') {
                ++position_;
            } else if (byte == '"') {
                OnQuote();
            } else if (byte == ',') {
                OnComma();
            } else if (byte == kBlockStart && StartsBlock()) {
                OnBlock();
            } else {
                OnOtherByte();
            }
        }
        // A last line without a line feed counts only when it left something pending.
        const bool pending = !field_.empty() || item_ > 0;
        // With write clear, field_ stays empty, so only a comma on that last line makes it count.
        return static_cast<int32_t>(rows_ + (pending ? 1 : 0));
    }

private:
    enum State { kFieldStart, kQuoted, kUnquoted, kAfterQuote };

    // True when the parse ends here.
    bool EndLineAt(int32_t count) {
        // A line feed inside quotes is part of the text and is kept as CR LF, whatever the file
        // used.
        if (state_ == kQuoted) {
            Collect("\r\n");
            return false;
        }
        // Only an unquoted field can still be pending here. A quoted one was stored at its closing
        // quote, and a line ending after a comma (as every exported line does) stores nothing
        // more.
        if (state_ == kUnquoted) {
            StoreField();
        }
        ++rows_;
        // A count of 0 or less ends after the first line; a count of 2 on a three-line body
        // returns after the second.
        if (rows_ >= count) {
            return true;
        }
        item_ = 0;
        state_ = kFieldStart;
        field_.clear();
        return false;
    }

    void OnQuote() {
        if (state_ == kFieldStart) {
            state_ = kQuoted;
        } else if (state_ == kQuoted) {
            // A doubled quote inside quotes is one literal quote; any other quote closes the field
            // and stores it at once. Quotes in an unquoted field or after a closing quote are
            // skipped.
            if (position_ + 1 < text_.size() && text_[position_ + 1] == '"') {
                Collect("\"");
                ++position_;
            } else {
                StoreField();
                state_ = kAfterQuote;
            }
        }
        ++position_;
    }

    void OnComma() {
        switch (state_) {
        // An empty field still stores, writing 0 to a number item and an empty text to a text
        // item.
        case kFieldStart:
            StoreField();
            ++item_;
            break;
        case kQuoted:
            Collect(",");
            break;
        case kUnquoted:
            StoreField();
            ++item_;
            state_ = kFieldStart;
            break;
        // The field was already stored at its closing quote, so only the item moves on.
        case kAfterQuote:
            ++item_;
            state_ = kFieldStart;
            break;
        }
        ++position_;
    }

    // A length byte above 0x7F cannot start a block; such a 0x01 is an ordinary byte.
    bool StartsBlock() const {
        const uint8_t length =
            position_ + 1 < text_.size() ? static_cast<uint8_t>(text_[position_ + 1]) : 0;
        return length <= 0x7F;
    }

    void OnBlock() {
        const uint8_t length =
            position_ + 1 < text_.size() ? static_cast<uint8_t>(text_[position_ + 1]) : 0;
        // At the end of the text the length reads as 0 and the block is the 0x01 alone.
        const size_t end = std::min(text_.size(), position_ + length + 1);
        const std::string_view block = text_.substr(position_, end - position_);
        // With write clear, or after a closing quote, the block is skipped whole, so its bytes
        // never count as commas or line feeds.
        if (write_ && state_ != kAfterQuote) {
            if (state_ == kFieldStart) {
                state_ = kUnquoted;
            }
            Collect(block);
        }
        position_ = end;
    }

    void OnOtherByte() {
        // With write clear, unquoted bytes never move the state off kFieldStart, so counting
        // tracks only quotes, commas and line feeds.
        if (write_ && state_ == kFieldStart) {
            state_ = kUnquoted;
        }
        if (state_ == kQuoted || state_ == kUnquoted) {
            Collect(text_.substr(position_, 1));
        }
        ++position_;
    }

    // Unquoted bytes never reach here with write clear; quoted ones are not kept then.
    void Collect(std::string_view bytes) {
        if (write_) {
            field_ += bytes;
        }
    }

    void StoreField() {
        // first + rows is formed in 64 bits, and a record number past the int32 range is dropped,
        // as are items beyond itemCount_. Items of other kinds are skipped.
        const int64_t data = int64_t{first_} + rows_;
        if (write_ && item_ < itemCount_ && InInt32Range(data)) {
            const auto dataNumber = static_cast<int32_t>(data);
            const int32_t kind = ItemKind(database_, type_, item_);
            if (kind == 1) {
                SetDatabaseNumber(database_, type_, dataNumber, item_, ParseDecimal(field_));
            } else if (kind == 2) {
                SetDatabaseText(database_, type_, dataNumber, item_, StoredText());
            }
        }
        field_.clear();
    }

    std::string StoredText() const {
        // Text without the UTF-8 signature that failed the UTF-8 test is converted from the code
        // page of the shell's current text code.
        if (utf8_) {
            return field_;
        }
        return LocaleTextToUtf8(field_, LocaleNameOfTextCode(shellState().TextCodeIndex));
    }

    Database& database_;
    std::string_view text_;
    int32_t type_;
    int32_t first_;
    bool write_;
    bool utf8_;
    int32_t itemCount_;

    size_t position_ = 0;
    State state_ = kFieldStart;
    int32_t item_ = 0;
    int64_t rows_ = 0;
    std::string field_;
};

} // namespace

// Rows stop at INT32_MAX even when first + count goes past it, and a count of 0 or less gives the
// header alone. Items that are neither numbers nor texts produce no field.
std::string BuildDatabaseCsv(const Database& database, int32_t type, int32_t first, int32_t count) {
    const int32_t itemCount = CsvItemCount(database, type);
    std::string csv(kUtf8Signature);
    for (int32_t item = 0; item < itemCount; ++item) {
        csv += '"' + GetItemName(database, type, item) + "\",";
    }
    csv += "\r\n";
    const int64_t end =
        std::min<int64_t>(int64_t{first} + count, int64_t{std::numeric_limits<int32_t>::max()} + 1);
    for (int64_t row = first; row < end; ++row) {
        const auto data = static_cast<int32_t>(row);
        for (int32_t item = 0; item < itemCount; ++item) {
            const int32_t kind = ItemKind(database, type, item);
            if (kind == 1) {
                csv += IntToText(GetDatabaseNumber(database, type, data, item));
                csv += ',';
            } else if (kind == 2) {
                csv += '"' + GetDatabaseText(database, type, data, item) + "\",";
            }
        }
        csv += "\r\n";
    }
    return csv;
}

bool ExportDatabaseCsv(const Database& database, const std::string& fileName, int32_t type,
                       int32_t first, int32_t count) {
    if (!IsSafeRelativePath(fileName, true)) {
        ReportUnsafeFileName(fileName);
        return false;
    }
    const std::string csv = BuildDatabaseCsv(database, type, first, count);
    return platform::WriteFileAtomically(WritePathInGameFolder(fileName), csv);
}

int32_t ImportDatabaseCsv(Database& database, const std::string& fileName, int32_t type,
                          int32_t first, int32_t count, bool write) {
    if (!IsSafeRelativePath(fileName, true)) {
        ReportUnsafeFileName(fileName);
        return 0;
    }
    bool opened = false;
    try {
        // A failed open and a file too large to read both end in the same report and return 0.
        // FreeDataFile runs on both paths.
        opened = ReadDataFile(shellState().shell.ExecutableFolder + fileName);
    } catch (const DataFileError&) {
        // Too large to read whole: handled as missing.
    }
    if (!opened) {
        FreeDataFile();
        ReportError(true, GetCatalogText(u"読み込みエラー"),
                    FormatText(GetCatalogText(u"データファイル %s がありません"), fileName.c_str()),
                    FormatEventLocation());
        return 0;
    }
    // The text views the cursor's buffer, so it is parsed before FreeDataFile releases it.
    const DataFileBytes& buffer = gameData().dataFileCursor.buffer;
    const std::string_view text(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    const int32_t rows = ParseDatabaseCsv(database, text, type, first, count, write);
    FreeDataFile();
    return rows;
}

int32_t ParseDatabaseCsv(Database& database, std::string_view text, int32_t type, int32_t first,
                         int32_t count, bool write) {
    // Everything from the first zero byte on is dropped. With no zero byte, find gives npos and
    // the min keeps the whole text.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    size_t start = 0;
    bool utf8 = true;
    if (text.starts_with(kUtf8Signature)) {
        start = kUtf8Signature.size();
    } else {
        // Without the signature the whole text is tested. The copy supplies the terminating zero
        // that c_str needs, and after the cut above no zero lies inside it.
        utf8 = IsValidUtf8(std::string(text).c_str());
    }
    // The header line is skipped unread. Text without any line feed yields 0 rows, even if it
    // holds data.
    const size_t headerEnd = text.find('\n', start);
    if (headerEnd == std::string_view::npos) {
        return 0;
    }
    CsvParser parser(database, text, type, first, write, utf8);
    return parser.Run(headerEnd + 1, count);
}
