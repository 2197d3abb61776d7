#include "commands/upcalls.h"

namespace {

void (*installedRestart)() = nullptr;

} // namespace

void SetRestartLink(void (*restart)()) {
    installedRestart = restart;
}

void RestartRuntime() {
    if (installedRestart != nullptr) {
        installedRestart();
    }
}
