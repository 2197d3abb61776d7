#pragma once
// The hand-over between the message and choice commands and the two windows. A command builds its
// pending message (the text and who waits) and its pending choices (the choices with their
// options and who waits) and hands each to the text floor whole; the windows take them on their
// next update, publish their state beside them, and on closing empty them and release the waiting
// contexts. Main thread only; the interpreter hands over between frames, the windows read in their
// updates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct EventInterpreter;

// Choices with their options and the context that waits for the pick.
struct PendingChoices {
    // Every compiled choice followed by a line feed; empty = no choices to open.
    std::string ChoiceText;
    int32_t ChoiceCount = 0;
    // The number that the cancel key chooses; -1 = cancelling is not allowed.
    int32_t ChoiceCancelResult = -1;
    // Bit 1: the left key ends with 98; bit 2: the right key with 99; bit 4: a close request
    // with 100.
    int32_t ChoiceKeyOptions = 0;
    // The branch level of ChoiceWaiter that receives selection + 2; -1 none.
    int32_t ChoiceResultIndent = -1;
    EventInterpreter* ChoiceWaiter = nullptr;
};

// A message and the context that waits for it.
struct PendingMessage {
    // The compiled message; never empty as handed over (an empty message is one space).
    std::string MessageText;
    // 1 while MessageWaiter waits for the message, -1 when nobody waits.
    int32_t MessageSource = -1;
    EventInterpreter* MessageWaiter = nullptr;
    // System variable 10 when the message started: its open delay for newer data.
    int32_t MessageSettingSnapshot = 0;
};

// The text floor's record of the hand-over: the message and choices as the windows take and empty
// them, and what the windows publish. Lives in textState().messages.
struct MessageWindowsState {
    // The message handed over last; its MessageText is empty when none is pending or on screen.
    PendingMessage message;
    // The choices handed over last; their ChoiceText is empty once the window has closed.
    PendingChoices choices;
    // The newest message and the newest choices one by one, readable as system strings.
    std::string LastMessageText;
    std::array<std::string, 10> ChoiceTexts;
    // The choices were opened together with the message: the message stays up until they close.
    uint8_t ChoicesWithMessage = 0;
    // Set by the choice window's close to ChoicesWithMessage: the message then closes too.
    uint8_t ChoicesClosed = 0;
    // Published by the message window every update.
    int32_t MessageWindowOpen = 0;
    uint8_t MessageFullyShown = 0;
    // Published by the choice window: the selection while it takes input, else -1.
    int32_t CurrentChoice = -1;
};

// True while no message and no choices are pending or on screen: a new one may be handed over.
bool MessageWindowsFree();
// Takes the command's message whole; it becomes the newest message.
void HandOverMessage(PendingMessage message);
// Takes the command's choices whole. Choices that follow a message keep it up until they close,
// when any choice has a text.
void HandOverChoices(PendingChoices choices, bool afterMessage);
// The choices command records the newest choices as it compiles them, so that a later choice's
// text can read an earlier one: first it clears them, then it sets each.
void ClearNewestChoiceTexts();
void SetNewestChoiceText(size_t slot, const std::string& text);
// A context goes away: no window may release it when it closes.
void ForgetMessageWaiter(const EventInterpreter& context);
// The compiled text of the choice under the cursor while the choice window takes input.
std::optional<std::string> HighlightedChoiceText();
