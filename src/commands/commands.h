#pragma once
// Registers the handlers of the commands that act on the subsystems in the dispatcher's table.
// The application calls it when it makes its context; registering twice changes nothing.

void RegisterSubsystemCommands();

// One registration per theme file.
void RegisterPendingCommands();
void RegisterScreenCommands();
void RegisterMapCommands();
void RegisterCharacterCommands();
void RegisterSoundCommands();
void RegisterSaveCommands();
void RegisterPictureCommands();
void RegisterMessageCommands();
void RegisterInputCommands();
