#include "commands/system_command.h"

#include "commands/commands.h"
#include "commands/map_setting_text.h"
#include "commands/upcalls.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "platform/gl/renderer.h"
#include "platform/image/jpeg_encoder.h"
#include "platform/os/files.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kRestart = 14;
constexpr int32_t kCreateFolder = 16;
constexpr int32_t kSaveScreen = 17;
constexpr int32_t kCopyFile = 18;
constexpr int32_t kMapSetting = 20;
constexpr int kCaptureQuality = 95;
// No tile value selects a later slot, so a larger number could only cost memory.
constexpr int32_t kLastSelectableSlot = NoTile - 1 + 33;

// Text 0 with its variable codes expanded; formatting codes stay text.
std::string ExpandedText(const EventInterpreter& context) {
    CompileTextOptions options = CompileOptionsFor(context);
    options.variablesOnly = true;
    std::string compiled;
    CompileText(compiled, options, TextAt(*context.CurrentCommand, 0));
    // Codes that a string variable brought in compiled go back to what was written, so a path
    // such as "Data\Edge.bin" keeps its "\E".
    return CompiledTextToSource(std::move(compiled));
}

// The game folder is the current folder: relative paths count from it. Absolute ones stay as they
// are, and the file functions find them only inside it.
std::string GamePath(const std::string& path) {
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
        return path;
    }
    return shellState().shell.ExecutableFolder + path;
}

void CreateFolder(const std::string& path) {
    platform::CreateFolder(GamePath(path));
}

// The screen's rectangle of the current draw target, cut to the target's size.
platform::RgbaImage ScreenRectangle(platform::Renderer& renderer) {
    platform::RgbaImage target = renderer.ReadDrawTarget();
    const ShellGlobals& shell = shellState().shell;
    const int width = std::clamp(shell.ScreenWidth, 0, target.width);
    const int height = std::clamp(shell.ScreenHeight, 0, target.height);
    if (width == target.width && height == target.height) {
        return target;
    }
    platform::RgbaImage cut;
    cut.width = width;
    cut.height = height;
    const auto rowBytes = static_cast<size_t>(width) * 4;
    cut.pixels.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto from = target.pixels.begin() +
                          static_cast<std::ptrdiff_t>(static_cast<size_t>(y) *
                                                      static_cast<size_t>(target.width) * 4);
        std::copy(from, from + static_cast<std::ptrdiff_t>(rowBytes),
                  cut.pixels.begin() +
                      static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y)));
    }
    return cut;
}

void SaveScreen(const std::string& path) {
    platform::Renderer* renderer = MainRenderer();
    if (renderer == nullptr) {
        return;
    }
    const std::vector<uint8_t> jpeg = platform::EncodeJpeg(
        ScreenRectangle(*renderer), kCaptureQuality, platform::ChromaSampling::HalfWidth);
    if (!jpeg.empty()) {
        platform::WriteFileAtomically(GamePath(path), jpeg);
    }
}

// Copies the open file to the target one piece at a time, so that a file of any size costs one
// piece of memory. A read that fails ends like the end of the file: a copy that came out shorter
// than the file takes the target's name as little as one that could not be written.
void CopyInPieces(platform::DiskFile& from, const std::string& target) {
    const std::unique_ptr<platform::AtomicFile> to = platform::AtomicFile::Create(target);
    if (to == nullptr) {
        return;
    }
    std::vector<char> piece(CopyPieceBytes);
    int64_t copied = 0;
    for (size_t got = from.Read(piece.data(), piece.size()); got != 0;
         got = from.Read(piece.data(), piece.size())) {
        if (!to->Write(std::string_view(piece.data(), got))) {
            return;
        }
        copied += static_cast<int64_t>(got);
    }
    if (copied >= from.Size()) {
        to->Commit();
    }
}

void CopyFile(const std::string& text) {
    const size_t at = text.find(">>");
    if (at == std::string::npos) {
        ReportError(true, "[Copy Error] Not found \">>\"", FormatEventLocation(), "");
        return;
    }
    const std::string source = GamePath(text.substr(0, at));
    const std::string target = GamePath(text.substr(at + 2));
    const std::unique_ptr<platform::DiskFile> from = platform::DiskFile::Open(source);
    // A file copied onto itself, however either path is spelt, is its own copy already. Deleting
    // it first would lose it wherever the disk has no room for a second copy.
    if (from != nullptr && from->IsSameFileAs(target)) {
        return;
    }
    platform::DeleteFile(target);
    if (from != nullptr) {
        CopyInPieces(*from, target);
    }
}

void SetMapSetting(const std::string& text) {
    MapSettingList& settings = mapState().mapSettings;
    if (text == "RESET") {
        settings.clear();
        return;
    }
    const std::optional<MapSettingText> parsed = ParseMapSettingText(text);
    if (!parsed) {
        ReportError(true, "[MapSetting Error] Not found \"=>\"", FormatEventLocation(), "");
        return;
    }
    if (parsed->number < 1 || parsed->number > kLastSelectableSlot - 1) {
        return;
    }
    const auto slot = static_cast<size_t>(parsed->number) + 1;
    if (settings.size() < slot + 1) {
        settings.resize(slot + 1);
    }
    settings[slot] = {parsed->imageName, parsed->offsetX, parsed->offsetY, parsed->pieces,
                      parsed->stepsPerPiece};
    mapState().mapFrame.TilesetGraphicsReload = 1;
}

} // namespace

bool SystemCommand(EventInterpreter& context) {
    const EventCommand& command = *context.CurrentCommand;
    switch (command.arguments[1]) {
    case kRestart:
        RestartRuntime();
        return false;
    case kCreateFolder:
        CreateFolder(TextAt(command, 0));
        return true;
    case kSaveScreen:
        SaveScreen(ExpandedText(context));
        return true;
    case kCopyFile:
        CopyFile(ExpandedText(context));
        return true;
    case kMapSetting:
        SetMapSetting(ExpandedText(context));
        return true;
    default:
        return true;
    }
}

void RegisterSystemCommand() {
    RegisterCommand(
        CommandCode::SystemCommand,
        [](EventInterpreter& context, EventCommand&) {
            return FinishedOrAgain(SystemCommand(context));
        },
        2);
}
