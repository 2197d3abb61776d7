#pragma once
// A small modeless tool window beside the game window: a read-only text view with both scroll
// bars, a hint line below it and one push button. It is drawn in software onto the window's own
// surface, with a FreeType face of its own, so it needs nothing of the game's OpenGL context.
// Main thread only. The main window's message processing hands it its events (SetModelessDialog).

#include "platform/image/rgba_image.h"
#include "platform/window/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace platform {

// A rectangle in the window's client area, right and bottom not included.
struct ClientRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const ClientRect&) const = default;
};

// Where the parts stand, in client pixels. The sizes are given in dialog units, which a dialog
// font of 6 x 13 pixels turns into pixels (x × 6 ÷ 4 and y × 13 ÷ 8, rounded).
struct LogWindowLayout {
    PixelSize client;
    // The text view with its frame, its text area and its two scroll bars.
    ClientRect view;
    ClientRect text;
    ClientRect verticalBar;
    ClientRect horizontalBar;
    ClientRect hint;
    ClientRect button;
};
LogWindowLayout LayOutLogWindow();

// The height of a text line and the width the horizontal scroll position counts a character as.
inline constexpr int LogWindowLineHeight = 13;
inline constexpr int LogWindowCharacterWidth = 6;

struct LogWindowSettings {
    // UTF-8.
    std::string title;
    std::string hint;
    std::string buttonLabel;
};

class LogWindow {
public:
    // Opens the window, not yet shown. Null when the window system refuses; error then says why.
    static std::unique_ptr<LogWindow> Open(const LogWindowSettings& settings, std::string& error);
    ~LogWindow();
    LogWindow(const LogWindow&) = delete;
    LogWindow& operator=(const LogWindow&) = delete;

    // Places the window's frame (caption included) with its top-left corner at the point, in
    // desktop coordinates, and shows it.
    void ShowAt(PixelPoint frameTopLeft);
    // The top-left corner of the frame, in desktop coordinates.
    PixelPoint FramePosition() const;

    // Replaces the text (UTF-8; lines end with "\n", a "\r" before it is dropped, other control
    // characters are not shown) and scrolls back to its top-left corner, as an edit box does.
    void SetText(std::string_view utf8);
    const std::vector<std::string>& Lines() const { return lines_; }
    // The horizontal scroll position in pixels.
    int HorizontalScroll() const { return scrollX_; }
    // Scrolls by whole characters and lines; the positions stop at the text's ends.
    void ScrollBy(int characters, int lines);
    int FirstVisibleLine() const { return firstLine_; }
    int VisibleLineCount() const;

    // Draws every part and shows the result.
    void Redraw();
    // What the window shows, as last drawn.
    const RgbaImage& Pixels() const { return pixels_; }

    // Queues a click of the left button at a client point, or the close box, as the desktop
    // would; for tests.
    void PostClick(PixelPoint client);
    void PostCloseRequest();

    // Inside the platform layer: the window's events, its identity and its pending requests.
    struct Native;
    void HandleEvent(const SDL_Event& event);
    uint32_t WindowId() const;
    Native& Natives() { return *native_; }

private:
    explicit LogWindow(std::unique_ptr<Native> native);
    int TextWidth(std::string_view utf8);
    void DrawText(int x, int baseline, std::string_view utf8, const ClientRect& clip);
    void PressAt(int x, int y);
    // Copies the drawn pixels onto the window.
    void Present();

    std::unique_ptr<Native> native_;
    LogWindowLayout layout_;
    std::string hint_;
    std::string buttonLabel_;
    std::vector<std::string> lines_;
    int widestLine_ = 0;
    int scrollX_ = 0;
    int firstLine_ = 0;
    RgbaImage pixels_;
};

// What the main window's message processing does for the dialog after its events were handled:
// the close box and the button. Either may destroy the dialog.
struct ModelessDialogHandlers {
    std::function<void()> close;
    std::function<void()> button;
};
// Registers the dialog whose events the main window's message processing hands over; null
// unregisters. Destroying the dialog unregisters it too.
void SetModelessDialog(LogWindow* dialog, ModelessDialogHandlers handlers);

} // namespace platform
