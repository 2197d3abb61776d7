#pragma once
// The main window's frame as the function keys change it: its size as a multiple of the game
// screen, its border, maximising and its place on the desktop. Tests install a frame of their own
// to see what is asked of the window.

#include "platform/window/window.h"

// The frame styles the keys ask for.
constexpr int FrameStyleBorderless = 2;
constexpr int FrameStyleCaption = 7;

class WindowFrame {
public:
    virtual ~WindowFrame() = default;
    // How many times larger than the game screen the client area was last asked to be.
    virtual double Scale() = 0;
    // Sizes the client area to the game screen times the scale.
    virtual void SetScale(double scale) = 0;
    virtual void SetFrameStyle(int style) = 0;
    virtual void Maximize() = 0;
    virtual void Restore() = 0;
    virtual bool IsMaximized() = 0;
    // The window's outer top-left corner on the desktop.
    virtual platform::PixelPoint Position() = 0;
    virtual void SetPosition(platform::PixelPoint position) = 0;
    // What a full-screen window may fill on the primary display.
    virtual platform::PixelSize FullScreenArea() = 0;
    // Leaves the full-screen mode for a window.
    virtual void EnterWindowMode() = 0;
    // Leaves the window for the full-screen mode.
    virtual void EnterFullScreenMode() = 0;
};

// ctx().windowFrame when a test installed one, else the frame of the main window (which does
// nothing while no window is open).
WindowFrame& CurrentWindowFrame();

// Frame style 7 and the scale, each set twice, the scale first with `nudge` more: the kit applies
// a scale only when it changes, so the hair more makes it apply the same scale again.
void ApplyFramedScale(WindowFrame& frame, double scale, double nudge);

// Moves the window down to the desktop's top edge when its top lies above it.
void MoveTopIntoView(WindowFrame& frame);
