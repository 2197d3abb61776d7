/*
 * Stores a copy of the installed upcalls; PlayWindowSound forwards through it only when a sound
 * callback is set.
 */
#include "text/upcalls.h"

namespace {

TextUpcalls installedTextUpcalls;

} // namespace

void InstallTextUpcalls(const TextUpcalls& upcalls) {
    installedTextUpcalls = upcalls;
}

void PlayWindowSound(int32_t entry) {
    if (installedTextUpcalls.playSoundEffect != nullptr) {
        installedTextUpcalls.playSoundEffect(entry);
    }
}
