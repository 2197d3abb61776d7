/*
 * Connects the shell's function keys to the running game's context. Each function reads one value
 * or forwards to subsystem calls, and keeps no state of its own.
 */
#include "app/test_play/hotkey_links.h"

#include "app/context.h"
#include "app/subsystem_services.h"
#include "app/test_play/test_play_reload.h"
#include "app/test_play/variable_list_overlay.h"
#include "game/graphic_cache.h"
#include "picture/newest_text_copy.h"
#include "picture/picture_list.h"
#include "shell/debug_window.h"
#include "shell/main_window.h"
#include "text/fonts.h"
#include "text/icons.h"
#include "text/pending_message.h"

int32_t HotkeySpeedIndex() {
    return ctx().activeGameState.time.FrameSkipMode;
}

void ClearForTitle() {
    // Icons are loaded again only after the graphic, font and picture caches have been emptied.
    ClearGraphicCache(ctx().graphicCache, MainRenderer());
    ClearFontCache();
    ClearPictureList(true);
    LoadIcons();
}

void ShowVariableListFromStart() {
    ShowVariableList(true);
}

void OpenDebugWindowBesideTheGame() {
    const MonitorRect& monitor = ctx().run.DebugMonitorRect;
    OpenDebugWindow({monitor.left, monitor.top, monitor.right, monitor.bottom});
}

void ReloadEditedGameData() {
    // A fresh SubsystemServices is built on the stack for each reload.
    SubsystemServices services;
    ReloadTestPlayData(services);
}

void CopyPointedTextToClipboard() {
    CopyNewestTextToClipboard(HighlightedChoiceText());
}
