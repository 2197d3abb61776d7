#include "commands/commands.h"

void RegisterSubsystemCommands() {
    RegisterPendingCommands();
    RegisterScreenCommands();
    RegisterMapCommands();
    RegisterCharacterCommands();
    RegisterSoundCommands();
    RegisterSaveCommands();
    RegisterPictureCommands();
    RegisterPartyCommand();
    RegisterMessageCommands();
    RegisterInputCommands();
    RegisterFileAndNetworkCommand();
}
