#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "interpreter/upcalls.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"
#include "variables/upcalls.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t CommonEventOperandBase = 500000;
constexpr int32_t RelativeCommonEventBase = 600000;
// The relative form that names the caller's own common event.
constexpr int32_t RelativeCommonEventSelf = 600100;
constexpr int32_t MaxCallDepth = 500;
// An insertion past the limit only warns and calls on, so a common event that inserts itself would
// nest until the stack runs out: from twice the limit on, insertions are refused like calls.
constexpr int32_t MaxInsertionDepth = 2 * MaxCallDepth;
constexpr int32_t CommonSelfBase = 15000000;
constexpr int32_t CommonSelfTextFirst = 5;
// Editors from this data format on give page operands as indexes or as variables.
constexpr int32_t PageIndexFormatVersion = 323;
constexpr int32_t PageOperandVariableFrom = 999999;
constexpr uint32_t CompileNameFlag = 1u << 8;
constexpr uint32_t ReturnWantedFlag = 1u << 24;
constexpr int32_t LiteralTextFlagCount = 8;

// The CallFlags word of the common-event forms.
struct CallFlags {
    uint32_t bits = 0;

    int32_t NumberCount() const { return static_cast<int32_t>(bits & 0xF); }
    int32_t TextCount() const { return static_cast<int32_t>((bits >> 4) & 0xF); }
    // Only the first eight text arguments can be literal.
    bool TextIsLiteral(int32_t j) const {
        return j < LiteralTextFlagCount && ((bits >> (12 + j)) & 1) != 0;
    }
    bool WantsReturn() const { return (bits & ReturnWantedFlag) != 0; }
};

CallFlags FlagsOf(const EventCommand& command) {
    return {static_cast<uint32_t>(ArgumentAt(command, 2))};
}

VariableId CommonSelfId(int32_t commonEvent, int32_t slot) {
    return CommonSelfBase + (commonEvent % 100000) * 100 + slot;
}

CompileTextOptions OptionsFor(const EventInterpreter& context, int32_t mapId) {
    CompileTextOptions options = CompileOptionsFor(context);
    options.mapId = mapId;
    return options;
}

int32_t CommonEventCount() {
    return static_cast<int32_t>(gameData().commonEventList.size());
}

// A call of a missing event is reported in test play only. The report resolves the event operand
// again, so outside test play a random operand is drawn only once.
bool ReportsMissingEvents() {
    return shellState().shell.TestPlayMode;
}

void ReportMissingEvent(const std::string& detail) {
    ReportError(true, GetCatalogText(u"【テストプレイ専用エラー】"), detail, "");
}

// Arguments go into the callee's self variables before the child exists, so a call of the running
// common event itself overwrites its own.
void StoreArguments(EventInterpreter& caller, const EventCommand& command, int32_t commonEvent) {
    const CallFlags flags = FlagsOf(command);
    const int32_t n = flags.NumberCount();
    VariableStore& store = variablesState().variableStore;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t value =
            ResolveOperand(caller, ArgumentAt(command, static_cast<size_t>(3 + i)));
        SetVariable(store, CommonSelfId(commonEvent, i), value);
    }
    for (int32_t j = 0; j < flags.TextCount(); ++j) {
        std::string text;
        if (flags.TextIsLiteral(j)) {
            CompileText(text, OptionsFor(caller, caller.MapId), TextAt(command, 1 + j));
        } else {
            text =
                ResolveStringOperand(caller, ArgumentAt(command, static_cast<size_t>(3 + n + j)));
        }
        SetStringVariable(store, CommonSelfId(commonEvent, CommonSelfTextFirst + j), text);
    }
}

EventInterpreter& MakeOnlyChild(EventInterpreter& caller) {
    caller.Children.resize(1);
    return caller.Children.front();
}

// The return target made absolute for the caller; 0 when it names the caller's map-event self
// variable and the caller has no map event.
VariableId ReturnTargetFor(const EventInterpreter& caller, VariableId target) {
    return RefuseSelfVariableWithoutMapEvent(caller, target)
               ? 0
               : MakeAbsoluteForContext(caller, target);
}

void SetReturnValue(EventInterpreter& caller, const EventCommand& command, int32_t commonEvent) {
    const CallFlags flags = FlagsOf(command);
    const int32_t returnVariable =
        gameData().commonEventList[static_cast<size_t>(commonEvent)].returnVariable;
    caller.ReturnTarget = 0;
    caller.ReturnSource = 0;
    if (!flags.WantsReturn() || returnVariable == -1) {
        return;
    }
    const auto at = static_cast<size_t>(3 + flags.NumberCount() + flags.TextCount());
    caller.ReturnTarget = ReturnTargetFor(caller, ArgumentAt(command, at));
    if (caller.ReturnTarget != 0) {
        // The setting is any value the common-event file holds.
        caller.ReturnSource = OwnedIdentifier(CommonSelfBase, 100, commonEvent, returnVariable);
    }
}

enum class CallRoad { Call, Insertion };

// The common-event road of both call commands from the depth check on. A call refuses to nest
// deeper than the limit; an insertion only warns, up to twice the limit.
void CallCommonEvent(EventInterpreter& caller, const EventCommand& command, int32_t commonEvent,
                     CallRoad road) {
    if (commonEvent < 0 || commonEvent >= CommonEventCount()) {
        return; // an insertion whose file held no common event
    }
    const CommonEvent& callee = gameData().commonEventList[static_cast<size_t>(commonEvent)];
    if (caller.Depth > MaxCallDepth) {
        if (road == CallRoad::Call || caller.Depth >= MaxInsertionDepth) {
            ReportError(true,
                        GetCatalogText(u"【エラー】コモンイベント呼び出しが500階層を超えたため、"
                                       u"以下のイベントは呼び出されませんでした。"),
                        FormatText(GetCatalogText(u"コモンイベント %d [%s]"), commonEvent % 100000,
                                   callee.name.c_str()),
                        FormatEventLocation());
            return;
        }
        ReportError(true,
                    GetCatalogText(u"コモン挿入：500階層以上呼び出そうとしています！処理を見直し"
                                   u"てください。"),
                    FormatEventLocation(), "");
    }
    StoreArguments(caller, command, commonEvent);

    EventInterpreter& child = MakeOnlyChild(caller);
    ResetEventInterpreter(child);
    child.MapId = CurrentMapId();
    child.CommonEventId = commonEvent;
    child.MapEventId = caller.MapEventId;
    // Shared, not copied: the common-event list never moves its records.
    child.CommandList = &gameData().commonEventList[static_cast<size_t>(commonEvent)].commands;
    child.BranchStates.fill(0);
    child.Line = 0;
    child.Depth = caller.Depth + 1;
    child.IsMain = caller.IsMain;
    child.IsParallel = caller.IsParallel;
    child.Parent = &caller;

    SetReturnValue(caller, command, commonEvent);
}

// The common event that an event operand of 500,000 and up names; the relative forms count from
// the caller's common event and stay inside the list.
int32_t CommonEventOfOperand(const EventInterpreter& caller, int32_t operand) {
    int64_t value = operand;
    if (value >= RelativeCommonEventBase) {
        int64_t index = value - RelativeCommonEventSelf + caller.CommonEventId;
        index = std::min<int64_t>(std::max<int64_t>(index, 0), CommonEventCount() - 1);
        value = CommonEventOperandBase + index;
    }
    return static_cast<int32_t>(value % CommonEventOperandBase);
}

void CallCommonEventByOperand(EventInterpreter& caller, const EventCommand& command,
                              int32_t operand) {
    const int32_t commonEvent = CommonEventOfOperand(caller, operand);
    if (commonEvent >= CommonEventCount()) {
        if (ReportsMissingEvents()) {
            const int32_t again = ResolveOperand(caller, ArgumentAt(command, 1));
            ReportMissingEvent(
                FormatText(GetCatalogText(u"存在しないコモンEv%dを呼び出そうとしました"),
                           again % CommonEventOperandBase));
        }
        return;
    }
    CallCommonEvent(caller, command, commonEvent, CallRoad::Call);
}

int32_t PageIndexOf(EventInterpreter& caller, int32_t pageOperand) {
    if (gameData().basicSettings.DataFormatVersion() < PageIndexFormatVersion) {
        return ResolveOperand(caller, pageOperand);
    }
    if (pageOperand < PageOperandVariableFrom) {
        return pageOperand;
    }
    // Variables hold page numbers counted from 1; the operand names the variable one below.
    const auto variable = static_cast<int32_t>(static_cast<uint32_t>(pageOperand) + 1u);
    return ResolveOperand(caller, variable) - 1;
}

// The pages of a map event of the current map, as its map file holds them; null when the map has
// no such event.
const std::vector<EventPage>* PagesOfMapEvent(int32_t eventId) {
    return MapEventPages(eventId);
}

// The callers above a context, map-event calls included: unlike Depth, this count does not start
// again at a map event.
int32_t CallNesting(const EventInterpreter& context) {
    int32_t nesting = 0;
    for (const EventInterpreter* caller = context.Parent; caller != nullptr;
         caller = caller->Parent) {
        ++nesting;
    }
    return nesting;
}

// A page that calls itself, directly or through other map events, would nest until the stack
// runs out: map-event calls stop at the common events' limit, with their report.
bool RefusesDeepMapEventCall(const EventInterpreter& caller, int32_t eventId) {
    if (CallNesting(caller) <= MaxCallDepth) {
        return false;
    }
    ReportError(true,
                GetCatalogText(u"【エラー】コモンイベント呼び出しが500階層を超えたため、"
                               u"以下のイベントは呼び出されませんでした。"),
                FormatText(GetCatalogText(u"マップEv %d "), eventId), FormatEventLocation());
    return true;
}

// A map event's page runs as a child of its own copy. No arguments and no return value pass;
// depth and main flag stay those of a new context, so depth counts again from here.
void CallMapEvent(EventInterpreter& caller, const EventCommand& command, int32_t eventId) {
    if (eventId == -1) {
        eventId = caller.MapEventId;
    }
    const int32_t page = PageIndexOf(caller, ArgumentAt(command, 2));
    const std::vector<EventPage>* pages = PagesOfMapEvent(eventId);
    if (pages == nullptr || page >= static_cast<int32_t>(pages->size())) {
        if (ReportsMissingEvents()) {
            const int32_t again = ResolveOperand(caller, ArgumentAt(command, 1));
            ReportMissingEvent(
                FormatText(GetCatalogText(u"存在しないマップEv%d,ページ%dを呼び出そうとしました"),
                           again, page));
        }
        return;
    }
    if (RefusesDeepMapEventCall(caller, eventId)) {
        return;
    }
    EventInterpreter& child = MakeOnlyChild(caller);
    if (page < 0) {
        // The running page; newer data lets the event choose its page first.
        if (gameData().basicSettings.DataFormatVersion() >= PageIndexFormatVersion) {
            RefreshMapEventPage(caller, eventId);
        }
        child.OwnCommandList = *MapEventActiveCommands(eventId);
        if (child.OwnCommandList.empty()) {
            EventCommand end;
            end.arguments = {EndOfCommands};
            child.OwnCommandList = {end};
        }
    } else {
        child.OwnCommandList = (*pages)[static_cast<size_t>(page)].commands;
    }
    ResetEventInterpreter(child);
    child.MapId = CurrentMapId();
    child.MapEventId = eventId;
    child.CommonEventId = -1;
    child.CommandList = &child.OwnCommandList;
    child.BranchStates.fill(0);
    child.Line = 0;
    child.Parent = &caller;
    child.IsParallel = caller.IsParallel;
}

// Adds the common events of a ".common" file once per file name and returns the number of the
// first of them, -1 when the file cannot be read.
int32_t InsertCommonEventFile(const std::string& name) {
    InterpreterGlobals& interpreter = interpreterState().interpreter;
    const auto inserted = interpreter.InsertedCommonFiles.find(name);
    if (inserted != interpreter.InsertedCommonFiles.end()) {
        return inserted->second;
    }
    const int32_t first = CommonEventCount();
    const int32_t count = InsertCommonEventsFromFile(name, first);
    if (count < 0) {
        return -1;
    }
    VariableStore& store = variablesState().variableStore;
    const auto end = static_cast<size_t>(first + count);
    if (store.commonSelfNumbers.size() < end) {
        store.commonSelfNumbers.resize(end, std::vector<int32_t>(100, 0));
        store.commonSelfTexts.resize(end, std::vector<std::string>(5));
    }
    interpreter.InsertedCommonFiles[name] = first;
    for (int32_t c = first; c < first + count; ++c) {
        interpreter.CommonEventNameIndex[gameData().commonEventList[static_cast<size_t>(c)].name] =
            c;
    }
    return first;
}

// The ".common" road of InsertCommonEventCommand: old games add a file's common events to the list
// and call the first of them.
void InsertAndCallCommonFile(EventInterpreter& context, const std::string& name) {
    if (!context.IsMain) {
        ReportError(
            true,
            GetCatalogText(u"【エラー】並列イベント中では.commonファイルの読み込みはできません。"),
            FormatEventLocation(), "");
        return;
    }
    if (shellState().shell.TestPlayMode) {
        ReportError(true,
                    GetCatalogText(u"【テストプレイ専用メッセージ】.commonファイル読み込み機能は2."
                                   u"00でサポート対象外になりました。"),
                    GetCatalogText(u"正常動作は保証できませんのでご了承ください"),
                    FormatEventLocation());
    }
    const int32_t first = InsertCommonEventFile(name);
    if (first < 0) {
        return;
    }
    // Inserting moves the events but not their lists; compiling rewrites the lists, so the
    // command is read from a copy taken between the two. A loop over a missing file copies none.
    static_assert(std::is_nothrow_move_constructible_v<CommonEvent>);
    const EventCommand command = *context.CurrentCommand;
    if (context.CommonEventId >= 0 && context.CommonEventId < CommonEventCount()) {
        context.CommandList =
            &gameData().commonEventList[static_cast<size_t>(context.CommonEventId)].commands;
    }
    AccelerateCommonEvents(variablesState().variableStore);
    CallCommonEvent(context, command, first, CallRoad::Insertion);
}

// One change of the loop stacks on the way to a label.
struct LoopStackChange {
    bool pop = false;
    int32_t indent = 0;
    int32_t passes = 0;
};

void ApplyLoopStackChange(EventInterpreter& context, const LoopStackChange& change) {
    if (!change.pop) {
        context.LoopIndents.push_back(change.indent);
        context.LoopCounts.push_back(change.passes);
        return;
    }
    if (!context.LoopIndents.empty()) {
        context.LoopIndents.pop_back();
    }
    if (!context.LoopCounts.empty()) {
        context.LoopCounts.pop_back();
    }
}

// A loop that the scan walks through; a jump into it enters it afresh: an endless loop with its
// endless passes, a counted loop with none left, so it ends at its next loop end.
struct OpenLoop {
    int32_t indent = 0;
    bool endless = false;

    LoopStackChange Enter() const { return {false, indent, endless ? EndlessLoopPasses : 0}; }
};

bool StartsLoop(int32_t code) {
    return code == Code(CommandCode::LoopCommand) ||
           code == Code(CommandCode::CountedLoopCommand) ||
           code == static_cast<int32_t>(CompiledCode::FastSkipEmptyLoop);
}

bool EndsLoop(int32_t code) {
    return code == Code(CommandCode::LoopEndCommand) ||
           code == static_cast<int32_t>(CompiledCode::FastEndlessLoopEnd) ||
           code == static_cast<int32_t>(CompiledCode::FastCountedLoopEnd);
}

struct LabelTarget {
    int32_t line = -1;
    std::vector<LoopStackChange> changes;
};

// Finds the first label from the top whose compiled name is the wanted one and the loop-stack
// changes between the jump and it: a label before the jump undoes the loops opened since the label
// (newest first), one after the jump follows the walk. Names are compiled on every scan, so they
// may hold variable codes.
LabelTarget ScanForLabel(const EventInterpreter& context, const std::string& wanted) {
    enum class Walk { Before, Between, After };
    const std::vector<EventCommand>& list = *context.CommandList;
    const CompileTextOptions options = OptionsFor(context, context.MapId);
    auto isWantedLabel = [&](const EventCommand& command) {
        if (ArgumentAt(command, 0) != Code(CommandCode::LabelCommand)) {
            return false;
        }
        std::string name;
        CompileText(name, options, TextAt(command, 0));
        return name == wanted;
    };

    LabelTarget target;
    std::vector<OpenLoop> open;
    Walk walk = Walk::Before;
    for (int32_t line = 0; line < static_cast<int32_t>(list.size()); ++line) {
        const EventCommand& command = list[static_cast<size_t>(line)];
        const int32_t code = ArgumentAt(command, 0);
        const OpenLoop loop{command.indent, code == Code(CommandCode::LoopCommand)};
        if (walk == Walk::Before) {
            if (line == context.Line) {
                walk = Walk::After;
            } else if (StartsLoop(code)) {
                open.push_back(loop);
            } else if (EndsLoop(code)) {
                if (!open.empty()) {
                    open.pop_back();
                }
            } else if (isWantedLabel(command)) {
                target.line = line;
                walk = Walk::Between;
            }
        } else if (walk == Walk::Between) {
            if (line == context.Line) {
                break;
            }
            if (StartsLoop(code)) {
                open.push_back(loop);
                target.changes.insert(target.changes.begin(), LoopStackChange{true, 0, 0});
            } else if (EndsLoop(code) && !open.empty()) {
                target.changes.insert(target.changes.begin(), open.back().Enter());
                open.pop_back();
            }
        } else {
            if (StartsLoop(code)) {
                open.push_back(loop);
                target.changes.push_back(loop.Enter());
            } else if (EndsLoop(code)) {
                if (!open.empty()) {
                    open.pop_back();
                }
                target.changes.push_back(LoopStackChange{true, 0, 0});
            } else if (isWantedLabel(command)) {
                target.line = line;
                break;
            }
        }
    }
    if (target.line < 0) {
        target.changes.clear();
    }
    return target;
}

// The compiler's result of the same scan: [1, target line, k, then k pairs (indent, passes)];
// the pair (-1, -1) pops.
void JumpByCompiledData(EventInterpreter& context, const std::vector<int32_t>& data) {
    const size_t pairs = std::min(static_cast<size_t>(std::max(data[2], 0)), (data.size() - 3) / 2);
    for (size_t k = 0; k < pairs; ++k) {
        const int32_t indent = data[3 + 2 * k];
        const int32_t passes = data[4 + 2 * k];
        ApplyLoopStackChange(context, {indent == -1 && passes == -1, indent, passes});
    }
    context.Line = data[1];
}

} // namespace

bool CallEventCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    const int32_t operand = ResolveOperand(context, ArgumentAt(command, 1));
    if (operand >= CommonEventOperandBase) {
        CallCommonEventByOperand(context, command, operand);
    } else {
        CallMapEvent(context, command, operand);
    }
    return true;
}

bool InsertCommonEventCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    std::string name = TextAt(command, 0);
    if ((FlagsOf(command).bits & CompileNameFlag) != 0) {
        CompileTextOptions options = OptionsFor(context, CurrentMapId());
        options.variablesOnly = true;
        std::string compiled;
        CompileText(compiled, options, name);
        name = std::move(compiled);
    }
    if (name.find(".common") != std::string::npos) {
        InsertAndCallCommonFile(context, name);
        return true;
    }
    const std::map<std::string, int32_t>& index =
        interpreterState().interpreter.CommonEventNameIndex;
    const auto found = index.find(name);
    if (found != index.end()) {
        CallCommonEvent(context, command, found->second, CallRoad::Insertion);
    }
    return true;
}

bool JumpToLabelCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    // Lists too short for a target and a count come only from damaged data: scan instead.
    if (command.compiledNumbers.size() >= 3) {
        JumpByCompiledData(context, command.compiledNumbers);
        return true;
    }
    if (context.CommandList == nullptr) {
        return true;
    }
    std::string wanted;
    CompileText(wanted, OptionsFor(context, context.MapId), TextAt(command, 0));
    const LabelTarget target = ScanForLabel(context, wanted);
    if (target.line < 0) {
        return true;
    }
    for (const LoopStackChange& change : target.changes) {
        ApplyLoopStackChange(context, change);
    }
    context.Line = target.line;
    return true;
}
