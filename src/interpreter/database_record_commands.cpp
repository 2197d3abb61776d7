/*
 * Runs the database CSV command and the record insert, remove and copy command. Both handlers call
 * ResolveRun, which reads the type, data, flags and count operands and checks the database
 * selector. It also replaces a name-given type or data with its number and reports negative
 * numbers; an empty result stops the command. The CSV handler then checks the file path and reads
 * or writes the selected database. The record handler works only on the Variable database, and
 * after a successful insert or remove it shifts that database's name index so names follow their
 * records.
 */
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_location.h"
#include "data/database_access.h"
#include "data/database_csv.h"
#include "data/database_files.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/compiled_operand_binding.h"
#include "interpreter/database_name_lookup.h"
#include "interpreter/operands.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// The database CSV command (code 251) and the record insert, remove and copy command (code 252).
//
// Choices of our own where the rules leave the result open:
// - after a negative type or first record has been reported, the CSV read and write and the
//   insert go on with it: the access layer refuses every cell outside the type, so nothing is
//   stored, and the insert refuses a negative position;
// - a copy into a type that does not exist is refused like any other copy that is not possible,
//   with a report naming the source and target records.

namespace database_record_commands {

// Flag bits in argument 4 that mark the type or the data as given by name in texts 1 and 2.
constexpr int32_t TypeByName = 1 << 16;
constexpr int32_t DataByName = 1 << 17;
// Selector values come from bits 8 to 11 of argument 4. The record command accepts only 0, and the
// CSV command accepts 0 up to 2.
constexpr int32_t VariableSelector = 0;
constexpr int32_t LastSelector = 2;
// An insert never lets a type grow past this many records, and a copy target must lie below it.
constexpr int32_t MaxRecords = 10000;

// Operation values come from bits 12 to 15 of argument 4; a value with no matching case does
// nothing.
enum CsvOperation : int32_t { ReadCsv = 0, WriteCsv = 1 };
enum RecordOperation : int32_t { InsertRecords = 0, RemoveRecords = 1, CopyRecord = 2 };

// The resolved numbers of one command. For a copy, count holds the source record and data holds
// the target record.
struct RecordRun {
    int32_t type = 0;
    int32_t data = 0;
    int32_t count = 0;
    int32_t selector = 0;
    int32_t operation = 0;
};

void ReportAtLocation(const std::string& message) {
    ReportError(true, message, FormatEventLocation(), "");
}

// The common steps: the numbers, the selector check and the name forms. Empty after a refusal.
std::optional<RecordRun> ResolveRun(EventInterpreter& context, const EventCommand& command,
                                    bool selectorAccepted, const char16_t* refusal) {
    RecordRun run;
    run.type = ResolveOperand(context, ArgumentAt(command, 1));
    run.data = ResolveOperand(context, ArgumentAt(command, 2));
    const int32_t flags = ArgumentAt(command, 4);
    // The selector and operation are decoded before the acceptance check, but a refusal drops the
    // whole run.
    run.selector = (flags >> 8) & 0xF;
    run.operation = (flags >> 12) & 0xF;
    // The caller decides whether the selector is accepted, so each command can give its own
    // refusal text.
    if (!selectorAccepted) {
        ReportAtLocation(GetCatalogText(refusal));
        return std::nullopt;
    }
    // The name flags are honoured only when the command carries at least four texts; otherwise the
    // operand numbers stand.
    if (command.texts.size() >= 4) {
        if ((flags & TypeByName) != 0) {
            const std::optional<int32_t> type =
                FindDatabaseTypeByName(run.selector, TextAt(command, 1));
            if (!type) {
                return std::nullopt;
            }
            run.type = *type;
        }
        if ((flags & DataByName) != 0) {
            // The data name is looked up under the type resolved just above, so a name-given type
            // must succeed first.
            const std::optional<int32_t> data =
                FindDatabaseDataByName(run.selector, run.type, TextAt(command, 2));
            if (!data) {
                return std::nullopt;
            }
            run.data = *data;
        }
    }
    if (run.type < 0) {
        ReportAtLocation(GetCatalogText(u"DB操作：タイプ番号がマイナスです！"));
    }
    if (run.data < 0) {
        ReportNegativeDatabaseData(run.data);
    }
    // Operand 5 is resolved only after the selector check and the name lookups have passed.
    run.count = ResolveOperand(context, ArgumentAt(command, 5));
    return run;
}

int32_t SelectorOf(const EventCommand& command) {
    // Decodes the same selector bits as ResolveRun, for the acceptance check that has to be made
    // before it is called.
    return (ArgumentAt(command, 4) >> 8) & 0xF;
}

// ---- CSV.

void ReadCsvIntoType(Database& database, const std::string& fileName, const RecordRun& run) {
    // The sum is taken in 64 bits so data plus count cannot overflow. For example, data 5 and
    // count 10 against 12 records takes this branch, because 15 >= 12.
    const int64_t records = GetDataCount(database, run.type);
    if (int64_t{run.data} + run.count >= records) {
        // As a write through the database command: no record past the bound comes to exist.
        if (records >= 0 && run.data >= records && run.data > MaxWrittenRecordNumber) {
            ReportMissingRecord(database, run.type, run.data);
            return;
        }
        // The file decides the size: count its records first.
        const int32_t fileRecords = ImportDatabaseCsv(database, fileName, run.type, run.data,
                                                      std::numeric_limits<int32_t>::max(), false);
        // The type grows to hold every file record from data on, but it never shrinks and never
        // exceeds the int32_t range. For example, data 8 and a file of 5 records need 13.
        const int64_t needed = int64_t{run.data} + fileRecords;
        if (needed >= GetDataCount(database, run.type) &&
            needed <= std::numeric_limits<int32_t>::max()) {
            SetDataCount(database, run.type, static_cast<int32_t>(needed));
        }
    }
    // Runs for every start that was not reported, after any resize, with the command's own count.
    ImportDatabaseCsv(database, fileName, run.type, run.data, run.count, true);
}

void WriteTypeIntoCsv(const Database& database, const std::string& fileName, RecordRun run) {
    const int64_t records = GetDataCount(database, run.type);
    // The count is cut to the records left after data; for example, 20 records, data 15 and count
    // 10 give 5. A data past the end makes the remainder negative, and it is clamped at the
    // int32_t minimum.
    if (run.count >= records - run.data) {
        run.count = static_cast<int32_t>(
            std::max<int64_t>(std::numeric_limits<int32_t>::min(), records - run.data));
    }
    const std::string& gameFolder = shellState().shell.ExecutableFolder;
    // The folders on the file's path are created below the base folder before the export writes
    // the file.
    CreateFoldersForPath(fileName, GetBaseFolder(gameFolder, 2));
    ExportDatabaseCsv(database, fileName, run.type, run.data, run.count);
}

// ---- Records.

void InsertIntoType(RecordRun run) {
    // A zero or negative count inserts nothing, and the name index is left untouched.
    if (run.count <= 0) {
        return;
    }
    const int64_t records = GetDataCount(gameData().VariableDatabase, run.type);
    // The count is cut so the type ends at MaxRecords; for example, 9995 records and count 10 give
    // 5. At 10000 records or more the count becomes zero or negative.
    if (run.count >= MaxRecords - records) {
        run.count = static_cast<int32_t>(MaxRecords - records);
    }
    // Unlike the removal, the insert is not handed a database. The name index is shifted only when
    // the insert succeeds, so names keep pointing at the same records.
    if (InsertDatabaseRecords(run.type, run.data, run.count)) {
        ShiftDatabaseNameIndex(VariableNameIndex, run.type, run.data, run.count);
    }
}

void RemoveFromType(RecordRun run) {
    if (run.count <= 0) {
        return;
    }
    Database& database = gameData().VariableDatabase;
    const int64_t records = GetDataCount(database, run.type);
    // The count is cut to the records from data to the end; for example, 8 records, data 6 and
    // count 5 give 2.
    if (run.count >= records - run.data) {
        run.count = static_cast<int32_t>(records - run.data);
    }
    // This check comes after the cut, which turns a data past the end into a negative count.
    if (run.type < 0 || run.data < 0 || run.count < 0 || records <= run.data) {
        return;
    }
    if (RemoveDatabaseRecords(database, run.type, run.data, run.count)) {
        // The negated count shifts the names after the removed run back by the same amount.
        ShiftDatabaseNameIndex(VariableNameIndex, run.type, run.data, -run.count);
    }
}

std::string CopyRefusal(const RecordRun& run) {
    // The two formats name the numbers in different orders. The arguments follow each one: type,
    // source, target for the first; source, target, type for the second.
    const char* format = UiLanguage == 0
                             ? "DB操作：タイプ%d のデータ%d をデータ%d にコピーできません"
                             : "DB operation: cannot copy data %d to data %d of type %d";
    return UiLanguage == 0 ? FormatText(format, run.type, run.count, run.data)
                           : FormatText(format, run.count, run.data, run.type);
}

void CopyWithinType(RecordRun run) {
    Database& database = gameData().VariableDatabase;
    // A negative source record is taken as record 0.
    const int32_t source = std::max(run.count, 0);
    const int32_t records = GetDataCount(database, run.type);
    // The copy is refused for a negative type or target, a target at or above MaxRecords, or a
    // source record that does not exist yet.
    if (run.type < 0 || run.data < 0 || run.data >= MaxRecords || source >= records) {
        ReportAtLocation(CopyRefusal(run));
        return;
    }
    // A target past the end grows the type just enough to hold it; for example, 4 records and
    // target 7 give 8.
    if (run.data >= records) {
        SetDataCount(database, run.type, run.data + 1);
    }
    AssignDatabaseRecord(database, run.type, run.data, source);
}

} // namespace database_record_commands

// The CSV command accepts any of the three databases.
void DatabaseCsvCommand(EventInterpreter& context) {
    using namespace database_record_commands;
    const EventCommand& command = *context.CurrentCommand;
    const int32_t selector = SelectorOf(command);
    const std::optional<RecordRun> run =
        ResolveRun(context, command, selector >= 0 && selector <= LastSelector,
                   u"DB操作：CSV読み書き　データベース指定がおかしいです");
    // A zero or negative count does nothing, and the file name is never compiled.
    if (!run || run->count <= 0) {
        return;
    }
    // The file name is compiled for the running context and turned back into source text before
    // the path check.
    const std::string fileName =
        CompiledTextToSource(CompileForContext(context, TextAt(command, 0)));
    // A name that leaves the game folder is refused, and the name is included in the report.
    if (!IsSafeRelativePath(fileName, true)) {
        ReportError(true,
                    GetCatalogText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません"
                                   u"([./]も使えません)"),
                    fileName, FormatEventLocation());
        return;
    }
    Database& database = compiled_forms::DatabaseOf(run->selector);
    if (run->operation == ReadCsv) {
        ReadCsvIntoType(database, fileName, *run);
    } else if (run->operation == WriteCsv) {
        WriteTypeIntoCsv(database, fileName, *run);
    }
}

// The record command works only on the Variable database; any other selector is refused with its
// own text.
void DatabaseInsertRemoveCommand(EventInterpreter& context) {
    using namespace database_record_commands;
    const EventCommand& command = *context.CurrentCommand;
    const std::optional<RecordRun> run =
        ResolveRun(context, command, SelectorOf(command) == VariableSelector,
                   u"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません");
    if (!run) {
        return;
    }
    switch (run->operation) {
    case InsertRecords:
        InsertIntoType(*run);
        return;
    case RemoveRecords:
        RemoveFromType(*run);
        return;
    case CopyRecord:
        CopyWithinType(*run);
        return;
    // Operation values other than the three known ones are ignored.
    default:
        return;
    }
}
