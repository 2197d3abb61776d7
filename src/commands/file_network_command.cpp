/*
 * Runs the file-and-network command. It compiles the URL, the target path and an optional POST
 * body from the command's texts, converts them to the sending encoding, optionally URL-encodes
 * them, and hands the transfer to StartDownload. While no transfer is running, it records the
 * starting event's map event, common event and map ids. StoreDownloadedText later uses those ids
 * to compile the received text before writing it into the result string variable.
 * FileAndNetworkCommand returns true on every path, and refusals such as an unsafe target or a
 * failed start are reported rather than retried.
 */
#include "catalog/catalog.h"
#include "commands/commands.h"
#include "data/download.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "game/running_game.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

#include <string>

namespace {

// Bits of number 1.
constexpr int32_t kNetNoFile = 1;
// When set, StartDownload receives the address of the context's TransferWait; otherwise it
// receives null.
constexpr int32_t kNetWaitForTransfer = 2;
// Bits of number 3.
constexpr int32_t kNetUrlAsUtf8 = 0x2;
constexpr int32_t kNetEncodeQuery = 0x4;
constexpr int32_t kNetPost = 0x10;
constexpr int32_t kNetBodyAsUtf8 = 0x20;
constexpr int32_t kNetEncodeBody = 0x40;
constexpr int32_t kNetResultAsUtf8 = 0x100;
// Number 2 of a command that does nothing.
constexpr int32_t kNetNoTransfer = -4;

// A missing argument reads as 0, so a short command behaves as if every later number were 0.
int32_t NetworkCommandNumber(const EventCommand& command, size_t index) {
    return index < command.arguments.size() ? command.arguments[index] : 0;
}

const std::string& NetworkCommandText(const EventCommand& command, size_t index) {
    static const std::string empty;
    return index < command.texts.size() ? command.texts[index] : empty;
}

// Only variable references are expanded (variablesOnly), using the running context's compile
// options.
std::string CompileNetworkOperand(const EventInterpreter& context, const std::string& source) {
    CompileTextOptions options = CompileOptionsFor(context);
    options.variablesOnly = true;
    std::string compiled;
    CompileText(compiled, options, source);
    return compiled;
}

// This common event's self variables become the absolute slot of the running common event.
int32_t ResultVariableOf(const EventInterpreter& context, int32_t id) {
    // Example: id 1600005 run by common event 12 becomes OwnedIdentifier(15000000, 100, 12, 5).
    // Every other id passes through unchanged.
    if (id >= 1600000 && id <= 1699999) {
        return OwnedIdentifier(15000000, 100, context.CommonEventId, id % 100);
    }
    return id;
}

// In the game's legacy code page unless the bit asks for UTF-8 and the game's texts are UTF-8.
std::string InSendingForm(const std::string& text, bool asUtf8) {
    // The text is left as is only when both the bit and the game setting say UTF-8; otherwise it
    // is converted to the locale of the shell's text code index.
    if (asUtf8 && gameData().basicSettings.TextIsUtf8 != 0) {
        return text;
    }
    return Utf8ToLocaleText(text, LocaleNameOfTextCode(shellState().TextCodeIndex));
}

std::string WithEncodedQuery(const std::string& url) {
    // Only the part after the first '?' is encoded: for "a?b c", "a?" is kept and "b c" goes
    // through UrlEncode.
    const size_t question = url.find('?');
    if (question == std::string::npos) {
        return url;
    }
    return url.substr(0, question + 1) + UrlEncode(url.substr(question + 1));
}

bool FileAndNetworkCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    const int32_t options = NetworkCommandNumber(command, 1);
    // Commands with fewer than four numbers send with every flag clear.
    const int32_t flags = command.arguments.size() >= 4 ? NetworkCommandNumber(command, 3) : 0;

    std::string url = CompileNetworkOperand(context, NetworkCommandText(command, 0));
    const std::string target =
        CompiledTextToSource(CompileNetworkOperand(context, NetworkCommandText(command, 1)));
    int32_t* waitFlag = (options & kNetWaitForTransfer) != 0 ? &context.TransferWait : nullptr;
    const int32_t resultVariable = ResultVariableOf(context, NetworkCommandNumber(command, 2));

    url = InSendingForm(url, (flags & kNetUrlAsUtf8) != 0);
    const bool convertResult =
        !((flags & kNetResultAsUtf8) != 0 && gameData().basicSettings.TextIsUtf8 != 0);
    if ((flags & kNetEncodeQuery) != 0) {
        url = WithEncodedQuery(url);
    }
    // POST also needs a third text; without it post is false and the body stays empty.
    const bool post = (flags & kNetPost) != 0 && command.texts.size() >= 3;
    std::string body;
    if (post) {
        body = CompiledTextToSource(CompileNetworkOperand(context, NetworkCommandText(command, 2)));
        body = InSendingForm(body, (flags & kNetBodyAsUtf8) != 0);
        if ((flags & kNetEncodeBody) != 0) {
            body = UrlEncode(body);
        }
    }
    // Compared against the raw number 2 before ResultVariableOf maps it, and only after every
    // operand has been compiled; the command then ends with nothing sent.
    if (NetworkCommandNumber(command, 2) == kNetNoTransfer) {
        return true;
    }
    // The target must pass IsSafeRelativePath before anything starts; a refused path is reported
    // with the event location.
    if (!IsSafeRelativePath(target, true)) {
        ReportError(
            true,
            GetCatalogText(
                u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
            target, FormatEventLocation());
        return true;
    }
    DownloadState& download = gameData().download;
    // Owner ids are written only while idle, so a command arriving during a running transfer
    // cannot change where the earlier result is compiled.
    if (!download.running) {
        download.mapEventId = context.MapEventId;
        download.commonEventId = context.CommonEventId;
        download.mapId = context.MapId;
    }
    // A refused start is reported with the URL text as written in the command, before compilation.
    if (!StartDownload(url, target, (options & kNetNoFile) != 0, resultVariable, waitFlag, post,
                       body, convertResult)) {
        ReportError(
            true,
            GetCatalogText(u"前のインターネット接続が未終了です、以下のURLに接続できませんでした"),
            NetworkCommandText(command, 0), "");
    }
    return true;
}

} // namespace

int32_t DownloadPlayTimeSeconds() {
    return runningGame().activeGameState.time.PlayTimeSeconds;
}

void StoreDownloadedText(int32_t variable, const std::string& text, int32_t mapEventId,
                         int32_t commonEventId, int32_t mapId) {
    // The compile options come only from the ids passed in, which were recorded when the transfer
    // started; no interpreter context is involved.
    CompileTextOptions options;
    options.mapEventId = mapEventId;
    options.commonEventId = commonEventId;
    options.mapId = mapId;
    std::string compiled;
    CompileText(compiled, options, text);
    SetStringVariable(variablesState().variableStore, variable, compiled);
}

// The command's work always runs in one call; its boolean answer is mapped to the dispatcher's
// result by FinishedOrAgain.
void RegisterFileAndNetworkCommand() {
    RegisterCommand(CommandCode::FileAndNetworkCommand,
                    [](EventInterpreter& context, EventCommand&) {
                        return FinishedOrAgain(FileAndNetworkCommand(context));
                    });
}
