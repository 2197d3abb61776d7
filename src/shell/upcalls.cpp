#include "shell/upcalls.h"

namespace {

ShellUpcalls installedShellUpcalls;

} // namespace

void InstallShellUpcalls(const ShellUpcalls& upcalls) {
    installedShellUpcalls = upcalls;
}

void FlushPendingSaveWrites() {
    if (installedShellUpcalls.flushSaveWrites != nullptr) {
        installedShellUpcalls.flushSaveWrites();
    }
}

RunLoopPlace CurrentRunLoopPlace() {
    return installedShellUpcalls.runLoopPlace != nullptr ? installedShellUpcalls.runLoopPlace()
                                                         : RunLoopPlace{};
}

std::string FormatEventLocation() {
    return installedShellUpcalls.eventLocation != nullptr ? installedShellUpcalls.eventLocation()
                                                          : std::string();
}

void StopInterpreterForQuit() {
    if (installedShellUpcalls.stopInterpreter != nullptr) {
        installedShellUpcalls.stopInterpreter();
    }
}

std::optional<int32_t> RunningMessageFontSize() {
    if (installedShellUpcalls.messageFontSize == nullptr) {
        return std::nullopt;
    }
    return installedShellUpcalls.messageFontSize();
}
