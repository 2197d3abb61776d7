#include "platform/window/window.h"

#include "platform/os/close_request.h"
#include "platform/gl/gl_read_pixels.h"
#include "platform/os/log.h"
#include "platform/window/modeless_dialog.h"
#include "platform/os/sdl_video.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>
#include <functional>
#include <string>
#include <utility>

namespace platform {

// How a reset of the context is asked about: not at all (it was not made robust), or by the
// query of OpenGL 4.5 and KHR_robustness, or by that of ARB_robustness.
enum class ResetQuery {
    None,
    Core,
    Arb,
};

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Restored on leaving full screen: without a window manager nothing else restores it.
    int windowedWidth = 0;
    int windowedHeight = 0;
    bool closing = false;
    // The window lost the keyboard focus and has not got it back. A window that never had the
    // focus (no desktop, no window manager) counts as active.
    bool focusLost = false;
    std::optional<ScreenRect> cursorClip;
    // Not None when the context was made robust: a GPU reset loses it, and the driver says so.
    ResetQuery resetQuery = ResetQuery::None;
    // Set by SimulateContextLoss until the next check finds it.
    bool lossSimulated = false;
    std::function<bool()> contextRestored;
    const void* contextRestoredOwner = nullptr;

    void HandleWindowEvent(const SDL_WindowEvent& event) {
        if (event.event == SDL_WINDOWEVENT_CLOSE) {
            closing = true;
        } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focusLost = true;
        } else if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focusLost = false;
        } else if (event.event == SDL_WINDOWEVENT_RESIZED &&
                   (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
            // The player resized the window: that size comes back after full screen.
            windowedWidth = event.data1;
            windowedHeight = event.data2;
        }
    }

    void HandleEvent(const SDL_Event& event) {
        if (DispatchToModelessDialog(event)) {
            return;
        }
        if (event.type == SDL_QUIT) {
            closing = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.windowID == SDL_GetWindowID(window)) {
            HandleWindowEvent(event.window);
        }
    }

    ~Native() {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
};

namespace {

bool runWhileInactive = true;

// Robust asks for a context that a GPU reset loses as a whole and that tells of it, and whose
// reads outside a buffer do no harm; isolation asks that another program's reset leaves it alone.
void RequestCoreContext(bool robust, bool isolated) {
    SDL_GL_ResetAttributes();
    if (robust) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                            SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG |
                                (isolated ? SDL_GL_CONTEXT_RESET_ISOLATION_FLAG : 0));
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Every draw goes into the game screen's own framebuffer; the window needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

Uint32 WindowFlags(const WindowSettings& settings) {
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (!settings.windowed) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    return flags;
}

// A software rasteriser runs on the CPU and is never reset.
bool RendersInSoftware() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name != nullptr ? name : "";
    return renderer.find("llvmpipe") != std::string::npos ||
           renderer.find("softpipe") != std::string::npos;
}

// A robust context where the driver gives one that reports a reset, else a plain one, current;
// null when there is none at all. The software drivers keep the plain one they always had without
// the cost of trying another. The attributes are asked for anew each time: another window may
// have changed them since.
SDL_GLContext CreateContext(SDL_Window* window, ResetQuery& resetQuery) {
    resetQuery = ResetQuery::None;
    RequestCoreContext(false, false);
    SDL_GLContext plain = SDL_GL_CreateContext(window);
    if (plain == nullptr || RendersInSoftware()) {
        return plain;
    }
    for (const bool isolated : {true, false}) {
        RequestCoreContext(true, isolated);
        SDL_GLContext candidate = SDL_GL_CreateContext(window);
        if (candidate == nullptr) {
            continue;
        }
        GLint strategy = 0;
        glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
        if (strategy == GL_LOSE_CONTEXT_ON_RESET) {
            resetQuery = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness")
                             ? ResetQuery::Core
                         : epoxy_has_gl_extension("GL_ARB_robustness") ? ResetQuery::Arb
                                                                       : ResetQuery::None;
        }
        if (resetQuery != ResetQuery::None) {
            SDL_GL_DeleteContext(plain);
            return candidate;
        }
        SDL_GL_DeleteContext(candidate);
        break;
    }
    RequestCoreContext(false, false);
    SDL_GL_MakeCurrent(window, plain);
    return plain;
}

int ChosenDisplay(int display) {
    return display >= 0 && display < SDL_GetNumVideoDisplays() ? display : 0;
}

// SDL unloads the OpenGL library with the last window that used it; keeping it loaded spares
// reloading the driver for every window, and the driver's memory stays its own until exit.
bool KeepOpenGlLoaded() {
    static bool loaded = false;
    if (!loaded) {
        loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    }
    return loaded;
}

// Mesa reads these when its driver first loads: software rendering, and llvmpipe of its software
// renderers. The player asked for it, so it overrides what the environment chose.
void ChooseSoftwareRenderer() {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
}

bool Fail(const std::string& what, std::string& error) {
    error = what + ": " + SDL_GetError();
    LogWrite("Window: " + error + "\n");
    return false;
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    auto native = std::make_unique<Native>();
    if (settings.softwareRendering) {
        ChooseSoftwareRenderer();
    }
    if (!EnsureVideoSubsystem()) {
        Fail("SDL video could not be initialised", error);
        return nullptr;
    }
    if (!KeepOpenGlLoaded()) {
        Fail("the OpenGL library could not be loaded", error);
        return nullptr;
    }

    RequestCoreContext(false, false);
    const int display = ChosenDisplay(settings.display);
    native->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(display), std::max(settings.width, 1),
                         std::max(settings.height, 1), WindowFlags(settings));
    if (native->window == nullptr) {
        Fail("the window could not be created", error);
        return nullptr;
    }
    native->context = CreateContext(native->window, native->resetQuery);
    if (native->context == nullptr) {
        Fail("no OpenGL 3.3 core context", error);
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available";
        LogWrite("Window: " + error + "\n");
        return nullptr;
    }
    native->windowedWidth = std::max(settings.width, 1);
    native->windowedHeight = std::max(settings.height, 1);
    // Frame pacing is the game loop's job; presenting must not wait for the display as well.
    SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<Window>(new Window(std::move(native)));
}

Window::Window(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Window::~Window() = default;

void Window::SetWindowTitle(const std::string& title) {
    SDL_SetWindowTitle(native_->window, title.c_str());
}

std::string Window::WindowTitle() const {
    return SDL_GetWindowTitle(native_->window);
}

bool Window::ChangeWindowMode(bool windowed) {
    if (SDL_SetWindowFullscreen(native_->window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) !=
        0) {
        return false;
    }
    if (windowed) {
        SDL_SetWindowSize(native_->window, native_->windowedWidth, native_->windowedHeight);
    }
    return true;
}

bool Window::IsWindowed() const {
    return (SDL_GetWindowFlags(native_->window) & SDL_WINDOW_FULLSCREEN) == 0;
}

void Window::SetWindowSize(int width, int height) {
    native_->windowedWidth = std::max(width, 1);
    native_->windowedHeight = std::max(height, 1);
    SDL_SetWindowSize(native_->window, native_->windowedWidth, native_->windowedHeight);
}

PixelSize Window::DrawableSize() const {
    PixelSize size;
    SDL_GL_GetDrawableSize(native_->window, &size.width, &size.height);
    return size;
}

PixelSize Window::ClientSize() const {
    PixelSize size;
    SDL_GetWindowSize(native_->window, &size.width, &size.height);
    return size;
}

PixelPoint Window::ClientOrigin() const {
    PixelPoint origin;
    SDL_GetWindowPosition(native_->window, &origin.x, &origin.y);
    return origin;
}

void Window::MoveClientOrigin(PixelPoint origin) {
    SDL_SetWindowPosition(native_->window, origin.x, origin.y);
}

PixelPoint Window::FrameOffset() const {
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(native_->window, &top, &left, nullptr, nullptr) != 0) {
        return {};
    }
    return {left, top};
}

void Window::Maximize() {
    SDL_MaximizeWindow(native_->window);
}

void Window::Restore() {
    SDL_RestoreWindow(native_->window);
}

bool Window::IsMaximized() const {
    return (SDL_GetWindowFlags(native_->window) & SDL_WINDOW_MAXIMIZED) != 0;
}

void Window::SetBordered(bool bordered) {
    SDL_SetWindowBordered(native_->window, bordered ? SDL_TRUE : SDL_FALSE);
}

bool Window::IsBordered() const {
    return (SDL_GetWindowFlags(native_->window) & SDL_WINDOW_BORDERLESS) == 0;
}

void Window::ClipCursor(std::optional<ScreenRect> rect) {
    native_->cursorClip = rect;
    if (!rect) {
        SDL_SetWindowMouseRect(native_->window, nullptr);
        return;
    }
    // SDL takes the rectangle relative to the client area.
    const PixelPoint origin = ClientOrigin();
    const SDL_Rect relative{rect->left - origin.x, rect->top - origin.y, rect->right - rect->left,
                            rect->bottom - rect->top};
    SDL_SetWindowMouseRect(native_->window, &relative);
}

std::optional<ScreenRect> Window::CursorClip() const {
    return native_->cursorClip;
}

void SetRunWhileInactive(bool run) {
    runWhileInactive = run;
}

bool RunsWhileInactive() {
    return runWhileInactive;
}

bool Window::ProcessWindowMessages() {
    if (ContextLost() && !RestoreContext()) {
        native_->closing = true;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        native_->HandleEvent(event);
    }
    RunModelessDialogRequests();
    // Paused: the game goes on only when the window is active again or is to close. The wait
    // wakes now and then for a close request that comes by signal rather than by event.
    constexpr int kWakeMs = 100;
    while (native_->focusLost && !runWhileInactive && !IsWindowClosing()) {
        if (SDL_WaitEventTimeout(&event, kWakeMs) != 0) {
            native_->HandleEvent(event);
            // The debug window beside the game works while the game waits.
            RunModelessDialogRequests();
        }
    }
    return IsWindowClosing();
}

bool Window::IsWindowClosing() const {
    return native_->closing || IsCloseRequested();
}

void Window::PostCloseRequest() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(native_->window);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

void Window::PostFocusChange(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(native_->window);
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

void Window::TakeFocus() {
    SDL_RaiseWindow(native_->window);
}

bool Window::ContextLost() const {
    if (native_->lossSimulated) {
        return true;
    }
    // The one query a frame that noticing a reset costs, and only where a reset can be noticed.
    switch (native_->resetQuery) {
    case ResetQuery::Core:
        return glGetGraphicsResetStatus() != GL_NO_ERROR;
    case ResetQuery::Arb:
        return glGetGraphicsResetStatusARB() != GL_NO_ERROR;
    case ResetQuery::None:
        break;
    }
    return false;
}

bool Window::RestoreContext() {
    LogWrite("Window: the OpenGL context was lost; making it again\n");
    SDL_GL_DeleteContext(native_->context);
    native_->lossSimulated = false;
    native_->context = CreateContext(native_->window, native_->resetQuery);
    if (native_->context == nullptr) {
        std::string error;
        return Fail("no new OpenGL context", error);
    }
    SDL_GL_SetSwapInterval(0);
    return !native_->contextRestored || native_->contextRestored();
}

void Window::SetContextRestoreHandler(const void* owner, std::function<bool()> handler) {
    native_->contextRestoredOwner = owner;
    native_->contextRestored = std::move(handler);
}

void Window::RemoveContextRestoreHandler(const void* owner) {
    if (native_->contextRestoredOwner == owner) {
        native_->contextRestoredOwner = nullptr;
        native_->contextRestored = nullptr;
    }
}

bool Window::HasRobustContext() const {
    return native_->resetQuery != ResetQuery::None;
}

void Window::SimulateContextLoss() {
    // A context of its own replaces the window's, which goes with every object in it; the names
    // the owners hold now name nothing, as after a reset.
    SDL_GLContext empty = SDL_GL_CreateContext(native_->window);
    if (empty == nullptr) {
        return;
    }
    SDL_GL_DeleteContext(native_->context);
    native_->context = empty;
    native_->lossSimulated = true;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(native_->window);
}

RgbaImage Window::ReadBackBuffer() const {
    // The game screen's framebuffer may be bound; the cache that bound it must find it so again.
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Reads what draws went to: the back buffer, or the only buffer of a single-buffered surface.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    const PixelSize size = DrawableSize();
    RgbaImage image = ReadBoundFramebuffer(size.width, size.height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    return image;
}

std::string Window::GlRendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

} // namespace platform
