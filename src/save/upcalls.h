#pragma once
// What loading a save into the live game asks of the application above it. The application
// installs the answers when it makes its context; until then the scene is neither released nor
// applied, and a load that must end the program only sets the game state to -1.

struct SaveUpcalls {
    // Before the live records are reset: the graphic cache, every image and the transition screens.
    void (*releaseLiveScene)() = nullptr;
    // After the body was read: the transition image.
    void (*applyLoadedScene)() = nullptr;
    // Ends the program after a load that failed; does not return.
    void (*shutdownGame)() = nullptr;
    // After the live map was reset: the default font, the font cache and the icons.
    void (*reloadFontsAndIcons)() = nullptr;
};

void InstallSaveUpcalls(const SaveUpcalls& upcalls);

void ReleaseSceneBeforeLoad();
void ApplySceneAfterLoad();
void ReloadFontsAndIconsForLoad();
void ShutdownGameFromLoad();
