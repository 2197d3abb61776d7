#pragma once
// The message and choice windows published as the map scene publishes them, a context that waits
// for them, and frames run in the frame update's order (choice window, then message window, then
// their drawing) with the input of one frame.

#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "text/text_fixture.h"

#include <string>

struct FrameInput {
    bool decide = false;
    bool cancel = false;
    bool left = false;
    bool right = false;
    // 8 up, 2 down.
    int32_t vertical = 0;
    bool mouseLeft = false;
    bool mouseRight = false;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
};

class WindowTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ctx().messageWindow = &message;
        ctx().choiceWindow = &choice;
        // Older data takes the open delay from the running game, not the command's snapshot.
        ctx().basicSettings.shorts[15] = 300;
        game().message.ChoiceSounds = {11, 12, 13};
        game().message.ChoiceOffsets = {14, 14};
    }

    static MessageWindowsState& handover() { return ctx().messages; }

    void HandMessage(const std::string& text) {
        handover().message.MessageText = text;
        handover().message.MessageSource = 1;
        handover().message.MessageWaiter = &waiter;
        waiter.WindowWait = true;
    }
    // Choices as the choices command leaves them: count, cancel result, key options, result in
    // branch level 0 of the waiter.
    void HandChoices(const std::string& text, int32_t count, int32_t cancel = -1,
                     int32_t options = 0) {
        handover().choices.ChoiceText = text;
        handover().choices.ChoiceCount = count;
        handover().choices.ChoiceCancelResult = cancel;
        handover().choices.ChoiceKeyOptions = options;
        handover().choices.ChoiceResultIndent = 0;
        handover().choices.ChoiceWaiter = &waiter;
        waiter.WindowWait = true;
    }

    void Frame(const FrameInput& frame = {}) {
        InputState& input = ctx().input;
        input.decideNew = frame.decide ? 1 : 0;
        input.cancelNew = frame.cancel ? 1 : 0;
        input.leftNew = frame.left ? 1 : 0;
        input.rightNew = frame.right ? 1 : 0;
        input.verticalRepeat = frame.vertical;
        input.mouseLeftNew = frame.mouseLeft ? 1 : 0;
        input.mouseRightNew = frame.mouseRight ? 1 : 0;
        input.mouseX = frame.mouseX;
        input.mouseY = frame.mouseY;
        UpdateChoiceWindow();
        UpdateMessageWindow();
        DrawMessageWindow();
        DrawChoiceWindow();
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            Frame();
        }
    }

    MessageWindow message;
    ChoiceWindow choice;
    EventInterpreter waiter;
};
