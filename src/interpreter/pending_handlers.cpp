/*
 * Command handlers that take the interpreter context and return without reading or changing it,
 * the bool ones always answering true. WaitForKeyInput alone changes state: it clears the
 * context's KeyWait, the same step RunKeyInputWait takes when no keyInputWait upcall is installed.
 */
#include "interpreter/command_handlers.h"

// The subsystems behind these commands are not built yet: each takes its command and finishes.

bool MessageCommand(EventInterpreter&) {
    // Every bool handler in this file returns this same true, whatever the command's arguments
    // hold.
    return true;
}

bool ChoicesCommand(EventInterpreter&) {
    return true;
}

bool StringOperationCommand(EventInterpreter&) {
    return true;
}

bool KeyInputCommand(EventInterpreter&) {
    return true;
}

void VariableOperationPlusCommand(EventInterpreter&) {}

void AutoInputCommand(EventInterpreter&) {}

void InputPermissionCommand(EventInterpreter&) {}

bool TransferCommand(EventInterpreter&) {
    return true;
}

void SoundCommand(EventInterpreter&) {}

void PictureCommand(EventInterpreter&) {}

bool ScreenToneCommand(EventInterpreter&) {
    return true;
}

bool TransitionExecuteCommand(EventInterpreter&) {
    return true;
}

bool EraseEventCommand(EventInterpreter&) {
    return true;
}

void EndGameCommand(EventInterpreter&) {}

bool SetMoveRouteCommand(EventInterpreter&) {
    return true;
}

bool SaveLoadCommand(EventInterpreter&) {
    return true;
}

bool ReadSaveVariableCommand(EventInterpreter&) {
    return true;
}

bool WriteSaveVariableCommand(EventInterpreter&) {
    return true;
}

bool SetMapChipsCommand(EventInterpreter&) {
    return true;
}

void DatabaseCommand(EventInterpreter&) {}

void DatabaseCsvCommand(EventInterpreter&) {}

void DatabaseInsertRemoveCommand(EventInterpreter&) {}

bool FileAndNetworkCommand(EventInterpreter&) {
    return true;
}

bool PartyCommand(EventInterpreter&) {
    return true;
}

bool ScrollScreenCommand(EventInterpreter&) {
    return true;
}

bool EffectCommand(EventInterpreter&) {
    return true;
}

bool SystemCommand(EventInterpreter&) {
    return true;
}

// Clearing KeyWait ends the key wait within this one call, so a context put into a key wait does
// not stay in it past this handler.
void WaitForKeyInput(EventInterpreter& context) {
    context.KeyWait = false;
}
