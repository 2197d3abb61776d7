/*
 * Calls each theme file's registration in turn, filling the dispatcher's table with the handlers
 * of every subsystem command kind.
 */
#include "commands/commands.h"

void RegisterSubsystemCommands() {
    RegisterScreenCommands();
    RegisterMapCommands();
    RegisterCharacterCommands();
    RegisterSoundCommands();
    RegisterSaveCommands();
    RegisterPictureCommands();
    RegisterPartyCommand();
    RegisterMessageCommands();
    RegisterInputCommands();
    RegisterStringOperationCommand();
    RegisterSystemCommand();
    RegisterInputSteeringCommands();
    RegisterVariableOperationPlusCommand();
    RegisterFileAndNetworkCommand();
}
