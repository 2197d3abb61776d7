/*
 * Turns command operands into values and stores values into variables for one interpreter context.
 * Identifiers given relative to the running event are first rewritten to absolute ones through
 * OwnedIdentifier, using the context's map-event or common-event number. The variable store's map
 * override is set before the accesses that read it. Stores into watched identifiers write a
 * debug-log line while the debug window is open, and ResolveRouteOperands applies the same
 * rewriting to a move route on behalf of the moved character.
 */
#include "interpreter/operands.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "interpreter/debug_log.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/upcalls.h"
#include "shell/debug_window.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"
#include "variables/variables_state.h"

#include <cctype>
#include <climits>

namespace {

constexpr int32_t ThisEventSelfFirst = 1100000;
constexpr int32_t ThisEventSelfLast = 1199999;
constexpr int32_t ThisCommonSelfFirst = 1600000;
constexpr int32_t ThisCommonSelfLast = 1699999;
constexpr int32_t ThisEventInfoFirst = 9190000;
constexpr int32_t ThisEventInfoLast = 9199999;
constexpr int32_t MapOverrideFormatVersion = 317;
constexpr int32_t RouteOperandFormatVersion = 325;
constexpr uint8_t RouteAssignVariable = 28;
constexpr uint8_t RouteAddToVariable = 55;

bool InRange(int32_t id, int32_t low, int32_t high) {
    return id >= low && id <= high;
}

bool IsThisEventSelf(int32_t id) {
    return InRange(id, ThisEventSelfFirst, ThisEventSelfLast);
}

// The common-self and event-info forms; the this-event self form only when withSelfEvent.
VariableId MakeAbsolute(const EventInterpreter& context, VariableId id, bool withSelfEvent) {
    if (withSelfEvent && IsThisEventSelf(id)) {
        // For example, 1100003 in map event 5 becomes 1000000 + 5 × 10 + 3 = 1000053.
        return OwnedIdentifier(1000000, 10, context.MapEventId, id % 10);
    }
    if (InRange(id, ThisCommonSelfFirst, ThisCommonSelfLast)) {
        // For example, 1600042 in common event 7 becomes 15000000 + 7 × 100 + 42 = 15000742.
        return OwnedIdentifier(15000000, 100, context.CommonEventId, id % 100);
    }
    if (InRange(id, ThisEventInfoFirst, ThisEventInfoLast)) {
        return OwnedIdentifier(9100000, 10, context.MapEventId, id % 10);
    }
    return id;
}

// Map events (and every event of old data) read self variables of the map they started on.
void SetMapOverride(const EventInterpreter& context) {
    // Common events of data at format version 317 or later leave the override as it was.
    if (context.CommonEventId == -1 ||
        gameData().basicSettings.DataFormatVersion() < MapOverrideFormatVersion) {
        variablesState().variableStore.MapOverride = context.MapId;
    }
}

// The store takes the override back at every access below the database cells, and only the map
// events' self variables read it: for the others, setting it first changes nothing.
bool OverrideMatters(VariableId absolute) {
    return absolute >= 1000000000 || InRange(absolute, 1000000, 1499999);
}

bool WatchesStoresInto(VariableId id) {
    return shellState().DebugWindowOpen &&
           interpreterState().interpreter.VariableWatchSet.count(id) != 0;
}

void AppendWatchLine(const std::string& head) {
    // The value line goes first, then an indented location suffix and a closing line break.
    AppendToDebugLog(head + "\r\n    " + DebugLocationSuffix());
    AppendDebugLogText("\r\n");
}

} // namespace

VariableId OwnedIdentifier(int32_t first, int32_t stride, int32_t owner, int32_t k) {
    // The sum and product wrap rather than overflow for large owner numbers.
    return wrapping::Sum(first, wrapping::Sum(wrapping::Product(stride, owner), k));
}

VariableId MakeAbsoluteForContext(const EventInterpreter& context, VariableId id) {
    return MakeAbsolute(context, id, true);
}

bool RefuseSelfVariableWithoutMapEvent(const EventInterpreter& context, VariableId id) {
    // Only a this-event self identifier with no running map event (MapEventId -1) is refused; the
    // error is reported, and the caller must skip its store.
    if (!IsThisEventSelf(id) || context.MapEventId != -1) {
        return false;
    }
    ReportError(true,
                FormatText(GetCatalogText(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マ"
                                          u"ップEvがありませんでした => %d"),
                           id),
                FormatEventLocation(), "");
    return true;
}

void StoreAnyVariable(EventInterpreter& context, VariableId id, int32_t value) {
    // Without this check, owner -1 would give 1000000 − 10 + k, for example 999993 for k 3.
    if (RefuseSelfVariableWithoutMapEvent(context, id)) {
        return;
    }
    const VariableId absolute = MakeAbsolute(context, id, true);
    if (WatchesStoresInto(absolute)) {
        AppendWatchLine(FormatText("# ValWatch=>  %d = %d", absolute, value));
    }
    // The override is set only for identifiers that read it, so other stores leave it untouched.
    if (OverrideMatters(absolute)) {
        SetMapOverride(context);
    }
    SetVariable(variablesState().variableStore, absolute, value);
}

void StoreStringVariable(EventInterpreter& context, VariableId id, const std::string& value) {
    // Texts skip the this-event self rewriting, and the override is set for every text access.
    const VariableId absolute = MakeAbsolute(context, id, false);
    if (WatchesStoresInto(absolute)) {
        AppendWatchLine("# ValWatch=>  " + std::to_string(absolute) + " = " + value);
    }
    SetMapOverride(context);
    SetStringVariable(variablesState().variableStore, absolute, value);
}

int32_t ResolveVariableOperand(EventInterpreter& context, int32_t operand) {
    // Numbers below 1000000, negative ones included, are literal values: 999999 gives itself,
    // while 1000000 reads a variable.
    if (operand < 1000000) {
        return operand;
    }
    const VariableId absolute = MakeAbsolute(context, operand, true);
    if (OverrideMatters(absolute)) {
        SetMapOverride(context);
    }
    return GetVariable(variablesState().variableStore, absolute);
}

// Map-event self variables hold numbers only, so the this-event form is not rewritten for texts.
std::string ResolveStringOperand(EventInterpreter& context, int32_t operand) {
    const VariableId absolute = MakeAbsolute(context, operand, false);
    SetMapOverride(context);
    return GetStringVariable(variablesState().variableStore, absolute);
}

MoveRoute ResolveRouteOperands(EventInterpreter& context, const MoveRoute& route) {
    const EventCommand* command = context.CurrentCommand;
    // Argument 1 of the running command names the moved character; without that argument,
    // MapEventId stays unchanged.
    const int32_t reference = command != nullptr && command->arguments.size() > 1
                                  ? ResolveOperand(context, command->arguments[1])
                                  : 0;
    const int32_t savedMapEvent = context.MapEventId;
    if (command != nullptr && command->arguments.size() > 1 &&
        MapCharacterExists(context, reference)) {
        // MapEventId is swapped for the moved character's number, so that this-event forms in the
        // route name that character; it is put back before returning.
        context.MapEventId = MapCharacterReferenceNumber(context, reference);
    }
    const bool resolveAll =
        gameData().basicSettings.DataFormatVersion() < RouteOperandFormatVersion;
    MoveRoute resolved = route;
    for (MoveRouteCommand& step : resolved.commands) {
        const bool namesTarget =
            step.code == RouteAssignVariable || step.code == RouteAddToVariable;
        // The assign and add-to steps keep their first argument, the target, as an identifier.
        for (size_t k = namesTarget ? 1 : 0; k < step.arguments.size(); ++k) {
            int32_t& argument = step.arguments[k];
            // Data older than format version 325 resolves every argument. Newer data rewrites
            // this-event self forms to absolute ones, keeps 1000000 to 1099999 and 2000000 to
            // 2999999 as identifiers, and resolves the rest.
            if (resolveAll) {
                argument = ResolveOperand(context, argument);
            } else if (IsThisEventSelf(argument)) {
                argument = OwnedIdentifier(1000000, 10, context.MapEventId, argument % 10);
            } else if (!InRange(argument, 1000000, 1099999) &&
                       !InRange(argument, 2000000, 2999999)) {
                argument = ResolveOperand(context, argument);
            }
        }
    }
    context.MapEventId = savedMapEvent;
    return resolved;
}

CompileTextOptions CompileOptionsFor(const EventInterpreter& context) {
    CompileTextOptions options;
    options.mapEventId = context.MapEventId;
    options.commonEventId = context.CommonEventId;
    options.mapId = context.MapId;
    return options;
}

std::string CompileForContext(const EventInterpreter& context, const std::string& source) {
    std::string compiled;
    CompileText(compiled, CompileOptionsFor(context), source);
    return compiled;
}
