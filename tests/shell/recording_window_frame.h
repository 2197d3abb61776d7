#pragma once
// A main window for tests of what the function keys and the window values ask of it.

#include "shell/window_frame.h"

#include <sstream>
#include <string>

// Writes down what is asked of the window and behaves as a window of that scale would.
class RecordingWindowFrame final : public WindowFrame {
public:
    double scale = 1.0;
    bool maximized = false;
    platform::PixelPoint position{100, 100};
    platform::PixelSize area{1920, 1017};
    std::ostringstream calls;

    double Scale() override { return scale; }
    void SetScale(double s) override {
        scale = s;
        calls << "scale " << s << "; ";
    }
    void SetFrameStyle(int style) override { calls << "style " << style << "; "; }
    void Maximize() override {
        maximized = true;
        calls << "maximize; ";
    }
    void Restore() override {
        maximized = false;
        calls << "restore; ";
    }
    bool IsMaximized() override { return maximized; }
    platform::PixelPoint Position() override { return position; }
    void SetPosition(platform::PixelPoint p) override {
        position = p;
        calls << "move " << p.x << "," << p.y << "; ";
    }
    platform::PixelSize FullScreenArea() override { return area; }
    void EnterWindowMode() override { calls << "window mode; "; }
    void EnterFullScreenMode() override { calls << "full screen; "; }

    std::string TakeCalls() {
        std::string text = calls.str();
        calls.str("");
        return text;
    }
};
