#pragma once
// The runtime's own function keys.

#include <cstdint>

// What the keys ask of the floors above; the application installs it. A key whose link is not
// installed does nothing.
struct HotkeyLinks {
    // The speed index (0..2) of the running game, and setting it with its game speed and the
    // program's frame-skip setting.
    int32_t (*speedIndex)() = nullptr;
    void (*setSpeedIndex)(int32_t index) = nullptr;
    // Stops a running HTTP transfer.
    void (*abortDownload)() = nullptr;
    // Before the return to the title: empties the graphic cache, the font cache and the picture
    // list with its images, and loads the icons again.
    void (*clearForTitle)() = nullptr;
    // The message font size of the running game, which the default font takes again.
    int32_t (*messageFontSize)() = nullptr;
    // F2: the highlighted choice or the text picture under the cursor onto the clipboard.
    void (*copyNewestTextToClipboard)() = nullptr;
    // Test play: the debug window, the picture and variable lists, and the reload of the edited
    // game data.
    void (*openDebugWindow)() = nullptr;
    void (*showPictureList)() = nullptr;
    void (*showVariableList)() = nullptr;
    void (*reloadTestPlayData)() = nullptr;
};
void SetHotkeyLinks(HotkeyLinks links);

// Acts on the function keys of the last input sample. Called once per frame after the frame update
// and by the waits that hold the game (the error reporter's, the screenshot notice's).
void HandleHotkeys();
