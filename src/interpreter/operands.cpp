#include "interpreter/operands.h"

#include "catalog/catalog.h"
#include "data/format_text.h"
#include "interpreter/debug_log.h"
#include "shell/context.h"
#include "shell/error_reporter.h"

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
        return 1000000 + 10 * context.MapEventId + id % 10;
    }
    if (InRange(id, ThisCommonSelfFirst, ThisCommonSelfLast)) {
        return 15000000 + 100 * context.CommonEventId + id % 100;
    }
    if (InRange(id, ThisEventInfoFirst, ThisEventInfoLast)) {
        return 9100000 + 10 * context.MapEventId + id % 10;
    }
    return id;
}

// Map events (and every event of old data) read self variables of the map they started on.
void SetMapOverride(const EventInterpreter& context) {
    Context& c = ctx();
    if (context.CommonEventId == -1 ||
        c.basicSettings.DataFormatVersion() < MapOverrideFormatVersion) {
        c.variableStore.MapOverride = context.MapId;
    }
}

bool WatchesStoresInto(VariableId id) {
    const Context& c = ctx();
    return c.DebugWindowOpen && c.interpreter.VariableWatchSet.count(id) != 0;
}

void AppendWatchLine(const std::string& head) {
    AppendToDebugLog(head + "\r\n    " + DebugLocationSuffix());
    ctx().DebugLogText += "\r\n";
    ctx().DebugLogChanged = true;
}

} // namespace

VariableId MakeAbsoluteForContext(const EventInterpreter& context, VariableId id) {
    return MakeAbsolute(context, id, true);
}

bool RefuseSelfVariableWithoutMapEvent(const EventInterpreter& context, VariableId id) {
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

void StoreVariable(EventInterpreter& context, VariableId id, int32_t value) {
    if (RefuseSelfVariableWithoutMapEvent(context, id)) {
        return;
    }
    const VariableId absolute = MakeAbsolute(context, id, true);
    if (WatchesStoresInto(absolute)) {
        AppendWatchLine(FormatText("# ValWatch=>  %d = %d", absolute, value));
    }
    SetMapOverride(context);
    SetVariable(ctx().variableStore, absolute, value);
}

void StoreStringVariable(EventInterpreter& context, VariableId id, const std::string& value) {
    const VariableId absolute = MakeAbsolute(context, id, false);
    if (WatchesStoresInto(absolute)) {
        AppendWatchLine("# ValWatch=>  " + std::to_string(absolute) + " = " + value);
    }
    SetMapOverride(context);
    SetStringVariable(ctx().variableStore, absolute, value);
}

int32_t ResolveOperand(EventInterpreter& context, int32_t operand) {
    if (operand < 1000000) {
        return operand;
    }
    const VariableId absolute = MakeAbsolute(context, operand, true);
    SetMapOverride(context);
    return GetVariable(ctx().variableStore, absolute);
}

// Map-event self variables hold numbers only, so the this-event form is not rewritten for texts.
std::string ResolveStringOperand(EventInterpreter& context, int32_t operand) {
    const VariableId absolute = MakeAbsolute(context, operand, false);
    SetMapOverride(context);
    return GetStringVariable(ctx().variableStore, absolute);
}

Game_Character* GetCharacterByRef(EventInterpreter& context, int32_t operand) {
    const int32_t reference = ResolveOperand(context, operand);
    Context& c = ctx();
    if (reference == -1) {
        return context.MapEventId == -1 ? nullptr : c.gameMap.FindEvent(context.MapEventId);
    }
    if (reference == -2) {
        return &c.player;
    }
    if (reference >= -7 && reference <= -3) {
        return &c.player.partyMembers[static_cast<size_t>(-3 - reference)];
    }
    return reference >= 0 ? c.gameMap.FindEvent(reference) : nullptr;
}

MoveRoute ResolveRouteOperands(EventInterpreter& context, const MoveRoute& route) {
    const EventCommand* command = context.CurrentCommand;
    const Game_Character* character = command != nullptr && command->arguments.size() > 1
                                          ? GetCharacterByRef(context, command->arguments[1])
                                          : nullptr;
    const int32_t savedMapEvent = context.MapEventId;
    if (character != nullptr) {
        context.MapEventId = character->referenceNumber;
    }
    const bool resolveAll = ctx().basicSettings.DataFormatVersion() < RouteOperandFormatVersion;
    MoveRoute resolved = route;
    for (MoveRouteCommand& step : resolved.commands) {
        const bool namesTarget =
            step.code == RouteAssignVariable || step.code == RouteAddToVariable;
        for (size_t k = namesTarget ? 1 : 0; k < step.arguments.size(); ++k) {
            int32_t& argument = step.arguments[k];
            if (resolveAll) {
                argument = ResolveOperand(context, argument);
            } else if (IsThisEventSelf(argument)) {
                argument = 1000000 + 10 * context.MapEventId + argument % 10;
            } else if (!InRange(argument, 1000000, 1099999) &&
                       !InRange(argument, 2000000, 2999999)) {
                argument = ResolveOperand(context, argument);
            }
        }
    }
    context.MapEventId = savedMapEvent;
    return resolved;
}

int32_t LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Saturates instead of overflowing on a long digit run.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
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
