#pragma once
// What loading a save into the live game asks of the application above it. The application
// installs the answers when it makes its context; until then the scene is neither released nor
// applied, and a load that must end the program only sets the game state to -1.

struct SaveUpcalls {
    // Before the live records are reset: graphic cache and images, transition screens, fonts.
    void (*releaseLiveScene)() = nullptr;
    // After the body was read: transition image, font slot names, status line.
    void (*applyLoadedScene)() = nullptr;
    // Ends the program; does not return.
    void (*shutdownGame)() = nullptr;
};

void InstallSaveUpcalls(const SaveUpcalls& upcalls);

void ReleaseSceneBeforeLoad();
void ApplySceneAfterLoad();
void ShutdownGameFromLoad();
