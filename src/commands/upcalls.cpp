/*
 * Keeps one copy of the installed upcalls; each call runs its function only when one is installed.
 */
#include "commands/upcalls.h"

namespace {

CommandsUpcalls installedUpcalls;

} // namespace

void InstallCommandsUpcalls(const CommandsUpcalls& upcalls) {
    installedUpcalls = upcalls;
}

void RestartRuntime() {
    if (installedUpcalls.restart != nullptr) {
        installedUpcalls.restart();
    }
}

void EndGameFromEvent() {
    if (installedUpcalls.endGame != nullptr) {
        installedUpcalls.endGame();
    }
}
