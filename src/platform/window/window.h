#pragma once
// The main window and its OpenGL 3.3 core context. Without a desktop, SDL's "offscreen" video
// driver (SDL_VIDEODRIVER=offscreen) gives the same window with nothing shown.

#include "platform/image/rgba_image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct WindowSettings {
    std::string title; // UTF-8
    // Size of the client area in pixels while windowed.
    int width = 640;
    int height = 480;
    // False opens it full screen on its display (the desktop's size; the game screen is
    // letterboxed into it).
    bool windowed = true;
    bool resizable = false;
    // The display it opens on, centred; out of range means the primary display.
    int display = 0;
    // Draws with Mesa's software renderer (llvmpipe) whatever GPU driver the system has. The
    // driver is chosen once per process, so only the first window's choice counts.
    bool softwareRendering = false;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// A rectangle in desktop coordinates, right and bottom not included.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Whether the application keeps running while its window is inactive; on until set. Off, the
// window's message processing holds the game while the window has lost the focus.
void SetRunWhileInactive(bool run);
bool RunsWhileInactive();

class Window {
public:
    // Opens the window with its context made current. Null when it cannot be opened; error then
    // says why, and the log receives the same line.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetWindowTitle(const std::string& title);
    std::string WindowTitle() const;

    // Switches between windowed and full screen; false when the switch failed.
    bool ChangeWindowMode(bool windowed);
    bool IsWindowed() const;

    // The client area while windowed.
    void SetWindowSize(int width, int height);
    // The pixels of the back buffer that presenting fills.
    PixelSize DrawableSize() const;
    // The client area's size and its top-left corner, in desktop coordinates.
    PixelSize ClientSize() const;
    PixelPoint ClientOrigin() const;
    // Moves the window so that its client area starts at the point (desktop coordinates).
    void MoveClientOrigin(PixelPoint origin);
    // The width of the frame left of the client area and the height of the caption and frame
    // above it; 0 without a frame or where the desktop does not tell.
    PixelPoint FrameOffset() const;

    // Maximising fills the display's usable area; restoring gives back the size before it.
    void Maximize();
    void Restore();
    bool IsMaximized() const;
    // A window without a border has neither frame nor caption.
    void SetBordered(bool bordered);
    bool IsBordered() const;

    // Confines the mouse cursor to the rectangle (desktop coordinates, cut to the client area)
    // while the window has the input; no rectangle releases it.
    void ClipCursor(std::optional<ScreenRect> rect);
    // The rectangle last set, or none.
    std::optional<ScreenRect> CursorClip() const;

    // Handles every pending window and system event. Returns true when the application is to
    // quit: the window was asked to close (its close button, the session ending, a termination
    // signal), or its lost OpenGL context could not be made again. Once set, that stays set.
    // First of all, a context that a GPU reset lost is replaced by a new one, current, and the
    // restore handler makes its objects again, before anything draws. While the application is not
    // to run while inactive and the window has lost the focus, it waits until the focus comes back
    // or the window is to close.
    bool ProcessWindowMessages();
    bool IsWindowClosing() const;
    // Queues a close request as the window's close button would, for tests and scripted runs.
    void PostCloseRequest();
    // Queues the window's loss or return of the focus as the desktop would; for tests, and safe
    // from any thread.
    void PostFocusChange(bool gained);

    // Raises the window and gives it the keyboard focus, where the desktop allows.
    void TakeFocus();

    // Whether the context is robust: only then can a GPU reset be noticed. Where the driver gives
    // no robust context, a reset goes unnoticed, as before.
    bool HasRobustContext() const;
    // Called after a lost context was replaced, with the new one current: whoever made GL objects
    // makes them again, and answers false when it cannot. One handler, which replaces the one
    // before; removing takes it away only while it is still the owner's.
    void SetContextRestoreHandler(const void* owner, std::function<bool()> handler);
    void RemoveContextRestoreHandler(const void* owner);
    // For tests, since software drivers never reset: the context goes, with every object in it,
    // for an empty one, and the next ProcessWindowMessages finds it lost.
    void SimulateContextLoss();

    // Shows the back buffer; its contents are undefined afterwards.
    void SwapBuffers();
    // The back buffer as drawn so far, for tests and screen captures.
    RgbaImage ReadBackBuffer() const;
    // The OpenGL driver's own name for the renderer it draws with (GL_RENDERER).
    std::string GlRendererName() const;

private:
    struct Native;
    bool ContextLost() const;
    // A new context for the lost one, and the restore handler; false when either fails.
    bool RestoreContext();
    explicit Window(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

} // namespace platform
