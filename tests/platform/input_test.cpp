#include "platform/input/input.h"
#include "platform/input/input_injection.h"
#include "platform/os/timers.h"
#include "platform/window/window.h"
#include "video_environment.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// USB HID keyboard usages (SDL's scancodes) against the scan codes game data stores.
TEST(KeyboardScancodesTest, MapsKeyboardPositionsToStoredKeyCodes) {
    struct Case {
        int usage;
        int keyCode;
    };
    const Case cases[] = {
        {0x29, 1},   // Escape
        {0x1E, 2},   // 1
        {0x27, 11},  // 0
        {0x2A, 14},  // Backspace
        {0x14, 16},  // Q
        {0x28, 28},  // Enter
        {0xE0, 29},  // left Ctrl
        {0x04, 30},  // A
        {0xE1, 42},  // left Shift
        {0x31, 43},  // backslash
        {0x32, 43},  // ISO hash, same position
        {0x1D, 44},  // Z
        {0x06, 46},  // C
        {0xE5, 54},  // right Shift
        {0x55, 55},  // numpad *
        {0xE2, 56},  // left Alt
        {0x2C, 57},  // Space
        {0x39, 58},  // Caps Lock
        {0x3A, 59},  // F1
        {0x43, 68},  // F10
        {0x47, 70},  // Scroll Lock
        {0x60, 72},  // numpad 8
        {0x5C, 75},  // numpad 4
        {0x62, 82},  // numpad 0
        {0x64, 86},  // ISO backslash
        {0x44, 87},  // F11
        {0x45, 88},  // F12
        {0x88, 112}, // katakana/hiragana
        {0x89, 125}, // yen
        {0x58, 156}, // numpad Enter
        {0xE4, 157}, // right Ctrl
        {0x54, 181}, // numpad /
        {0x46, 183}, // Print Screen
        {0xE6, 184}, // right Alt
        {0x48, 197}, // Pause
        {0x4A, 199}, // Home
        {0x52, 200}, // Up
        {0x4B, 201}, // Page Up
        {0x50, 203}, // Left
        {0x4F, 205}, // Right
        {0x4D, 207}, // End
        {0x51, 208}, // Down
        {0x4E, 209}, // Page Down
        {0x49, 210}, // Insert
        {0x4C, 211}, // Delete
        {0xE3, 219}, // left GUI (Windows)
        {0xE7, 220}, // right GUI
        {0x65, 221}, // application (menu)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::KeyCodeFromScancode(c.usage), c.keyCode) << "usage " << c.usage;
    }
    // Keys without a stored code, and numbers that are no scancodes.
    for (int usage : {0, 0x6B /* F16 */, 0x75 /* Help */, -1, 512, 100000}) {
        EXPECT_EQ(platform::KeyCodeFromScancode(usage), 0) << usage;
    }
}

TEST(KeyboardScancodesTest, EveryStoredKeyCodeLeadsBackToItsKey) {
    int mapped = 0;
    for (int code = 0; code < platform::KeyCodeCount; ++code) {
        const int scancode = platform::ScancodeFromKeyCode(code);
        if (scancode != 0) {
            ++mapped;
            EXPECT_EQ(platform::KeyCodeFromScancode(scancode), code) << code;
        }
    }
    EXPECT_EQ(platform::ScancodeFromKeyCode(28), 0x28);
    EXPECT_EQ(platform::ScancodeFromKeyCode(43), 0x31);
    EXPECT_EQ(platform::ScancodeFromKeyCode(0), 0);
    EXPECT_EQ(platform::ScancodeFromKeyCode(256), 0);
    // Every key of a full-size keyboard and the Japanese and media keys.
    EXPECT_GE(mapped, 130);
}

// A point, the window's size in points and in pixels, the game screen's size, and where the
// point lands.
struct LetterboxCase {
    int x, y;
    int windowWidth, windowHeight, drawableWidth, drawableHeight;
    int screenWidth, screenHeight;
    platform::ScreenPoint expected;
};

TEST(WindowPointToScreenTest, MapsThroughTheLetterbox) {
    const LetterboxCase cases[] = {
        // The same size: unchanged.
        {17, 23, 640, 480, 640, 480, 640, 480, {17, 23}},
        // Twice the size: halved.
        {1279, 959, 1280, 960, 1280, 960, 640, 480, {639, 479}},
        // Bars of 80 pixels left and right.
        {80, 0, 800, 480, 800, 480, 640, 480, {0, 0}},
        {79, 10, 800, 480, 800, 480, 640, 480, {-1, 10}},
        {720, 479, 800, 480, 800, 480, 640, 480, {640, 479}},
        {0, 0, 800, 480, 800, 480, 640, 480, {-80, 0}},
        // Bars above and below: a 640 x 480 screen in 640 x 600.
        {10, 59, 640, 600, 640, 600, 640, 480, {10, -1}},
        {10, 60, 640, 600, 640, 600, 640, 480, {10, 0}},
        // A high-density display: window points are half the drawable's pixels.
        {320, 240, 640, 480, 1280, 960, 640, 480, {320, 240}},
        {100, 50, 400, 300, 800, 600, 320, 240, {80, 40}},
        // No usable size: the point as it is.
        {5, 6, 0, 0, 0, 0, 640, 480, {5, 6}},
    };
    for (const LetterboxCase& c : cases) {
        EXPECT_EQ(platform::WindowPointToScreen(c.x, c.y, c.windowWidth, c.windowHeight,
                                                c.drawableWidth, c.drawableHeight, c.screenWidth,
                                                c.screenHeight),
                  c.expected)
            << c.x << "," << c.y << " in " << c.windowWidth << "x" << c.windowHeight;
    }
}

// A game-screen pixel goes to the window point on its centre, which maps back to the pixel.
TEST(ScreenPointToWindowTest, LandsOnThePixelsCentreThroughTheLetterbox) {
    const LetterboxCase cases[] = {
        {17, 23, 640, 480, 640, 480, 640, 480, {17, 23}},
        {639, 479, 1280, 960, 1280, 960, 640, 480, {1279, 959}},
        // Bars of 80 pixels left and right; bars of 60 above and below.
        {0, 0, 800, 480, 800, 480, 640, 480, {80, 0}},
        {639, 479, 800, 480, 800, 480, 640, 480, {719, 479}},
        {10, 0, 640, 600, 640, 600, 640, 480, {10, 60}},
        // A high-density display.
        {80, 40, 400, 300, 800, 600, 320, 240, {100, 50}},
        {5, 6, 0, 0, 0, 0, 640, 480, {5, 6}},
    };
    for (const LetterboxCase& c : cases) {
        const platform::ScreenPoint window =
            platform::ScreenPointToWindow(c.x, c.y, c.windowWidth, c.windowHeight, c.drawableWidth,
                                          c.drawableHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(window, c.expected) << c.x << "," << c.y << " in " << c.windowWidth;
        EXPECT_EQ(platform::WindowPointToScreen(window.x, window.y, c.windowWidth, c.windowHeight,
                                                c.drawableWidth, c.drawableHeight, c.screenWidth,
                                                c.screenHeight),
                  (platform::ScreenPoint{c.x, c.y}));
    }
}

// A game may place the mouse anywhere: a point whose window or screen place passes the int range
// stays at the nearest int.
TEST(ScreenPointToWindowTest, PointsFarOffTheScreenStayAtTheNearestInt) {
    EXPECT_EQ(platform::ScreenPointToWindow(INT_MAX, INT_MIN, 1280, 960, 1280, 960, 640, 480),
              (platform::ScreenPoint{INT_MAX, INT_MIN}));
    EXPECT_EQ(platform::WindowPointToScreen(INT_MAX, INT_MIN, 640, 480, 640, 480, 1280, 960),
              (platform::ScreenPoint{INT_MAX, INT_MIN}));
}

// The SDL devices, driven by events pushed into SDL and by virtual pads.
class SystemInputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChooseOffscreenVideoDriverForTests();
        std::string error;
        window = platform::Window::Open({.title = "input", .width = 640, .height = 480}, error);
        ASSERT_TRUE(window) << error;
        // Under X the window's own first events (mapping, focus, the pointer entering) come late;
        // they must not overtake the pushed ones.
        for (int i = 0; i < 20; ++i) {
            window->ProcessWindowMessages();
            platform::WaitMilliseconds(5);
        }
        ASSERT_TRUE(platform::PushWindowFocusEvent(true));
        Pump();
    }
    void TearDown() override {
        // The device lives for the process: leave nothing pressed behind.
        device().ReadKeyboard(keys);
        for (int code = 0; code < platform::KeyCodeCount; ++code) {
            if (keys[static_cast<size_t>(code)] != 0) {
                platform::PushKeyEvent(code, false);
            }
        }
        for (uint32_t button :
             {platform::MouseButtonLeft, platform::MouseButtonRight, platform::MouseButtonMiddle}) {
            platform::PushMouseButtonEvent(button, false, 0, 0);
        }
        device().TakeWheelRotation();
        Pump();
    }

    static platform::InputDevice& device() { return platform::SystemInputDevice(); }
    void Pump() {
        if (window) {
            window->ProcessWindowMessages();
        }
    }

    std::unique_ptr<platform::Window> window;
    platform::KeyTable keys{};
};

TEST_F(SystemInputDeviceTest, KeysFollowPushedEvents) {
    ASSERT_TRUE(platform::PushKeyEvent(28, true));
    ASSERT_TRUE(platform::PushKeyEvent(200, true));
    Pump();
    device().ReadKeyboard(keys);
    EXPECT_EQ(keys[28], 1);
    EXPECT_EQ(keys[200], 1);
    EXPECT_EQ(keys[57], 0);

    platform::PushKeyEvent(28, false);
    Pump();
    device().ReadKeyboard(keys);
    EXPECT_EQ(keys[28], 0);
    EXPECT_EQ(keys[200], 1);
    EXPECT_FALSE(platform::PushKeyEvent(84, true)); // no key gives 84
}

// A 320 x 240 screen in the 640 x 480 window: the cursor lands where the next reading finds it.
TEST_F(SystemInputDeviceTest, TheCursorMovesToAGameScreenPoint) {
    device().SetMousePosition(50, 30, 320, 240);
    // The X server reports the move back as an event, which comes late on a busy machine.
    platform::MouseReading reading = device().ReadMouse(320, 240);
    for (int i = 0; i < 200 && (reading.x != 50 || reading.y != 30); ++i) {
        platform::WaitMilliseconds(5);
        Pump();
        reading = device().ReadMouse(320, 240);
    }
    EXPECT_EQ(reading.x, 50);
    EXPECT_EQ(reading.y, 30);
    EXPECT_EQ(device().ReadMouse(640, 480).x, 101) << "the centre of the pixel";
}

TEST_F(SystemInputDeviceTest, FocusFollowsWindowEventsAndKeysStayReadable) {
    EXPECT_TRUE(device().IsWindowActive());
    platform::PushWindowFocusEvent(false);
    platform::PushKeyEvent(219, true);
    Pump();
    EXPECT_FALSE(device().IsWindowActive());
    device().ReadKeyboard(keys);
    EXPECT_EQ(keys[219], 1);
    platform::PushWindowFocusEvent(true);
    Pump();
    EXPECT_TRUE(device().IsWindowActive());
}

TEST_F(SystemInputDeviceTest, MouseInGameScreenPixelsWithButtonsAndWheel) {
    platform::PushMouseMotionEvent(101, 61);
    Pump();
    // A 320 x 240 screen letterboxed into the 640 x 480 window: every screen pixel is two.
    platform::MouseReading reading = device().ReadMouse(320, 240);
    EXPECT_EQ(reading.x, 50);
    EXPECT_EQ(reading.y, 30);
    EXPECT_EQ(reading.buttons, 0u);
    // A wider screen leaves bars above and below: 640 x 360 in 640 x 480.
    reading = device().ReadMouse(640, 360);
    EXPECT_EQ(reading.x, 101);
    EXPECT_EQ(reading.y, 1);

    platform::PushMouseButtonEvent(platform::MouseButtonLeft, true, 10, 20);
    platform::PushMouseButtonEvent(platform::MouseButtonMiddle, true, 10, 20);
    Pump();
    reading = device().ReadMouse(640, 480);
    EXPECT_EQ(reading.buttons, platform::MouseButtonLeft | platform::MouseButtonMiddle);
    EXPECT_EQ(reading.x, 10);
    EXPECT_EQ(reading.y, 20);
    platform::PushMouseButtonEvent(platform::MouseButtonLeft, false, 10, 20);
    Pump();
    EXPECT_EQ(device().ReadMouse(640, 480).buttons, platform::MouseButtonMiddle);

    platform::PushMouseWheelEvent(2);
    platform::PushMouseWheelEvent(-3);
    platform::PushMouseWheelEvent(4);
    Pump();
    EXPECT_EQ(device().TakeWheelRotation(), 3);
    EXPECT_EQ(device().TakeWheelRotation(), 0);
}

TEST_F(SystemInputDeviceTest, TheCursorCanBeHiddenAndShown) {
    device().ShowCursor(false);
    EXPECT_FALSE(device().IsCursorShown());
    device().ShowCursor(true);
    EXPECT_TRUE(device().IsCursorShown());
}

TEST_F(SystemInputDeviceTest, AGameControllerFillsBothPadRecords) {
    auto pad = platform::VirtualPad::Attach(true);
    ASSERT_TRUE(pad);
    device().SetPadDeadZone(0.15);
    // Plugged in idle: SDL takes the first trigger values it sees as the resting ones.
    EXPECT_EQ(device().ReadPad().bits, 0u);
    pad->SetButton(platform::VirtualPad::A, true);
    pad->SetButton(platform::VirtualPad::Y, true);
    pad->SetButton(platform::VirtualPad::Start, true);
    pad->SetButton(platform::VirtualPad::DpadRight, true);
    pad->SetButton(platform::VirtualPad::DpadUp, true);
    pad->SetAxis(platform::VirtualPad::LeftX, -32767);
    pad->SetAxis(platform::VirtualPad::LeftY, 3000); // inside the dead zone
    pad->SetAxis(platform::VirtualPad::RightY, 16384);
    pad->SetAxis(platform::VirtualPad::LeftTrigger, 32767);
    platform::PadReading reading = device().ReadPad();

    EXPECT_TRUE(reading.xStateRead);
    // Button 1 (A), button 4 (Y), button 8 (Start); left from the stick, up and right from the pad.
    EXPECT_EQ(reading.bits, 0x10u | 0x80u | 0x800u | platform::PadBitLeft | platform::PadBitUp |
                                platform::PadBitRight);
    EXPECT_EQ(reading.direct.X, -1000);
    EXPECT_EQ(reading.direct.Y, 0);
    EXPECT_EQ(reading.direct.Ry, 500);
    EXPECT_EQ(reading.direct.Z, 1000);
    EXPECT_EQ(reading.direct.POV[0], 4500);
    EXPECT_EQ(reading.direct.POV[1], -1);
    EXPECT_EQ(reading.direct.Buttons[0], 1);
    EXPECT_EQ(reading.direct.Buttons[1], 0);
    EXPECT_EQ(reading.x.Buttons[platform::XPadA], 1);
    EXPECT_EQ(reading.x.Buttons[platform::XPadY], 1);
    EXPECT_EQ(reading.x.Buttons[platform::XPadStart], 1);
    EXPECT_EQ(reading.x.Buttons[platform::XPadUp], 1);
    EXPECT_EQ(reading.x.Buttons[platform::XPadB], 0);
    EXPECT_EQ(reading.x.LeftTrigger, 255);
    EXPECT_EQ(reading.x.RightTrigger, 0);
    EXPECT_EQ(reading.x.ThumbLX, -32767);
    EXPECT_EQ(reading.x.ThumbLY, -3000); // upward positive
    EXPECT_EQ(reading.x.ThumbRY, -16384);

    pad->SetButton(platform::VirtualPad::A, false);
    reading = device().ReadPad();
    EXPECT_EQ(reading.bits & 0x10u, 0u);

    pad.reset();
    reading = device().ReadPad();
    EXPECT_FALSE(reading.xStateRead);
    EXPECT_EQ(reading.bits, 0u);
    EXPECT_EQ(reading.direct.POV[0], -1);
}

TEST_F(SystemInputDeviceTest, APlainJoystickFillsTheDirectRecordOnly) {
    auto pad = platform::VirtualPad::Attach(false);
    ASSERT_TRUE(pad);
    device().SetPadDeadZone(0.15);
    pad->SetAxis(0, 32767);  // X
    pad->SetAxis(1, -32767); // Y
    pad->SetAxis(2, 100);    // Z, inside the dead zone
    pad->SetAxis(5, -16384); // Rz
    pad->SetAxis(6, 32767);  // first slider
    pad->SetHat(0, 18000);
    pad->SetButton(1, true);
    pad->SetButton(10, true);
    const platform::PadReading reading = device().ReadPad();
    EXPECT_FALSE(reading.xStateRead);
    EXPECT_EQ(reading.direct.X, 1000);
    EXPECT_EQ(reading.direct.Y, -1000);
    EXPECT_EQ(reading.direct.Z, 0);
    EXPECT_EQ(reading.direct.Rz, -500);
    EXPECT_EQ(reading.direct.Slider[0], 1000);
    EXPECT_EQ(reading.direct.POV[0], 18000);
    EXPECT_EQ(reading.direct.Buttons[1], 1);
    EXPECT_EQ(reading.bits,
              0x20u | 0x4000u | platform::PadBitRight | platform::PadBitUp | platform::PadBitDown);
    EXPECT_EQ(reading.type, platform::PadTypeOther);
}

} // namespace
