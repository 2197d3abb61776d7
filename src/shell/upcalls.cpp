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
