// Input sampling on the SDL devices, driven by events pushed into SDL and by virtual pads.

#include "app/context.h"
#include "platform/input/input.h"
#include "platform/input/input_injection.h"
#include "platform/os/timers.h"
#include "platform/video_environment.h"
#include "platform/window/window.h"
#include "shell/input_state.h"

#include <gtest/gtest.h>

namespace {

class InputEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ResetInputPermissions();
        ChooseOffscreenVideoDriverForTests();
        std::string error;
        // A 640 x 480 screen in an 800 x 480 window: bars of 80 pixels left and right.
        window = platform::Window::Open({.title = "input", .width = 800, .height = 480}, error);
        ASSERT_TRUE(window) << error;
        // Under X the window's own first events (mapping, focus, the pointer entering) come late;
        // they must not overtake the pushed ones.
        for (int i = 0; i < 20; ++i) {
            window->ProcessWindowMessages();
            platform::WaitMilliseconds(5);
        }
        platform::PushWindowFocusEvent(true);
    }
    void TearDown() override {
        // The SDL devices live for the process: leave nothing pressed behind.
        platform::KeyTable keys{};
        platform::SystemInputDevice().ReadKeyboard(keys);
        for (int code = 0; code < platform::KeyCodeCount; ++code) {
            if (keys[static_cast<size_t>(code)] != 0) {
                platform::PushKeyEvent(code, false);
            }
        }
        platform::PushMouseButtonEvent(platform::MouseButtonLeft, false, 0, 0);
        platform::PushWindowFocusEvent(false);
        if (window) {
            window->ProcessWindowMessages();
        }
        ResetContext();
    }

    // One frame as the frame loop runs it: the window's messages, then the sample.
    const InputState& Frame() {
        window->ProcessWindowMessages();
        UpdateInput();
        return ctx().input;
    }

    std::unique_ptr<platform::Window> window;
};

TEST_F(InputEventsTest, KeysBecomeButtonsAndDirections) {
    platform::PushKeyEvent(28, true); // Enter
    const InputState& pressed = Frame();
    EXPECT_EQ(pressed.decideHeld, 1);
    EXPECT_EQ(pressed.decideNew, 1);
    EXPECT_EQ(Frame().decideNew, 0);
    platform::PushKeyEvent(28, false);
    EXPECT_EQ(Frame().decideHeld, 0);

    platform::PushKeyEvent(200, true); // Up
    Frame();
    platform::PushKeyEvent(75, true); // numpad 4
    const InputState& upLeft = Frame();
    EXPECT_EQ(upLeft.eightWay, 7);
    EXPECT_EQ(upLeft.fourWay, 4);

    platform::PushKeyEvent(45, true); // X, the configured cancel key
    platform::PushKeyEvent(42, true); // left Shift
    const InputState& buttons = Frame();
    EXPECT_EQ(buttons.cancelNew, 1);
    EXPECT_EQ(buttons.subNew, 1);
    EXPECT_EQ(buttons.shiftHeld, 1);
}

TEST_F(InputEventsTest, AnInactiveWindowReadsNoKeysButSeesTheWindowsKey) {
    platform::PushWindowFocusEvent(false);
    platform::PushKeyEvent(28, true);
    platform::PushKeyEvent(87, true); // F11
    platform::PushKeyEvent(220, true);
    const InputState& input = Frame();
    EXPECT_EQ(input.rawKeyTable[28], 1);
    EXPECT_EQ(input.keyTable[28], 0);
    EXPECT_EQ(input.decideHeld, 0);
    EXPECT_EQ(input.f11Held, 0);
    EXPECT_EQ(input.windowsKeyNew, 1);

    platform::PushWindowFocusEvent(true);
    const InputState& active = Frame();
    EXPECT_EQ(active.decideNew, 1);
    EXPECT_EQ(active.f11New, 1);
}

TEST_F(InputEventsTest, TheMouseIsReadThroughTheLetterbox) {
    ctx().shell.ScreenWidth = 640;
    ctx().shell.ScreenHeight = 480;
    // On the left bar: outside the screen, so the press does not count.
    platform::PushMouseButtonEvent(platform::MouseButtonLeft, true, 40, 100);
    const InputState& onBar = Frame();
    EXPECT_EQ(onBar.mouseLeftHeld, 0);
    EXPECT_EQ(onBar.rawMouseX, -40);
    EXPECT_EQ(onBar.mouseX, 0);

    platform::PushMouseButtonEvent(platform::MouseButtonLeft, false, 40, 100);
    platform::PushMouseButtonEvent(platform::MouseButtonLeft, true, 180, 100);
    const InputState& inside = Frame();
    EXPECT_EQ(inside.mouseLeftNew, 1);
    EXPECT_EQ(inside.mouseX, 100);
    EXPECT_EQ(inside.mouseY, 100);

    // Dragged onto the right bar: still held, clamped to the screen.
    platform::PushMouseMotionEvent(790, 120);
    const InputState& dragged = Frame();
    EXPECT_EQ(dragged.mouseLeftHeld, 1);
    EXPECT_EQ(dragged.mouseX, 640);
    EXPECT_EQ(dragged.mouseDx, 540);
    EXPECT_EQ(dragged.mouseDy, 20);

    Frame(); // the window has now been active for two samples
    platform::PushMouseWheelEvent(-2);
    EXPECT_EQ(Frame().mouseWheel, -2);
}

TEST_F(InputEventsTest, AGameControllerPressesButtonsAndSteers) {
    auto pad = platform::VirtualPad::Attach(true);
    ASSERT_TRUE(pad);
    Frame(); // plugged in idle
    pad->SetButton(platform::VirtualPad::A, true);
    pad->SetAxis(platform::VirtualPad::LeftY, -32767);
    const InputState& pressed = Frame();
    EXPECT_EQ(pressed.decideNew, 1);
    EXPECT_EQ(pressed.up, 1);
    EXPECT_EQ(pressed.leftStickY, -1000);

    pad->SetButton(platform::VirtualPad::A, false);
    pad->SetAxis(platform::VirtualPad::LeftY, 0);
    pad->SetButton(platform::VirtualPad::B, true);
    pad->SetButton(platform::VirtualPad::DpadRight, true);
    pad->SetAxis(platform::VirtualPad::LeftTrigger, 32767);
    const InputState& other = Frame();
    EXPECT_EQ(other.decideHeld, 0);
    EXPECT_EQ(other.cancelNew, 1);
    EXPECT_EQ(other.up, 0);
    EXPECT_EQ(other.right, 1); // the pad's cross is its hat
    EXPECT_EQ(other.hatRawAngle, 9000);
    EXPECT_EQ(other.fourthNew, 1);
    EXPECT_EQ(other.leftTrigger, 1000);
    EXPECT_EQ(other.rightTrigger, 0);
}

} // namespace
