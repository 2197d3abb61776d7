#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/compiled_operand_binding.h"
#include "interpreter/database_name_lookup.h"
#include "interpreter/event_compiler.h"
#include "interpreter/operands.h"
#include "shell/error_reporter.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Database command (code 250): reads and writes cells of the three databases through the one
// identifier space, reads names and counts, and resets Variable-database records.
//
// Choices of our own where the rules leave the result open:
// - a database selector other than 0, 1 and 2 makes the command do nothing;
// - a type reset of a type that the Variable database had not when it was loaded keeps the
//   type's present record count; one of a type that does not exist reports it as the record
//   reset does;
// - a "\d[" code without its "]" in an item name drops the code and the rest of the name;
// - INT_MIN / -1 wraps to INT_MIN, as in the compiled database forms;
// - a count read into a text target is reported as a number read by name into one.

namespace database_command {

constexpr int32_t NameRead = -3;
constexpr int32_t CountRead = -1;
constexpr int32_t ResetMark = -2;
constexpr int32_t TypeByName = 1 << 16;
constexpr int32_t DataByName = 1 << 17;
constexpr int32_t ItemByName = 1 << 18;
constexpr int32_t AnyByName = TypeByName | DataByName | ItemByName;
constexpr int32_t VariableSelector = 0;
constexpr int32_t SystemSelector = 1;
constexpr int32_t UserSelector = 2;
constexpr uint32_t UserCellBase = 1000000000;
constexpr uint32_t VariableCellBase = 1100000000;
constexpr uint32_t SystemCellBase = 1300000000;
// The System database's sound lists hold this many spare records that a count leaves out.
constexpr int32_t SpareSoundRecords = 10;

enum ValueForm : int32_t { OperandValue = 0, IndirectValue = 1, TextValue = 2 };

// The command's arguments, with the type, data and item as numbers.
struct Address {
    int32_t rawData = 0;
    int32_t rawItem = 0;
    int32_t type = 0;
    int32_t data = 0;
    int32_t item = 0;
    int32_t flags = 0;
    int32_t form = 0;
    int32_t kind = 0;
    int32_t selector = 0;
    int32_t direction = 0;
    int32_t operand = 0;
};

int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSubtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMultiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// current (kind) value; a divisor of 0 counts as 1. reread gives the value again, for the larger
// and smaller kinds when they store it. Empty for kinds that store nothing.
std::optional<int32_t> CombineNumber(int32_t kind, int32_t current, int32_t value,
                                     const std::function<int32_t()>& reread) {
    const int32_t divisor = value == 0 ? 1 : value;
    switch (kind) {
    case 0:
        return value;
    case 1:
        return WrapAdd(current, value);
    case 2:
        return WrapSubtract(current, value);
    case 3:
        return WrapMultiply(current, value);
    case 4:
        return divisor == -1 ? WrapSubtract(0, current) : current / divisor;
    case 5:
        return divisor == -1 ? 0 : current % divisor;
    case 6:
        return current >= value ? current : reread();
    case 7:
        return current <= value ? current : reread();
    default:
        return std::nullopt;
    }
}

std::optional<std::string> CombineText(int32_t kind, const std::string& current,
                                       const std::string& value) {
    if (kind == 0) {
        return value;
    }
    if (kind == 1) {
        return current + value;
    }
    return std::nullopt;
}

void StoreCombinedNumber(EventInterpreter& context, VariableId target, int32_t kind, int32_t value,
                         const std::function<int32_t()>& reread) {
    const int32_t current = ResolveOperand(context, target);
    if (const std::optional<int32_t> result = CombineNumber(kind, current, value, reread)) {
        StoreVariable(context, target, *result);
    }
}

void StoreCombinedText(EventInterpreter& context, VariableId target, int32_t kind,
                       const std::string& value) {
    const std::string current = ResolveStringOperand(context, target);
    if (const std::optional<std::string> result = CombineText(kind, current, value)) {
        StoreStringVariable(context, target, *result);
    }
}

// The identifier of cell (type, data, item); numbers past their fields run into the next one.
VariableId CellId(int32_t selector, int32_t type, int32_t data, int32_t item) {
    const uint32_t base = selector == UserSelector     ? UserCellBase
                          : selector == SystemSelector ? SystemCellBase
                                                       : VariableCellBase;
    return static_cast<VariableId>(base + static_cast<uint32_t>(type) * 1000000u +
                                   static_cast<uint32_t>(data) * 100u +
                                   static_cast<uint32_t>(item));
}

Database& SelectedDatabase(int32_t selector) {
    return compiled_forms::DatabaseOf(selector);
}

void Report(const std::string& message, const std::string& detail, const std::string& location) {
    ReportError(true, message, detail, location);
}

std::string Catalog(const char16_t* key) {
    return GetCatalogText(key);
}

template <typename... Args> std::string FormatCatalog(const char16_t* key, Args... args) {
    return FormatText(Catalog(key).c_str(), args...);
}

// ---- Resolving the address.

Address ReadArguments(EventInterpreter& context, const EventCommand& command) {
    Address a;
    a.rawData = ArgumentAt(command, 2);
    a.rawItem = ArgumentAt(command, 3);
    a.type = ResolveOperand(context, ArgumentAt(command, 1));
    a.data = ResolveOperand(context, a.rawData);
    a.item = ResolveOperand(context, a.rawItem);
    a.flags = ArgumentAt(command, 4);
    a.form = a.flags & 0xF;
    a.kind = (a.flags >> 4) & 0xF;
    a.selector = (a.flags >> 8) & 0xF;
    a.direction = (a.flags >> 12) & 0xF;
    a.operand = ArgumentAt(command, 5);
    return a;
}

// False after reporting a name that is missing.
bool ApplyNames(const EventCommand& command, Address& a) {
    if ((a.flags & AnyByName) == 0 || command.texts.size() < 4) {
        return true;
    }
    if ((a.flags & TypeByName) != 0) {
        const std::optional<int32_t> type = FindDatabaseTypeByName(a.selector, TextAt(command, 1));
        if (!type) {
            return false;
        }
        a.type = *type;
    }
    if ((a.flags & DataByName) != 0) {
        const std::optional<int32_t> data =
            FindDatabaseDataByName(a.selector, a.type, TextAt(command, 2));
        if (!data) {
            return false;
        }
        a.data = *data;
    }
    if ((a.flags & ItemByName) != 0) {
        const std::optional<int32_t> item =
            FindDatabaseItemByName(a.selector, a.type, a.data, TextAt(command, 3));
        if (!item) {
            return false;
        }
        a.item = *item;
    }
    return true;
}

// Reports negative numbers; true when all three are 0 or more. The write reports the type and
// item with their numbers as detail, the read with the location.
bool CheckCellNumbers(const Address& a, bool writing) {
    bool valid = true;
    if (a.type < 0) {
        const std::string message = Catalog(u"DB操作：タイプ番号がマイナスです！");
        writing ? Report(message, IntToText(a.type), FormatEventLocation())
                : Report(message, FormatEventLocation(), "");
        valid = false;
    }
    if (a.data < 0) {
        ReportNegativeDatabaseData(a.data);
        valid = false;
    }
    if (a.item < 0) {
        const std::string message = Catalog(u"DB操作：内容番号がマイナスです！");
        writing ? Report(message, IntToText(a.item), FormatEventLocation())
                : Report(message, FormatEventLocation(), "");
        valid = false;
    }
    return valid;
}

// ---- Writing.

// Both resets act on the Variable database, whatever the selector.
void ResetVariableDatabase(const Address& a) {
    if (a.data != ResetMark) {
        if (a.item == ResetMark) {
            ResetDatabaseRecord(a.type, a.data);
        }
        return;
    }
    Database& database = gameData().VariableDatabase;
    const VariableDatabaseLayout& layout = gameData().variableDatabaseLayout;
    if (!DatabaseTypeExists(database, a.type)) {
        ResetDatabaseRecord(a.type, 0);
        return;
    }
    const auto type = static_cast<size_t>(a.type);
    const int32_t count =
        type < layout.size() ? layout[type].recordCount : GetDataCount(database, a.type);
    SetDataCount(database, a.type, count);
    for (int32_t data = 0; data < count; ++data) {
        ResetDatabaseRecord(a.type, data);
    }
}

void WriteOperandValue(EventInterpreter& context, const Address& a, VariableId cell,
                       bool numberCell) {
    if (numberCell) {
        const int32_t current = ResolveOperand(context, cell);
        if (!IsNumberVariableId(a.operand)) {
            Report(Catalog(u"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"),
                   FormatEventLocation(), "");
            return;
        }
        const auto resolve = [&] { return ResolveOperand(context, a.operand); };
        if (const std::optional<int32_t> result =
                CombineNumber(a.kind, current, resolve(), resolve)) {
            StoreVariable(context, cell, *result);
        }
        return;
    }
    const std::string current = ResolveStringOperand(context, cell);
    if (IsNumberVariableId(a.operand)) {
        Report(Catalog(u"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"),
               FormatEventLocation(), IntToText(cell));
        return;
    }
    const std::string value = ResolveStringOperand(context, a.operand);
    if (const std::optional<std::string> result = CombineText(a.kind, current, value)) {
        StoreStringVariable(context, cell, *result);
    }
}

void WriteIndirectValue(EventInterpreter& context, const Address& a, VariableId cell,
                        bool numberCell) {
    const VariableId source = ResolveOperand(context, a.operand);
    if (numberCell) {
        const int32_t current = ResolveOperand(context, cell);
        if (!IsNumberVariableId(source)) {
            Report(Catalog(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                   FormatCatalog(u"代入先 %d", cell), FormatEventLocation());
            return;
        }
        const auto resolve = [&] { return ResolveOperand(context, source); };
        if (const std::optional<int32_t> result =
                CombineNumber(a.kind, current, resolve(), resolve)) {
            StoreVariable(context, cell, *result);
        }
        return;
    }
    const std::string current = ResolveStringOperand(context, cell);
    if (IsNumberVariableId(source)) {
        Report(Catalog(u"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"),
               FormatEventLocation(), "");
        return;
    }
    const std::string value = ResolveStringOperand(context, source);
    if (const std::optional<std::string> result = CombineText(a.kind, current, value)) {
        StoreStringVariable(context, cell, *result);
    }
}

void WriteTextValue(EventInterpreter& context, const EventCommand& command, const Address& a,
                    VariableId cell, bool numberCell) {
    if (numberCell) {
        ResolveOperand(context, cell);
        Report(Catalog(u"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"),
               FormatEventLocation(), "");
        return;
    }
    const std::string current = ResolveStringOperand(context, cell);
    const std::string value = CompileForContext(context, TextAt(command, 0));
    if (const std::optional<std::string> result = CombineText(a.kind, current, value)) {
        StoreStringVariable(context, cell, *result);
    }
}

void WriteDatabase(EventInterpreter& context, const EventCommand& command, const Address& a) {
    if (a.rawData == ResetMark || a.rawItem == ResetMark) {
        ResetVariableDatabase(a);
        return;
    }
    if (!CheckCellNumbers(a, true)) {
        return;
    }
    // As the compiled forms refuse it; here it would wrap the identifier round into another cell.
    if (a.data > MaxWrittenRecordNumber) {
        ReportMissingRecord(SelectedDatabase(a.selector), a.type, a.data);
        return;
    }
    const VariableId cell = CellId(a.selector, a.type, a.data, a.item);
    const bool numberCell = IsNumberVariableId(cell);
    switch (a.form) {
    case OperandValue:
        WriteOperandValue(context, a, cell, numberCell);
        return;
    case IndirectValue:
        WriteIndirectValue(context, a, cell, numberCell);
        return;
    case TextValue:
        WriteTextValue(context, command, a, cell, numberCell);
        return;
    default:
        return;
    }
}

// ---- Reading.

// The name with every "\d[n]" replaced by the decimal text of n + offset, from the left.
std::string ExpandItemNumbers(std::string name, int32_t offset) {
    static const std::string code = "\\d[";
    for (size_t at = name.find(code); at != std::string::npos; at = name.find(code, at)) {
        const size_t close = name.find(']', at + code.size());
        if (close == std::string::npos) {
            name.erase(at);
            break;
        }
        const int32_t n = LeadingNumber(name.substr(at + code.size(), close - at - code.size()));
        const std::string number = IntToText(WrapAdd(n, offset));
        name.replace(at, close + 1 - at, number);
        at += number.size();
    }
    return name;
}

// What a read yields: a number, a text (source form, compiled when stored), or nothing after a
// report.
struct ReadResult {
    std::optional<int32_t> number{};
    std::optional<std::string> text{};
    // For the numbers read by name into a text target.
    bool byName = false;
    // The ERROR7 message of a name read into a number target.
    const char16_t* nameIntoNumber = nullptr;
    // The cell read, for the cell messages; 0 for names and counts.
    VariableId cell = 0;
};

const char16_t* DatabaseLabel(int32_t selector) {
    switch (selector) {
    case SystemSelector:
        return u"ｼｽﾃﾑDB タイプ%d";
    case UserSelector:
        return u"ユーザDB タイプ%d";
    default:
        return u"可変DB タイプ%d";
    }
}

std::optional<ReadResult> ReadCount(const Address& a) {
    const Database& database = SelectedDatabase(a.selector);
    int32_t count = -1;
    if (a.rawItem == CountRead) {
        count = DatabaseTypeExists(database, a.type) ? GetItemCount(database, a.type) : -1;
    } else {
        count = GetDataCount(database, a.type);
        if (count >= 0 && a.selector == SystemSelector && a.type >= 1 && a.type <= 3) {
            count -= SpareSoundRecords;
        }
    }
    if (count == -1) {
        Report(Catalog(u"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません "),
               FormatCatalog(DatabaseLabel(a.selector), a.type), FormatEventLocation());
        return std::nullopt;
    }
    return ReadResult{.number = count};
}

std::optional<ReadResult> ReadName(const Address& a) {
    const Database& database = SelectedDatabase(a.selector);
    ReadResult result;
    if (a.rawData == NameRead && a.rawItem == NameRead) {
        result.nameIntoNumber =
            u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました "
            u"(タイプ名を%dに)";
        if ((a.flags & TypeByName) != 0) {
            return ReadResult{.number = a.type, .byName = true};
        }
        result.text = GetTypeName(database, a.type);
    } else if (a.rawItem == NameRead) {
        result.nameIntoNumber =
            u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました "
            u"(データ名を%dに)";
        if ((a.flags & DataByName) != 0) {
            return ReadResult{.number = a.data, .byName = true};
        }
        result.text = GetDataName(database, a.type, a.data, 0);
    } else {
        result.nameIntoNumber =
            u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました "
            u"(項目名を%dに)";
        if ((a.flags & ItemByName) != 0) {
            return ReadResult{.number = a.item, .byName = true};
        }
        result.text = ExpandItemNumbers(GetItemName(database, a.type, a.item), a.item);
    }
    return result;
}

std::optional<ReadResult> ReadCell(EventInterpreter& context, const Address& a) {
    if (!CheckCellNumbers(a, false)) {
        return std::nullopt;
    }
    const VariableId cell = CellId(a.selector, a.type, a.data, a.item);
    ReadResult result{.cell = cell};
    if (IsNumberVariableId(cell)) {
        result.number = ResolveOperand(context, cell);
    } else {
        result.text = ResolveStringOperand(context, cell);
    }
    return result;
}

// False after reporting a result whose kind the target cannot hold.
bool CheckTargetKind(const ReadResult& result, VariableId target) {
    const bool numberTarget = IsNumberVariableId(target);
    if (result.text && numberTarget) {
        if (result.nameIntoNumber != nullptr) {
            Report(FormatCatalog(result.nameIntoNumber, target), FormatEventLocation(), "");
        } else {
            Report(FormatCatalog(u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようと"
                                 u"しました (%dを%dに)",
                                 result.cell, target),
                   FormatEventLocation(), "");
        }
        return false;
    }
    if (result.number && !numberTarget) {
        if (result.cell != 0) {
            Report(Catalog(u"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました"),
                   FormatCatalog(u"代入先 %d 代入元 %d", target, result.cell),
                   FormatEventLocation());
        } else {
            Report(Catalog(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                   FormatEventLocation(), "");
        }
        return false;
    }
    return true;
}

void ReadDatabase(EventInterpreter& context, const Address& a) {
    const VariableId target =
        a.form == IndirectValue ? ResolveOperand(context, a.operand) : a.operand;
    std::optional<ReadResult> result;
    if (a.rawData == NameRead || a.rawItem == NameRead) {
        result = ReadName(a);
    } else if (a.rawData == CountRead || a.rawItem == CountRead) {
        result = ReadCount(a);
    } else {
        result = ReadCell(context, a);
    }
    if (!result || !CheckTargetKind(*result, target)) {
        return;
    }
    if (result->text) {
        StoreCombinedText(context, target, a.kind, CompileForContext(context, *result->text));
        return;
    }
    // A cell is read again when the larger or smaller kind stores it.
    const int32_t value = *result->number;
    const VariableId cell = result->cell;
    StoreCombinedNumber(context, target, a.kind, value,
                        [&] { return cell != 0 ? ResolveOperand(context, cell) : value; });
}

} // namespace database_command

void DatabaseCommand(EventInterpreter& context) {
    using namespace database_command;
    EventCommand& command = *context.CurrentCommand;
    if (RunDatabaseFormOfSourceCommand(context, command)) {
        return;
    }
    Address address = ReadArguments(context, command);
    if (address.selector > UserSelector || !ApplyNames(command, address)) {
        return;
    }
    if (address.direction == 0) {
        WriteDatabase(context, command, address);
    } else if (address.direction == 1) {
        ReadDatabase(context, address);
    }
}
