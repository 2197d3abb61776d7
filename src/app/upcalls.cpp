/*
 * Builds the function tables that each lower layer calls back into and installs them all in one
 * pass. The interpreter's table starts from the map layer's set, and five of its entries are then
 * replaced or added with the application's own handlers. The shell and variables tables are filled
 * entry by entry. The data, map, text and commands tables are brace-built from positional handler
 * lists, and the save table comes ready-made from the loaded-game scene. Two local functions read
 * the live context on every call: whether the current transition waits for its capture, and the
 * message font size.
 */
#include "app/upcalls.h"

#include "app/context.h"
#include "app/frame/map_scene.h"
#include "app/loaded_game_scene.h"
#include "app/start/startup.h"
#include "app/system_values/character_property_access.h"
#include "app/system_values/system_strings.h"
#include "app/system_values/system_value_access.h"
#include "app/test_play/debug_log_save.h"
#include "app/test_play/hotkey_links.h"
#include "app/test_play/picture_list_overlay.h"
#include "commands/commands.h"
#include "commands/upcalls.h"
#include "data/download.h"
#include "data/upcalls.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_location.h"
#include "interpreter/upcalls.h"
#include "map/interpreter_links.h"
#include "map/upcalls.h"
#include "picture/picture_list.h"
#include "save/save_manager.h"
#include "shell/upcalls.h"
#include "sound/sound_manager.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "text/pending_message.h"
#include "text/upcalls.h"
#include "variables/compiled_text.h"
#include "variables/upcalls.h"

namespace {

// Asked on each call, so the answer follows whichever transition ctx() holds at that moment rather
// than one seen at install time.
bool LiveTransitionWaitsForCapture() {
    return TransitionWaitsForItsCapture(ctx().screenTransition);
}

// Reads the active game state's message text size at each call, so a size changed during play is
// seen by the shell.
int32_t MessageFontSize() {
    return ctx().activeGameState.message.TextSize;
}

// Starting from MapInterpreterUpcalls keeps every entry the map layer fills; only the five
// assignments below override or add entries.
InterpreterUpcalls InterpreterAnswers() {
    InterpreterUpcalls upcalls = MapInterpreterUpcalls();
    upcalls.transitionWaitsForCapture = &LiveTransitionWaitsForCapture;
    upcalls.closeMessageWindow = &CloseMessageWindow;
    upcalls.closeChoiceWindow = &CloseChoiceWindow;
    upcalls.contextRemoved = &ForgetMessageWaiter;
    upcalls.keyInputWait = &WaitForKeyInput;
    return upcalls;
}

// Each entry only stores a function address; none of these handlers runs while the table is built.
ShellUpcalls ShellAnswers() {
    ShellUpcalls upcalls;
    upcalls.flushSaveWrites = &FlushSaveWrites;
    upcalls.runLoopPlace = &RunLoopPlaceNow;
    upcalls.eventLocation = &DescribeEventLocation;
    upcalls.stopInterpreter = &StopInterpreterThisFrame;
    upcalls.messageFontSize = &MessageFontSize;
    upcalls.speedIndex = &HotkeySpeedIndex;
    upcalls.setSpeedIndex = &SetFrameSkip;
    upcalls.abortDownload = &AbortDownload;
    upcalls.clearForTitle = &ClearForTitle;
    upcalls.copyPointedText = &CopyPointedTextToClipboard;
    upcalls.openDebugWindow = &OpenDebugWindowBesideTheGame;
    upcalls.showPictureList = &ShowPictureList;
    upcalls.showVariableList = &ShowVariableListFromStart;
    upcalls.reloadTestPlayData = &ReloadEditedGameData;
    upcalls.restoreBackslashes = &RestoreBackslashes;
    upcalls.saveDebugLog = &SaveDebugLog;
    return upcalls;
}

VariablesUpcalls VariablesAnswers() {
    VariablesUpcalls upcalls;
    upcalls.systemValue = &GameSystemValue;
    upcalls.setSystemValue = &SetGameSystemValue;
    upcalls.systemString = &GameSystemString;
    upcalls.setSystemString = &SetGameSystemString;
    upcalls.characterNumber = &ReadCharacterNumber;
    upcalls.setCharacterNumber = &WriteCharacterNumber;
    upcalls.characterGraphic = &ReadCharacterGraphic;
    upcalls.setCharacterGraphic = &WriteCharacterGraphic;
    upcalls.currentMapNumber = &LiveMapNumber;
    upcalls.pictureName = &GetPictureName;
    return upcalls;
}

} // namespace

void InstallUpcalls() {
    InstallShellUpcalls(ShellAnswers());
    // The three handlers are bound by position, so their order must match the order the data
    // layer's upcall type declares them in.
    InstallDataUpcalls({&DownloadPlayTimeSeconds, &StoreDownloadedText, &CloseGame});
    InstallVariablesUpcalls(VariablesAnswers());
    InstallInterpreterUpcalls(InterpreterAnswers());
    InstallMapUpcalls({&PlayChannelSound, &PlaySoundFile, &ApplyListVolume});
    InstallTextUpcalls({&PlaySoundEffect});
    // The save layer's answers are taken whole from the loaded-game scene instead of being
    // assembled here.
    InstallSaveUpcalls(LoadedGameSceneUpcalls());
    // Bound by position like the other brace-built tables: restarting the game, then closing the
    // program.
    InstallCommandsUpcalls({&RestartGame, &CloseProgram});
}
