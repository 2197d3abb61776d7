/*
 * Ends the text entry field that a context waits on. TextEntryHolds polls the kit each frame. It
 * returns early while the field runs, or once auto-enter is pressed or Escape may cancel.
 * Otherwise it deletes the field and sets TextEntryResult (-1 cancelled, 0 confirmed). It then
 * stores the prefix, plus the typed text when confirmed, into the target. TakeDownTextEntry does
 * the same cleanup for a context that leaves with its field open. Both act only while
 * context.TextEntry is nonzero and reset it to 0, so each field is deleted once.
 */
#include "interpreter/text_entry_wait.h"

#include "data/game_data.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "platform/input/text_entry.h"
#include "shell/shell_state.h"
#include "shell/text_entry_kit.h"

namespace {

// Data of this format or older lets Escape cancel every entry.
constexpr int kEscapeAlwaysCancelsFormat = 202;

constexpr char kLiteralBackslashBlock[] = "\x01\x02\x01";

// Escape counts only when newly pressed. On data of format 202 or older it cancels any entry; on
// newer data it cancels only an entry whose TextEntryOption is 0.
bool EscapeCancels(const EventInterpreter& context) {
    return shellState().input.escapeNew != 0 &&
           (gameData().basicSettings.DataFormatVersion() <= kEscapeAlwaysCancelsFormat ||
            context.TextEntryOption == 0);
}

} // namespace

std::string EnteredTextToCompiled(const std::string& typed) {
    std::string compiled;
    compiled.reserve(typed.size());
    for (char byte : typed) {
        // Dropping typed 0x01 bytes means every 0x01 in the result comes from a backslash block.
        if (byte == '\x01') {
            continue;
        }
        if (byte == '\\') {
            // Example: the typed text a\b (three bytes) becomes a, the three-byte block, then b:
            // five bytes.
            compiled += kLiteralBackslashBlock;
        } else {
            compiled += byte;
        }
    }
    return compiled;
}

bool TextEntryHolds(EventInterpreter& context) {
    if (context.TextEntry == 0) {
        return false;
    }
    platform::TextEntryKit& kit = TextEntryKitInUse();
    const int state = kit.GetTextEntryState(context.TextEntry);
    // Any other combination falls through and ends the entry in this same frame.
    if (state == platform::TextEntryRunning && shellState().input.autoEnter == 0 &&
        !EscapeCancels(context)) {
        return true;
    }
    interpreterState().interpreterRun.TextEntryState = 0;
    int32_t& result = interpreterState().interpreter.TextEntryResult;
    // Once the entry ends for any reason, a newly pressed Escape drops the typed text, even where
    // Escape alone could not have ended it.
    if (shellState().input.escapeNew != 0 || state == platform::TextEntryCancelled) {
        kit.DeleteTextEntry(context.TextEntry);
        result = -1;
    } else {
        result = 0;
        const std::string typed = kit.GetTextEntryText(context.TextEntry);
        kit.DeleteTextEntry(context.TextEntry);
        context.TextEntryPrefix += EnteredTextToCompiled(typed);
    }
    // Stored on both paths, so a cancel writes the bare prefix into the target.
    StoreStringVariable(context, context.TextEntryTarget, context.TextEntryPrefix);
    // Reset last, so a later call returns false at once instead of querying a deleted field.
    context.TextEntry = 0;
    return false;
}

void TakeDownTextEntry(EventInterpreter& context) {
    if (context.TextEntry == 0) {
        return;
    }
    TextEntryKitInUse().DeleteTextEntry(context.TextEntry);
    context.TextEntry = 0;
    interpreterState().interpreterRun.TextEntryState = 0;
    // -1 matches the cancelled result, so a taken-down entry reads the same as a cancelled one.
    interpreterState().interpreter.TextEntryResult = -1;
    StoreStringVariable(context, context.TextEntryTarget, context.TextEntryPrefix);
}
