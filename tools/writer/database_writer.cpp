/*
 * Builds a database's .dat and .project byte images through DatabaseBodyWriter, which owns a
 * ByteWriter and writes each text in the encoding that the header options choose. The .dat image
 * is a version byte, the type count, each type's item codes and padded records, and an end byte.
 * Its length up to the end byte becomes checkedBodyLength before trailing bytes are added and the
 * whole is scrambled. The .project image is a count followed by each type definition, with no
 * header. WriteDatabaseFiles writes both images next to each other.
 */
#include "writer/database_writer.h"

#include "shell/text_conversion.h"
#include "writer/byte_writer.h"

namespace writer {

namespace {

// Keeps the options by reference, so they must outlive the writer; each writer below creates and
// uses it within one call.
class DatabaseBodyWriter {
public:
    explicit DatabaseBodyWriter(const DatabaseFileOptions& options) : options_(options) {}

    void Text(const std::string& utf8) {
        // UTF-8 texts are copied as given. Otherwise they are converted with the LocaleNameTable
        // entry at legacyLocaleIndex, and nothing here checks that index's range.
        if (options_.header.utf8) {
            bytes_.Text(utf8);
        } else {
            bytes_.Text(Utf8ToLocaleText(
                utf8, LocaleNameTable[static_cast<size_t>(options_.legacyLocaleIndex)]));
        }
    }

    // In the newer layout a formatCode of -1 writes one int before the item codes, while -3 writes
    // it followed by dataIdMode. Next come the item codes, the record count, and for each record
    // its numbers and then its texts.
    void TypeData(const DatabaseTypeData& typeData, bool olderLayout) {
        if (!olderLayout) {
            bytes_.Int32(typeData.formatCode);
            if (typeData.formatCode <= -2) {
                bytes_.Int32(typeData.dataIdMode);
            }
        }
        bytes_.Int32(static_cast<int32_t>(typeData.itemCodes.size()));
        // Counting number codes and text codes among itemCodes fixes how many values every record
        // gets; a code that is neither adds no value.
        size_t numberCount = 0;
        size_t textCount = 0;
        for (int32_t code : typeData.itemCodes) {
            bytes_.Int32(code);
            numberCount += IsNumberItemCode(code) ? 1 : 0;
            textCount += IsTextItemCode(code) ? 1 : 0;
        }
        bytes_.Int32(static_cast<int32_t>(typeData.records.size()));
        const DatabaseRecords& records = typeData.records;
        for (size_t record = 0; record < records.size(); ++record) {
            const std::span<const int32_t> numbers = records.Numbers(record);
            // Short records are padded with 0 and longer ones cut: with 3 number codes, a record
            // holding 5 numbers writes its first 3.
            for (size_t i = 0; i < numberCount; ++i) {
                bytes_.Int32(i < numbers.size() ? numbers[i] : 0);
            }
            // Texts work the same way: positions past TextsPerRecord are written as empty texts,
            // and texts beyond textCount are never written.
            for (size_t i = 0; i < textCount; ++i) {
                Text(i < records.TextsPerRecord() ? std::string(records.Text(record, i))
                                                  : std::string());
            }
        }
    }

    void TextList(const std::vector<std::string>& texts) {
        bytes_.Int32(static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts) {
            Text(text);
        }
    }

    void NumberList(const std::vector<int32_t>& numbers) {
        bytes_.Int32(static_cast<int32_t>(numbers.size()));
        for (int32_t number : numbers) {
            bytes_.Int32(number);
        }
    }

    // Type name, item names, data names and memo are always written; version 0xC0 stops there, and
    // any other version adds the item setting bytes with their count, setting texts, per-item text
    // and number lists, and the defaults.
    void Definition(const DatabaseTypeDefinition& definition) {
        Text(definition.typeName);
        TextList(definition.itemNames);
        TextList(definition.dataNames);
        Text(definition.memo);
        if (options_.versionByte == 0xC0) {
            return;
        }
        bytes_.Int32(static_cast<int32_t>(definition.itemSettingBytes.size()));
        bytes_.Bytes(definition.itemSettingBytes);
        TextList(definition.itemSettingTexts);
        bytes_.Int32(static_cast<int32_t>(definition.itemTextLists.size()));
        for (const auto& list : definition.itemTextLists) {
            TextList(list);
        }
        bytes_.Int32(static_cast<int32_t>(definition.itemNumberLists.size()));
        for (const auto& list : definition.itemNumberLists) {
            NumberList(list);
        }
        NumberList(definition.itemDefaults);
    }

    ByteWriter& Bytes() { return bytes_; }

private:
    const DatabaseFileOptions& options_;
    ByteWriter bytes_;
};

} // namespace

std::vector<uint8_t> WriteDatabaseDat(const Database& database,
                                      const DatabaseFileOptions& options) {
    DatabaseBodyWriter body(options);
    body.Bytes().Byte(options.versionByte);
    body.Bytes().Int32(static_cast<int32_t>(database.types.size()));
    for (size_t type = 0; type < database.types.size(); ++type) {
        body.TypeData(database.types[type],
                      options.olderLayoutTypes.contains(static_cast<int32_t>(type)));
    }
    body.Bytes().Byte(options.endByte);
    // Copying the header leaves the caller's options untouched while checkedBodyLength is filled
    // in.
    ScrambleOptions header = options.header;
    // Measured after the end byte and before trailingBytes, so the trailing bytes lie outside the
    // checked length.
    header.checkedBodyLength = static_cast<int32_t>(body.Bytes().Size());
    body.Bytes().Bytes(options.trailingBytes);
    return WriteScrambledFile(ScrambledHeaderKind::Database, body.Bytes().Data(), header);
}

std::vector<uint8_t> WriteDatabaseProject(const Database& database,
                                          const DatabaseFileOptions& options) {
    DatabaseBodyWriter body(options);
    body.Bytes().Int32(static_cast<int32_t>(database.definitions.size()));
    for (const DatabaseTypeDefinition& definition : database.definitions) {
        body.Definition(definition);
    }
    // Take moves the bytes out; the .project image has no scrambler header.
    return body.Bytes().Take();
}

void WriteDatabaseFiles(const std::filesystem::path& dataFolder, const std::string& stem,
                        const Database& database, const DatabaseFileOptions& options) {
    // Both files come from the same database and options, the .dat first.
    WriteFileBytes(dataFolder / (stem + ".dat"), WriteDatabaseDat(database, options));
    WriteFileBytes(dataFolder / (stem + ".project"), WriteDatabaseProject(database, options));
}

} // namespace writer
