#pragma once
// The scripted input device with a step that the test runs at each input sample, so that waits
// that poll input themselves see the player act.

#include "platform/input/scripted_input_device.h"

#include <functional>

// The step runs once per sample, when the sampler takes the wheel.
class SteppedDevice final : public platform::InputDevice {
public:
    platform::ScriptedInputDevice keys;
    std::function<void(int sample)> afterSample;
    int samples = 0;

    bool IsWindowActive() override { return keys.IsWindowActive(); }
    void SetPadDeadZone(double share) override { keys.SetPadDeadZone(share); }
    platform::PadReading ReadPad() override { return keys.ReadPad(); }
    void ReadKeyboard(platform::KeyTable& table) override { keys.ReadKeyboard(table); }
    platform::MouseReading ReadMouse(int w, int h) override { return keys.ReadMouse(w, h); }
    int TakeWheelRotation() override {
        ++samples;
        if (afterSample) {
            afterSample(samples);
        }
        return keys.TakeWheelRotation();
    }
    bool IsCursorShown() override { return keys.IsCursorShown(); }
    void ShowCursor(bool shown) override { keys.ShowCursor(shown); }
    void SetMousePosition(int x, int y, int w, int h) override {
        keys.SetMousePosition(x, y, w, h);
    }
    platform::PadIdentity DescribePad() override { return keys.DescribePad(); }
};
