/*
 * Stores and reads the hand-over record in textState().messages. The message and choice commands
 * place their pending message and choices here whole, and the windows empty them. The newest texts
 * are kept apart as readable strings. A context that goes away is unlinked, so no window releases
 * it later.
 */
#include "text/pending_message.h"

#include "text/text_state.h"

#include <utility>

// Free only when both texts are empty. A handed-over message is never empty, since an empty one is
// one space, so any pending or shown message blocks a new one.
bool MessageWindowsFree() {
    const MessageWindowsState& messages = textState().messages;
    return messages.message.MessageText.empty() && messages.choices.ChoiceText.empty();
}

void HandOverMessage(PendingMessage message) {
    MessageWindowsState& messages = textState().messages;
    // Copied before the move, because message is left moved-from afterwards.
    messages.LastMessageText = message.MessageText;
    messages.message = std::move(message);
}

void HandOverChoices(PendingChoices choices, bool afterMessage) {
    MessageWindowsState& messages = textState().messages;
    // Choices without a text open no window, so they cannot hold the message up either.
    messages.ChoicesWithMessage = afterMessage && !choices.ChoiceText.empty() ? 1 : 0;
    // Cleared at each hand-over, so a flag left set by the previous choices' close does not stand
    // for the new ones.
    messages.ChoicesClosed = 0;
    messages.choices = std::move(choices);
}

void ClearNewestChoiceTexts() {
    for (std::string& text : textState().messages.ChoiceTexts) {
        text.clear();
    }
}

void SetNewestChoiceText(size_t slot, const std::string& text) {
    auto& texts = textState().messages.ChoiceTexts;
    // ChoiceTexts holds ten slots; a slot at 10 or above writes nothing.
    if (slot < texts.size()) {
        texts[slot] = text;
    }
}

void ForgetMessageWaiter(const EventInterpreter& context) {
    MessageWindowsState& messages = textState().messages;
    // Only the address is compared, so each pending record is unlinked independently of the other.
    if (messages.message.MessageWaiter == &context) {
        messages.message.MessageWaiter = nullptr;
    }
    if (messages.choices.ChoiceWaiter == &context) {
        messages.choices.ChoiceWaiter = nullptr;
        // The indent is reset along with the waiter, so no branch level remains aimed at the
        // forgotten context.
        messages.choices.ChoiceResultIndent = -1;
    }
}

std::optional<std::string> HighlightedChoiceText() {
    const MessageWindowsState& messages = textState().messages;
    const int32_t choice = messages.CurrentChoice;
    // CurrentChoice is -1 while the choice window takes no input, and the first test catches that.
    if (choice < 0 || choice >= static_cast<int32_t>(messages.ChoiceTexts.size())) {
        return std::nullopt;
    }
    return messages.ChoiceTexts[static_cast<size_t>(choice)];
}
