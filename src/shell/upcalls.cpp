/*
 * Forwards each shell request to a function pointer in one file-level ShellUpcalls copy, which
 * InstallShellUpcalls replaces wholesale. Every forwarder tests its pointer first, so a call made
 * before installation, or with a member left null, does nothing or returns a fallback: an empty
 * place or text, no font size, or the shell's own FrameSkip for the speed index. Installing again
 * replaces all pointers at once, including those the new set leaves null.
 */
#include "shell/upcalls.h"

#include "shell/shell_state.h"

#include <utility>

namespace {

// Every member defaults to nullptr, so the forwarders fall back until InstallShellUpcalls runs.
ShellUpcalls installedShellUpcalls;

void CallIfInstalled(void (*call)()) {
    if (call != nullptr) {
        call();
    }
}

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

int32_t RunningSpeedIndex() {
    const auto call = installedShellUpcalls.speedIndex;
    // Without an installed getter the speed is read from the shell's FrameSkip, which
    // SetRunningSpeedIndex writes in the same case.
    return call != nullptr ? call() : shellState().shell.FrameSkip;
}

void SetRunningSpeedIndex(int32_t index) {
    // The pointer is read once in the if-initialiser. Without it the index is stored in FrameSkip,
    // so RunningSpeedIndex reads it back.
    if (const auto call = installedShellUpcalls.setSpeedIndex) {
        call(index);
    } else {
        shellState().shell.FrameSkip = index;
    }
}

void AbortRunningDownload() {
    CallIfInstalled(installedShellUpcalls.abortDownload);
}

void ClearCachesForTitle() {
    CallIfInstalled(installedShellUpcalls.clearForTitle);
}

void CopyPointedText() {
    CallIfInstalled(installedShellUpcalls.copyPointedText);
}

void OpenTestPlayDebugWindow() {
    CallIfInstalled(installedShellUpcalls.openDebugWindow);
}

void ShowTestPlayPictureList() {
    CallIfInstalled(installedShellUpcalls.showPictureList);
}

void ShowTestPlayVariableList() {
    CallIfInstalled(installedShellUpcalls.showVariableList);
}

bool TestPlayReloadInstalled() {
    return installedShellUpcalls.reloadTestPlayData != nullptr;
}

void ReloadTestPlayGameData() {
    CallIfInstalled(installedShellUpcalls.reloadTestPlayData);
}

std::string RestoreLogBackslashes(std::string text) {
    const auto call = installedShellUpcalls.restoreBackslashes;
    // Without a hook the text comes back unchanged.
    return call != nullptr ? call(std::move(text)) : text;
}

void SaveDebugLogFile() {
    CallIfInstalled(installedShellUpcalls.saveDebugLog);
}
