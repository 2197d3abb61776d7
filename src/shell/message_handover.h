#pragma once
// The hand-over between the message and choice commands and the two windows: the commands write
// the pending texts and who waits for them; the windows take them on their next update, publish
// their state here, and on closing empty the texts and release the waiting contexts. Main thread
// only; the interpreter writes between frames, the windows read in their updates.

#include <array>
#include <cstdint>
#include <string>

struct EventInterpreter;

struct MessageHandover {
    // The compiled message to show; empty = none pending or on screen.
    std::string MessageText;
    // Every compiled choice followed by a line feed; empty = no choices.
    std::string ChoiceText;
    // 1 while MessageWaiter waits for the message, -1 when nobody waits.
    int32_t MessageSource = -1;
    EventInterpreter* MessageWaiter = nullptr;
    // The newest message and choices, readable as system strings.
    std::string LastMessageText;
    std::array<std::string, 10> ChoiceTexts;
    int32_t ChoiceCount = 0;
    // The number that the cancel key chooses; -1 = cancelling is not allowed.
    int32_t ChoiceCancelResult = -1;
    // Bit 1: the left key ends with 98; bit 2: the right key with 99; bit 4: a close request
    // with 100.
    int32_t ChoiceKeyOptions = 0;
    // The branch level of ChoiceWaiter that receives selection + 2; -1 none.
    int32_t ChoiceResultIndent = -1;
    EventInterpreter* ChoiceWaiter = nullptr;
    // The choices were opened together with the message: the message stays up until they close.
    uint8_t ChoicesWithMessage = 0;
    // Set by the choice window's close to ChoicesWithMessage: the message then closes too.
    uint8_t ChoicesClosed = 0;
    // System variable 10 when the message started: its open delay for newer data.
    int32_t MessageSettingSnapshot = 0;
    // Set while the message or the choice window is on screen.
    uint8_t WindowShown = 0;
    // Published by the message window every update.
    int32_t MessageWindowOpen = 0;
    uint8_t MessageFullyShown = 0;
    // Published by the choice window: the selection while it takes input, else -1.
    int32_t CurrentChoice = -1;
};
