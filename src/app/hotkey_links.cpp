/*
 * Fills the shell's hotkey link table with game-side handlers and hands it over through
 * SetHotkeyLinks. Most entries point at existing functions. The local wrappers read the live
 * frame-skip mode and message text size, empty the graphic cache, font cache and picture list and
 * reload icons, list variables from the start, and open the debug window in the stored monitor
 * rectangle. Others reload test-play data through a fresh SubsystemServices and copy the
 * highlighted choice text.
 */
#include "app/hotkey_links.h"

#include "app/context.h"
#include "app/map_scene.h"
#include "app/picture_list_overlay.h"
#include "app/subsystem_services.h"
#include "app/test_play_reload.h"
#include "app/variable_list_overlay.h"
#include "data/download.h"
#include "game/graphic_cache.h"
#include "picture/newest_text_copy.h"
#include "picture/picture_list.h"
#include "shell/debug_window.h"
#include "shell/hotkeys.h"
#include "shell/main_window.h"
#include "text/fonts.h"
#include "text/icons.h"
#include "text/pending_message.h"

namespace {

int32_t HotkeySpeedIndex() {
    return ctx().activeGameState.time.FrameSkipMode;
}

int32_t HotkeyMessageFontSize() {
    return ctx().activeGameState.message.TextSize;
}

void ClearForTitle() {
    ClearGraphicCache(ctx().graphicCache, MainRenderer());
    ClearFontCache();
    ClearPictureList(true);
    LoadIcons();
}

// F9 in test play lists from the start, at offset 0.
void ShowVariableListFromStart() {
    ShowVariableList(true);
}

void OpenDebugWindowBesideTheGame() {
    const MonitorRect& monitor = ctx().run.DebugMonitorRect;
    OpenDebugWindow({monitor.left, monitor.top, monitor.right, monitor.bottom});
}

void ReloadEditedGameData() {
    SubsystemServices services;
    ReloadTestPlayData(services);
}

// F2 copies the choice under the cursor first, else the text picture under the mouse.
void CopyPointedTextToClipboard() {
    CopyNewestTextToClipboard(HighlightedChoiceText());
}

} // namespace

void InstallHotkeyLinks() {
    HotkeyLinks links;
    links.speedIndex = &HotkeySpeedIndex;
    // Setting the speed goes through SetFrameSkip, which clamps the mode to 0..2 and updates the
    // game-speed factor.
    links.setSpeedIndex = &SetFrameSkip;
    links.abortDownload = &AbortDownload;
    links.clearForTitle = &ClearForTitle;
    links.messageFontSize = &HotkeyMessageFontSize;
    links.showPictureList = &ShowPictureList;
    links.showVariableList = &ShowVariableListFromStart;
    links.openDebugWindow = &OpenDebugWindowBesideTheGame;
    links.reloadTestPlayData = &ReloadEditedGameData;
    links.copyNewestTextToClipboard = &CopyPointedTextToClipboard;
    SetHotkeyLinks(links);
}
