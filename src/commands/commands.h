#pragma once
// Registers the handlers of the commands that act on the subsystems in the dispatcher's table.
// The application calls it when it makes its context; registering twice changes nothing.

#include <cstdint>
#include <string>

struct EventInterpreter;

void RegisterSubsystemCommands();

// One registration per theme file.
void RegisterScreenCommands();
void RegisterMapCommands();
void RegisterCharacterCommands();
void RegisterSoundCommands();
void RegisterSaveCommands();
void RegisterPictureCommands();
void RegisterPartyCommand();
void RegisterMessageCommands();
void RegisterInputCommands();
void RegisterStringOperationCommand();
void RegisterSystemCommand();
void RegisterInputSteeringCommands();
void RegisterVariableOperationPlusCommand();
void RegisterFileAndNetworkCommand();

// The answers to what the floors below ask of the commands, for the application to install: the
// key input command's wait, which the run loop runs while a context waits for a key; the play
// time that an HTTP transfer times itself by, and the storing of the text it received (compiled
// for the event that started it) in its string variable.
void WaitForKeyInput(EventInterpreter& context);
int32_t DownloadPlayTimeSeconds();
void StoreDownloadedText(int32_t variable, const std::string& text, int32_t mapEventId,
                         int32_t commonEventId, int32_t mapId);

// What the save and load commands do once their target is known: saving copies the input
// permissions into the state first; a successful load starts the prepared screen transition,
// resets the main interpreter and asks for the scene to be built again. False when the load failed
// (the loader has reported it).
void SaveGameLikeTheCommand(int32_t slot, const std::string& baseName);
bool LoadGameLikeTheCommand(int32_t slot, const std::string& baseName);
// Starts the prepared transition as the execute-transition command does, from the screen as it
// was before the load, which made the transition screens anew.
void StartTransitionAfterLoad();
