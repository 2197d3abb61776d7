/*
 * Builds the location texts of the running event command: the current context's map event, common
 * event and line, followed by the chain of its callers, or the run loop's saved location when no
 * context is current. ChainEntry formats one context per link, and FormatCallChain links contexts
 * through Parent going upward or through the first child going downward.
 */
#include "interpreter/event_location.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "interpreter/interpreter_state.h"
#include "shell/shell_state.h"

namespace {

void AppendLocationPieces(std::string& text, int32_t mapEventId, int32_t commonEventId,
                          int32_t line) {
    // Each piece appears only when its number is not -1; the line piece, which closes the bracket,
    // always appears.
    if (mapEventId != -1) {
        text += FormatText(GetCatalogText(u"マップEv %d "), mapEventId);
    }
    if (commonEventId != -1) {
        text += FormatText(GetCatalogText(u"コモンEv %d "), commonEventId);
    }
    text += FormatText(GetCatalogText(u"行 %d 】"), line);
}

std::string ChainEntry(const EventInterpreter& context) {
    const bool hasMapEvent = context.MapEventId != -1;
    const bool hasCommonEvent = context.CommonEventId != -1;
    const int32_t line = context.Children.empty()
                             ? context.Line
                             : static_cast<int32_t>(static_cast<uint32_t>(context.Line) - 1u);
    return FormatText("%s%s%s%s%s line%d", hasMapEvent ? "Ev" : "",
                      hasMapEvent ? IntToText(context.MapEventId) : "", hasMapEvent ? " " : "",
                      hasCommonEvent ? "Common" : "",
                      hasCommonEvent ? IntToText(context.CommonEventId) : "", line);
}

} // namespace

std::string DescribeEventLocation() {
    std::string text = GetCatalogText(u"処理地点:【");
    const EventInterpreter* current = interpreterState().interpreterRun.CurrentInterpreter;
    if (current == nullptr) {
        const RunLoopLocation& where = interpreterState().currentLocation;
        AppendLocationPieces(text, where.MapEventId, where.CommonEventId, where.Line);
        return text;
    }
    AppendLocationPieces(text, current->MapEventId, current->CommonEventId, current->Line);
    // FormatCallChain separates its links with CRLF, and removing those keeps the whole location
    // on one line.
    if (current->Parent != nullptr) {
        text += "       <=[ ";
        text += ReplaceAll(FormatCallChain(current->Parent, true), "\r\n", "");
        text += " ]";
    }
    return text;
}

std::string FormatCallChain(const EventInterpreter* context, bool upward) {
    if (context == nullptr) {
        return {};
    }
    if (upward) {
        std::string text = ChainEntry(*context);
        for (const EventInterpreter* caller = context->Parent; caller != nullptr;
             caller = caller->Parent) {
            text += " <- \r\n" + ChainEntry(*caller);
        }
        return text;
    }
    // The downward form ignores where the given context sits: it always starts from the root and
    // follows each first child down to the deepest callee.
    const EventInterpreter* outermost = context;
    while (outermost->Parent != nullptr) {
        outermost = outermost->Parent;
    }
    std::string text = ChainEntry(*outermost);
    for (const EventInterpreter* caller = outermost; !caller->Children.empty();
         caller = &caller->Children.front()) {
        text += " -> \r\n" + ChainEntry(caller->Children.front());
    }
    return text;
}

RunLoopPlace RunLoopPlaceNow() {
    const RunLoopLocation& where = interpreterState().currentLocation;
    return RunLoopPlace{where.MapEventId, where.CommonEventId, where.Line};
}
