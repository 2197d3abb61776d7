/*
 * Keeps one installed table of upcall pointers and forwards each call to it; a null pointer makes
 * the call do nothing.
 */
#include "save/upcalls.h"

namespace {

SaveUpcalls installedSaveUpcalls;

} // namespace

void InstallSaveUpcalls(const SaveUpcalls& upcalls) {
    // Copies the whole table, so installing again replaces every pointer, including with null.
    installedSaveUpcalls = upcalls;
}

void ReleaseSceneBeforeLoad() {
    if (installedSaveUpcalls.releaseLiveScene != nullptr) {
        installedSaveUpcalls.releaseLiveScene();
    }
}

void ApplySceneAfterLoad() {
    if (installedSaveUpcalls.applyLoadedScene != nullptr) {
        installedSaveUpcalls.applyLoadedScene();
    }
}

void ReloadFontsAndIconsForLoad() {
    if (installedSaveUpcalls.reloadFontsAndIcons != nullptr) {
        installedSaveUpcalls.reloadFontsAndIcons();
    }
}

void ShutdownGameFromLoad() {
    if (installedSaveUpcalls.shutdownGame != nullptr) {
        installedSaveUpcalls.shutdownGame();
    }
}
