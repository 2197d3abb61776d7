/*
 * Writes interpreter text into the test-play debug log and builds the location tag that is
 * appended to logged lines. Text arrives as UTF-8 and is converted with the locale of the shell's
 * current text code before it is added.
 */
#include "interpreter/debug_log.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "interpreter/interpreter_state.h"
#include "shell/debug_window.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"

void AppendToDebugLog(const std::string& utf8Text) {
    ShellState& context = shellState();
    const std::string_view localeName = LocaleNameOfTextCode(context.TextCodeIndex);
    AppendDebugLogText(Utf8ToLocaleText(utf8Text, localeName));
}

std::string DebugLocationSuffix() {
    const RunLoopLocation& where = interpreterState().currentLocation;
    std::string text = " -->[";
    // A value of -1 marks an id that is not set.
    if (where.MapEventId != -1) {
        text += FormatText("MapEv%d/", where.MapEventId);
    }
    if (where.CommonEventId != -1) {
        text += FormatText(GetCatalogText(u"ｺﾓﾝ%d/"), where.CommonEventId);
    }
    text += FormatText(GetCatalogText(u"%d行]"), where.Line);
    return text;
}
