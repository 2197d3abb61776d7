// The variable-operation-plus command (code 124): reads a value of a character, a map cell, the
// runtime or a picture and combines it with a variable by an assignment kind.

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "commands/commands.h"
#include "commands/variable_plus_values.h"
#include "data/game_data.h"
#include "interpreter/command_table.h"
#include "interpreter/event_location.h"
#include "interpreter/upcalls.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "picture/picture_list.h"
#include "picture/picture_properties.h"
#include "picture/picture_state.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// Option bits of argument 2: bit 0 clamps the result to plus or minus 999,999, bit 4 makes the
// target indirect and bit 5 reads map cells in half tiles. Bits 8 to 11 pick the combine kind, 12
// to 15 the category and 16 to 23 the map-cell property.
constexpr int32_t PlusClampBit = 0x1;
constexpr int32_t PlusIndirectTargetBit = 0x10;
constexpr int32_t HalfTileBit = 0x20;
// An indirect target below 1,000,000 is offset by 2,000,000. For example, 5 stores into 2000005,
// while 1500000 is used as it stands.
constexpr int32_t LowestVariable = 1000000;
constexpr int32_t NormalVariableBase = 2000000;
constexpr int32_t PlusRangeLimit = 2000000000;
constexpr int32_t PlusClampLimit = 999999;
// Data format version from which test play reports positions outside the map.
constexpr int32_t PositionReportVersion = 230;
// Property 9 of a missing picture reads 0, every other property -1.
constexpr int32_t PictureProperty9 = 9;

// Category values from bits 12 to 15 of the options; any other value reads nothing, and the
// command then does nothing.
enum Category : int32_t {
    CategoryCharacter = 1,
    CategoryMapCell,
    CategoryRuntime,
    CategoryPicture
};

int32_t LimitTo(int64_t value, int64_t limit) {
    // Clamps symmetrically to the range from -limit to limit; with INT32_MAX as the limit,
    // INT32_MIN becomes -INT32_MAX.
    return static_cast<int32_t>(std::clamp<int64_t>(value, -limit, limit));
}

// The position warning of test play: once per run, for data that knows it, unless the game folder
// asked for silence at start-up.
void ReportPositionOutsideMap(int32_t x, int32_t y, bool halfTiles) {
    ShellState& shell = shellState();
    if (!shell.shell.TestPlayMode || shell.PositionErrorsOff || shell.PositionErrorShown ||
        gameData().basicSettings.DataFormatVersion() < PositionReportVersion) {
        return;
    }
    // Set before reporting, so the warning appears at most once per run.
    shell.PositionErrorShown = true;
    const GameMap& map = mapState().gameMap;
    // The limits shown are the last cell index, doubled for half tiles. For example, a map 20
    // cells wide shows 19, or 39 in half tiles.
    const int32_t unit = halfTiles ? 2 : 1;
    ReportError(true,
                FormatText(GetCatalogText(u"指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）"), x,
                           y, map.Width() * unit - 1, map.Height() * unit - 1),
                GetCatalogText(u"【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です "
                               u"(動作は可、このｴﾗｰは1度だけ表示されます)"),
                FormatEventLocation());
}

int32_t PictureValue(int32_t number, int32_t property) {
    PictureList& list = pictureState().pictureList;
    const int32_t index = FindPictureIndex(list, number);
    // The found index is checked against the list size and the picture's number, so an
    // out-of-range index or a different picture counts as missing.
    if (index < 0 || static_cast<size_t>(index) >= list.pictures.size() ||
        list.pictures[static_cast<size_t>(index)].number != number) {
        return property == PictureProperty9 ? 0 : -1;
    }
    return GetPictureProperty(list.pictures[static_cast<size_t>(index)], property);
}

std::optional<int32_t> ReadPlusValue(EventInterpreter& context, const EventCommand& command) {
    const int32_t options = command.arguments[2];
    const int32_t a = command.arguments[3];
    const int32_t b = command.arguments[4];
    // Arguments 3 and 4 mean different things per category. For characters, a is the resolved
    // reference and b the property number; for map cells, they are the x and y.
    switch ((options >> 12) & 0xF) {
    case CategoryCharacter:
        return CharacterPropertyValue(context, ResolveOperand(context, a), b);
    case CategoryMapCell: {
        const bool halfTiles = (options & HalfTileBit) != 0;
        const int32_t x = ResolveOperand(context, a);
        const int32_t y = ResolveOperand(context, b);
        // The warning does not stop the read: the cell value is still returned.
        if (MapCellOutsideMap(x, y, halfTiles)) {
            ReportPositionOutsideMap(x, y, halfTiles);
        }
        return MapCellPropertyValue((options >> 16) & 0xFF, x, y, halfTiles);
    }
    case CategoryRuntime:
        // Here a is passed unresolved, unlike in the other categories.
        return RuntimeValue(context, a);
    case CategoryPicture:
        // The picture number is resolved; the property b is used as written.
        return PictureValue(ResolveOperand(context, a), b);
    default:
        return std::nullopt;
    }
}

// Sums, differences and products are limited to +-2,000,000,000; a quotient by 0 divides by 1,
// and the results that do not fit (INT_MIN / -1, |INT_MIN|) take the nearest value that does.
std::optional<int32_t> CombinePlus(int32_t kind, int32_t c, int32_t v) {
    const int64_t wideC = c;
    // Only division and modulo replace a zero operand by 1. For example, 7 / 0 gives 7 and 7 % 0
    // gives 0.
    const int64_t wideV = v == 0 && (kind == 4 || kind == 5) ? 1 : v;
    switch (kind) {
    case 0:
        return v;
    case 1:
        return LimitTo(wideC + wideV, PlusRangeLimit);
    case 2:
        return LimitTo(wideC - wideV, PlusRangeLimit);
    case 3:
        return LimitTo(wideC * wideV, PlusRangeLimit);
    case 4:
        // Only INT_MIN / -1 exceeds 32 bits, and it becomes INT32_MAX.
        return LimitTo(wideC / wideV, INT32_MAX);
    case 5:
        // The remainder follows C++ truncation, so its sign is that of c. For example, -7 % 3
        // gives -1.
        return static_cast<int32_t>(wideC % wideV);
    case 6:
        return std::max(c, v);
    case 7:
        return std::min(c, v);
    case 8:
        // Kind 8 ignores c and stores the absolute value of v; the absolute value of INT_MIN
        // becomes INT32_MAX.
        return LimitTo(std::llabs(wideV), INT32_MAX);
    default:
        return std::nullopt;
    }
}

void VariableOperationPlusCommand(EventInterpreter& context, const EventCommand& command) {
    const int32_t options = command.arguments[2];
    VariableId storeId = command.arguments[1];
    int32_t current = ResolveOperand(context, storeId);
    // With the indirect bit, the first resolved value names the variable to store into, and that
    // variable's value becomes the left operand.
    if ((options & PlusIndirectTargetBit) != 0) {
        storeId = current < LowestVariable ? current + NormalVariableBase : current;
        current = ResolveOperand(context, storeId);
    }
    const std::optional<int32_t> value = ReadPlusValue(context, command);
    // An unknown category leaves the variable and the map untouched.
    if (!value) {
        return;
    }
    // The refresh is requested before the kind is checked, so an unknown kind still asks for a
    // refresh but stores nothing.
    RequestMapEventRefresh();
    std::optional<int32_t> result = CombinePlus((options >> 8) & 0xF, current, *value);
    if (!result) {
        return;
    }
    // Clamping applies after the combine's own limit. For example, with the bit set, 1500000 + 0
    // stores 999999.
    if ((options & PlusClampBit) != 0) {
        result = LimitTo(*result, PlusClampLimit);
    }
    StoreVariable(context, storeId, *result);
}

} // namespace

void RegisterVariableOperationPlusCommand() {
    RegisterCommand(
        CommandCode::VariableOperationPlusCommand,
        [](EventInterpreter& context, EventCommand& command) {
            VariableOperationPlusCommand(context, command);
            // Always moves on to the next command; none of the work waits for a later frame.
            return CommandResult::Next;
        },
        5);
}
