/*
 * Implements the debug log window, a small SDL window whose client area is painted in software
 * into an RGBA image and copied to the window surface. The layout is fixed in dialog units that
 * are converted to pixels. Text is split into lines and is measured and drawn with FreeType glyphs
 * cached per character. Presses and wheel events scroll the text or mark the button as pressed,
 * and close events mark a close request. One window at a time is registered as the modeless
 * dialog: events for its ID go to it, and RunModelessDialogRequests later turns the marked
 * requests into handler calls.
 */
#include "platform/window/log_window.h"

#include "platform/font/font_engine.h"
#include "platform/os/log.h"
#include "platform/os/utf8_walk.h"
#include "platform/window/modeless_dialog.h"

#include <SDL.h>
#include <algorithm>
#include <ft2build.h>
#include <unordered_map>
#include FT_FREETYPE_H

namespace platform {

namespace {

// Dialog units of the window and its parts: client size, text view, hint line, button.
constexpr int kDialogWidth = 132;
constexpr int kDialogHeight = 295;
constexpr int kViewHeight = 270;
constexpr int kHintTop = 273;
constexpr int kHintWidth = 94;
constexpr int kHintHeight = 17;
constexpr int kButtonLeft = 94;
constexpr int kButtonTop = 274;
constexpr int kButtonWidth = 37;
constexpr int kButtonHeight = 18;
// The dialog font's average character: 6 x 13 pixels.
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;
constexpr int kScrollBarSize = 17;
constexpr int kTextMargin = 2;
constexpr int kFontPixels = 12;
constexpr int kWheelLines = 3;
constexpr int kTabCharacters = 4;

// Converts horizontal dialog units to pixels at a quarter of the base width, rounded to the
// nearest pixel: 132 units give (792+2)/4 = 198 pixels.
int DialogX(int units) {
    return (units * kBaseX + 2) / 4;
}
// Vertical units are eighths of the base height, rounded: 295 units give (3835+4)/8 = 479 pixels.
int DialogY(int units) {
    return (units * kBaseY + 4) / 8;
}

struct Shade {
    uint8_t r, g, b;
};
constexpr Shade kWindowFace{240, 240, 240};
constexpr Shade kViewFrame{130, 135, 144};
constexpr Shade kViewBackground{255, 255, 255};
constexpr Shade kTextColour{0, 0, 0};
constexpr Shade kBarTrack{232, 232, 232};
constexpr Shade kBarArrow{218, 218, 218};
constexpr Shade kBarThumb{192, 192, 192};
constexpr Shade kArrowMark{96, 96, 96};
constexpr Shade kSunkenShadow{160, 160, 160};
constexpr Shade kSunkenLight{255, 255, 255};
constexpr Shade kButtonFrame{173, 173, 173};
constexpr Shade kButtonFace{225, 225, 225};

// Paints an opaque rectangle clipped to the image, and paints nothing when right <= left or bottom
// <= top. Each pixel is four bytes, R, G, B and A, in rows of width*4 bytes.
void Fill(RgbaImage& image, const ClientRect& r, Shade colour) {
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, image.width);
    const int bottom = std::min(r.bottom, image.height);
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                    static_cast<size_t>(left)) *
                                   4];
        for (int x = left; x < right; ++x, p += 4) {
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
    }
}

// Draws a one-pixel border. The bottom and right edges are painted last, so the second shade takes
// the two corners shared with the top and left edges.
void Frame(RgbaImage& image, const ClientRect& r, Shade topLeft, Shade bottomRight) {
    Fill(image, {r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(image, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(image, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(image, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

ClientRect Inset(const ClientRect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A small filled triangle pointing in the direction (dx, dy) in the middle of the box.
void Arrow(RgbaImage& image, const ClientRect& box, int dx, int dy) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // Draws four rows 1, 3, 5 and 7 pixels wide. The narrowest row lies two pixels from the centre
    // toward (dx, dy), which makes it the tip.
    for (int step = 0; step < 4; ++step) {
        const int along = step - 2;
        if (dx == 0) {
            const int y = cy - along * dy;
            Fill(image, {cx - step, y, cx + step + 1, y + 1}, kArrowMark);
        } else {
            const int x = cx - along * dx;
            Fill(image, {x, cy - step, x + 1, cy + step + 1}, kArrowMark);
        }
    }
}

// The dialog served by DispatchToModelessDialog and RunModelessDialogRequests. It is cleared by
// SetModelessDialog(nullptr) or when that window is destroyed.
LogWindow* registeredDialog = nullptr;
// Handlers for registeredDialog. They are emptied whenever registeredDialog is cleared.
ModelessDialogHandlers registeredHandlers;

} // namespace

// Holds the SDL window and FreeType resources, the glyph cache, and the request flags that events
// set and RunModelessDialogRequests consumes.
struct LogWindow::Native {
    // Coverage of one rendered glyph. left and top offset the bitmap from the pen position and the
    // baseline, and advance moves the pen.
    struct ViewGlyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int advance = 0;
        std::vector<uint8_t> coverage;
    };

    SDL_Window* window = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Ascender in whole pixels, added to a line's top to find its baseline. It is 0 when no face
    // is loaded.
    int ascender = 0;
    std::unordered_map<char32_t, ViewGlyph> glyphs;
    // Set by a close event or a button press. Read and reset by RunModelessDialogRequests.
    bool closeRequested = false;
    bool buttonPressed = false;

    ~Native() {
        // The face is released before the FreeType library that owns it.
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }

    // The dialog face stands in for the Windows one through the font engine's own choice; without
    // a face file (a test's engine) the text is measured and not drawn.
    void LoadFace() {
        FontRequest request;
        request.face = "MS UI Gothic";
        request.size = kFontPixels;
        const std::unique_ptr<Font> font = InstalledFontEngine().CreateFont(request);
        const std::string file = font ? font->FaceFile() : std::string();
        // With no face file nothing is loaded and face stays null, so GlyphOf falls back to the
        // fixed character width.
        if (file.empty() || FT_Init_FreeType(&library) != 0) {
            return;
        }
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, kFontPixels) != 0) {
            // A failed size setting still leaves a face open. It is released so that face is
            // non-null only when it is usable.
            if (face != nullptr) {
                FT_Done_Face(face);
                face = nullptr;
            }
            return;
        }
        // FreeType metrics are 26.6 fixed point, and shifting by 6 drops the fraction.
        ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    }

    // Returns the cached glyph, rendering it on first use. Without a face, or for a character the
    // face cannot load, the glyph has no bitmap and LogWindowCharacterWidth as its advance. The
    // returned reference stays valid because unordered_map keeps element references across
    // rehashing.
    const ViewGlyph& GlyphOf(char32_t character) {
        auto found = glyphs.find(character);
        if (found != glyphs.end()) {
            return found->second;
        }
        ViewGlyph glyph;
        glyph.advance = LogWindowCharacterWidth;
        if (face != nullptr && FT_Load_Char(face, character, FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.advance = static_cast<int>(slot->advance.x >> 6);
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.height = static_cast<int>(bitmap.rows);
            // Only 8-bit gray bitmaps are copied. Other modes keep their advance but draw nothing.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
                glyph.coverage.resize(static_cast<size_t>(glyph.width * glyph.height));
                for (int y = 0; y < glyph.height; ++y) {
                    // A row's pitch may differ from its width, so rows are copied one at a time
                    // into a packed buffer.
                    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                    std::copy(row, row + glyph.width,
                              glyph.coverage.begin() + static_cast<ptrdiff_t>(y * glyph.width));
                }
            } else {
                glyph.width = glyph.height = 0;
            }
        }
        return glyphs.emplace(character, std::move(glyph)).first->second;
    }
};

// Converts the fixed dialog layout to pixels. The client is 198 by 479 and the framed view is 439
// high. Its inside, minus 17-pixel strips on the right and bottom, is the text area, from (1, 1)
// to (180, 421). The scroll bars fill those strips and leave the corner square between them to the
// window face. The hint and the button sit below the view.
LogWindowLayout LayOutLogWindow() {
    LogWindowLayout layout;
    layout.client = {DialogX(kDialogWidth), DialogY(kDialogHeight)};
    layout.view = {0, 0, layout.client.width, DialogY(kViewHeight)};
    const ClientRect inner = Inset(layout.view, 1);
    layout.text = {inner.left, inner.top, inner.right - kScrollBarSize,
                   inner.bottom - kScrollBarSize};
    layout.verticalBar = {layout.text.right, inner.top, inner.right, layout.text.bottom};
    layout.horizontalBar = {inner.left, layout.text.bottom, layout.text.right, inner.bottom};
    layout.hint = {0, DialogY(kHintTop), DialogX(kHintWidth),
                   DialogY(kHintTop) + DialogY(kHintHeight)};
    layout.button = {DialogX(kButtonLeft), DialogY(kButtonTop),
                     DialogX(kButtonLeft) + DialogX(kButtonWidth),
                     DialogY(kButtonTop) + DialogY(kButtonHeight)};
    return layout;
}

LogWindow::LogWindow(std::unique_ptr<Native> native)
    : native_(std::move(native)), layout_(LayOutLogWindow()) {}

// Creates the window hidden, and ShowAt places and shows it. On failure, error receives SDL's
// message, which is also logged, and the result is null.
std::unique_ptr<LogWindow> LogWindow::Open(const LogWindowSettings& settings, std::string& error) {
    auto native = std::make_unique<Native>();
    const LogWindowLayout layout = LayOutLogWindow();
    // The window's surface is the system's own memory: SDL would otherwise weigh drawing it
    // through OpenGL, and make a context of its own current to decide.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    native->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                      SDL_WINDOWPOS_UNDEFINED, layout.client.width,
                                      layout.client.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_UTILITY);
    if (native->window == nullptr) {
        error = std::string("the debug window cannot be opened: ") + SDL_GetError();
        LogWrite("Window: " + error + "\n");
        return nullptr;
    }
    // A missing face does not make Open fail: text then gets fixed advances and draws no glyphs.
    native->LoadFace();
    std::unique_ptr<LogWindow> window(new LogWindow(std::move(native)));
    window->hint_ = settings.hint;
    window->buttonLabel_ = settings.buttonLabel;
    return window;
}

LogWindow::~LogWindow() {
    // Unregisters the window only if it is the registered one, so the dispatch functions never
    // reach it after it is gone.
    if (registeredDialog == this) {
        registeredDialog = nullptr;
        registeredHandlers = {};
    }
}

// frameTopLeft is where the outer corner of the frame should go, not the corner of the client
// area.
void LogWindow::ShowAt(PixelPoint frameTopLeft) {
    SDL_SetWindowPosition(native_->window, frameTopLeft.x, frameTopLeft.y);
    SDL_ShowWindow(native_->window);
    // The frame's size is known only once the window is shown; the place then makes room for it.
    // Some desktops map a window where it was made: it is moved again once shown.
    SDL_PumpEvents();
    int top = 0;
    int left = 0;
    // When the border sizes are unavailable the frame counts as zero thick, and the client corner
    // goes to frameTopLeft.
    if (SDL_GetWindowBordersSize(native_->window, &top, &left, nullptr, nullptr) != 0) {
        top = left = 0;
    }
    SDL_SetWindowPosition(native_->window, frameTopLeft.x + left, frameTopLeft.y + top);
    Redraw();
}

// Reverses ShowAt's placement by subtracting the borders from the client position. It returns the
// client position itself when the border sizes are unavailable.
PixelPoint LogWindow::FramePosition() const {
    PixelPoint at;
    SDL_GetWindowPosition(native_->window, &at.x, &at.y);
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(native_->window, &top, &left, nullptr, nullptr) == 0) {
        at.x -= left;
        at.y -= top;
    }
    return at;
}

// Splits the text on '\n', drops one trailing '\r' from each line, records the widest measured
// line, and scrolls back to the top-left. "a\nb\n" gives the lines "a", "b" and "", and empty text
// gives one empty line.
void LogWindow::SetText(std::string_view utf8) {
    lines_.clear();
    widestLine_ = 0;
    size_t start = 0;
    // The <= keeps the empty line after a final '\n'. start passes the size only once the last
    // line is stored.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        std::string_view line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines_.emplace_back(line);
        widestLine_ = std::max(widestLine_, TextWidth(line));
        start = end + 1;
    }
    scrollX_ = 0;
    firstLine_ = 0;
}

int LogWindow::VisibleLineCount() const {
    // Never less than 1, so scrolling and drawing always have at least one line to work with.
    return std::max(1, (layout_.text.bottom - layout_.text.top) / LogWindowLineHeight);
}

// Moves by whole characters across and whole lines down. Both positions are clamped between 0 and
// the widest line beyond the text width, or the last full page. The sums use 64 bits so that large
// steps cannot overflow before the clamp.
void LogWindow::ScrollBy(int characters, int lines) {
    const int textWidth = layout_.text.right - layout_.text.left - 2 * kTextMargin;
    const int widest = std::max(0, widestLine_ - textWidth);
    const int64_t x =
        static_cast<int64_t>(scrollX_) + static_cast<int64_t>(characters) * LogWindowCharacterWidth;
    scrollX_ = static_cast<int>(std::clamp<int64_t>(x, 0, widest));
    const int lastFirst = std::max(0, static_cast<int>(lines_.size()) - VisibleLineCount());
    const int64_t first = static_cast<int64_t>(firstLine_) + lines;
    firstLine_ = static_cast<int>(std::clamp<int64_t>(first, 0, lastFirst));
}

// Counts a tab as four character widths and other control characters as nothing, the same way
// DrawText advances. Measuring also fills the glyph cache.
int LogWindow::TextWidth(std::string_view utf8) {
    int width = 0;
    size_t offset = 0;
    while (offset < utf8.size()) {
        const char32_t character = NextUtf8Character(utf8, offset);
        if (character == U'\t') {
            width += kTabCharacters * LogWindowCharacterWidth;
        } else if (character >= 0x20) {
            width += native_->GlyphOf(character).advance;
        }
    }
    return width;
}

// Draws from pen position x along the baseline, blending each glyph's coverage in the text colour
// over the existing pixels, only inside clip. It stops once the pen reaches clip.right and leaves
// alpha untouched. Coverage 128 over white gives (0*128 + 255*127)/255 = 127.
void LogWindow::DrawText(int x, int baseline, std::string_view utf8, const ClientRect& clip) {
    size_t offset = 0;
    while (offset < utf8.size() && x < clip.right) {
        const char32_t character = NextUtf8Character(utf8, offset);
        if (character == U'\t') {
            x += kTabCharacters * LogWindowCharacterWidth;
            continue;
        }
        // Other control characters are skipped without moving the pen.
        if (character < 0x20) {
            continue;
        }
        const Native::ViewGlyph& glyph = native_->GlyphOf(character);
        for (int gy = 0; gy < glyph.height; ++gy) {
            const int py = baseline - glyph.top + gy;
            if (py < clip.top || py >= clip.bottom) {
                continue;
            }
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int px = x + glyph.left + gx;
                const int cover = glyph.coverage[static_cast<size_t>(gy * glyph.width + gx)];
                if (px < clip.left || px >= clip.right || cover == 0) {
                    continue;
                }
                uint8_t* p =
                    &pixels_.pixels[(static_cast<size_t>(py) * static_cast<size_t>(pixels_.width) +
                                     static_cast<size_t>(px)) *
                                    4];
                p[0] = static_cast<uint8_t>((kTextColour.r * cover + p[0] * (255 - cover)) / 255);
                p[1] = static_cast<uint8_t>((kTextColour.g * cover + p[1] * (255 - cover)) / 255);
                p[2] = static_cast<uint8_t>((kTextColour.b * cover + p[2] * (255 - cover)) / 255);
            }
        }
        x += glyph.advance;
    }
}

namespace {

// The thumb's place in a track for a view of `shown` of `total` units starting at `position`.
std::pair<int, int> ThumbSpan(int trackStart, int trackLength, int total, int shown, int position) {
    // When everything fits, the thumb fills the whole track.
    if (total <= shown || trackLength <= 0) {
        return {trackStart, trackStart + trackLength};
    }
    // The thumb is as long as the shown share of the track but at least 8 pixels, and positions
    // 0..total-shown map onto the remaining room. Track 100, total 50, shown 10 and position 20
    // give length 20, room 80 and start 80*20/40 = 40.
    const int length =
        std::max(8, static_cast<int>(static_cast<int64_t>(trackLength) * shown / total));
    const int room = trackLength - length;
    const int start =
        trackStart + static_cast<int>(static_cast<int64_t>(room) * position / (total - shown));
    return {start, start + length};
}

} // namespace

// Repaints the whole client area on every call: the face, the framed view with its visible lines,
// both scroll bars, the hint and the button, and then presents the image. Lines start at
// firstLine_ and are shifted left by scrollX_.
void LogWindow::Redraw() {
    const LogWindowLayout& l = layout_;
    pixels_.width = l.client.width;
    pixels_.height = l.client.height;
    pixels_.pixels.assign(static_cast<size_t>(pixels_.width * pixels_.height) * 4, 0);
    Fill(pixels_, {0, 0, l.client.width, l.client.height}, kWindowFace);

    Frame(pixels_, l.view, kViewFrame, kViewFrame);
    Fill(pixels_, l.text, kViewBackground);
    const int visible = VisibleLineCount();
    for (int i = 0; i < visible; ++i) {
        const size_t line = static_cast<size_t>(firstLine_ + i);
        if (line >= lines_.size()) {
            break;
        }
        // Half the margin sits above the first line, then each line is one line height further
        // down.
        const int top = l.text.top + kTextMargin / 2 + i * LogWindowLineHeight;
        DrawText(l.text.left + kTextMargin - scrollX_, top + native_->ascender, lines_[line],
                 l.text);
    }

    // Scroll bars: arrows at both ends, the thumb in the track between.
    const int lineCount = static_cast<int>(lines_.size());
    const ClientRect& v = l.verticalBar;
    Fill(pixels_, v, kBarTrack);
    const ClientRect up{v.left, v.top, v.right, v.top + kScrollBarSize};
    const ClientRect down{v.left, v.bottom - kScrollBarSize, v.right, v.bottom};
    Fill(pixels_, up, kBarArrow);
    Fill(pixels_, down, kBarArrow);
    Arrow(pixels_, up, 0, -1);
    Arrow(pixels_, down, 0, 1);
    const auto [thumbTop, thumbBottom] =
        ThumbSpan(up.bottom, down.top - up.bottom, lineCount, visible, firstLine_);
    Fill(pixels_, {v.left + 2, thumbTop, v.right - 2, thumbBottom}, kBarThumb);

    const ClientRect& h = l.horizontalBar;
    Fill(pixels_, h, kBarTrack);
    const ClientRect leftArrow{h.left, h.top, h.left + kScrollBarSize, h.bottom};
    const ClientRect rightArrow{h.right - kScrollBarSize, h.top, h.right, h.bottom};
    Fill(pixels_, leftArrow, kBarArrow);
    Fill(pixels_, rightArrow, kBarArrow);
    Arrow(pixels_, leftArrow, -1, 0);
    Arrow(pixels_, rightArrow, 1, 0);
    const int textWidth = l.text.right - l.text.left - 2 * kTextMargin;
    const auto [thumbLeft, thumbRight] = ThumbSpan(
        leftArrow.right, rightArrow.left - leftArrow.right, widestLine_, textWidth, scrollX_);
    Fill(pixels_, {thumbLeft, h.top + 2, thumbRight, h.bottom - 2}, kBarThumb);

    // The hint line, sunken, and the button with its label centred.
    Frame(pixels_, l.hint, kSunkenShadow, kSunkenLight);
    const int hintHeight = l.hint.bottom - l.hint.top;
    // The hint and the button label are centred vertically on one line height and clipped to the
    // inside of their frames.
    DrawText(l.hint.left + kTextMargin,
             l.hint.top + (hintHeight - LogWindowLineHeight) / 2 + native_->ascender, hint_,
             Inset(l.hint, 1));
    Fill(pixels_, l.button, kButtonFrame);
    Fill(pixels_, Inset(l.button, 1), kButtonFace);
    const int labelWidth = TextWidth(buttonLabel_);
    const int buttonHeight = l.button.bottom - l.button.top;
    DrawText((l.button.left + l.button.right - labelWidth) / 2,
             l.button.top + (buttonHeight - LogWindowLineHeight) / 2 + native_->ascender,
             buttonLabel_, Inset(l.button, 1));

    Present();
}

void LogWindow::Present() {
    // The game's OpenGL context must stay current: SDL may try OpenGL contexts of its own while
    // it makes a window surface.
    SDL_Window* glWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext glContext = SDL_GL_GetCurrentContext();
    SDL_Surface* surface = SDL_GetWindowSurface(native_->window);
    // The context is made current again only if fetching the surface changed it.
    if (glContext != nullptr && SDL_GL_GetCurrentContext() != glContext) {
        SDL_GL_MakeCurrent(glWindow, glContext);
    }
    if (surface == nullptr) {
        return;
    }
    // Copies only the overlap of surface and image, converting to the surface's own pixel format.
    const int width = std::min(surface->w, pixels_.width);
    const int height = std::min(surface->h, pixels_.height);
    // If locking fails the copy is skipped, but the window surface is still updated.
    if (SDL_LockSurface(surface) == 0) {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ABGR8888, pixels_.pixels.data(),
                          pixels_.width * 4, surface->format->format, surface->pixels,
                          surface->pitch);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(native_->window);
}

uint32_t LogWindow::WindowId() const {
    return SDL_GetWindowID(native_->window);
}

// Queues a left press and release at the client point, as a click would. The press reaches PressAt
// once the event is dispatched to this window.
void LogWindow::PostClick(PixelPoint client) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = client.x;
    event.button.y = client.y;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Queues the same close event a user's close would send, so it is handled through HandleEvent and
// the close flag.
void LogWindow::PostCloseRequest() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

// A press on the scroll bars scrolls: the arrows by one line or character, the track by a page.
void LogWindow::PressAt(int x, int y) {
    const LogWindowLayout& l = layout_;
    // The button press only sets a flag. Its handler runs later, from RunModelessDialogRequests.
    if (l.button.Contains(x, y)) {
        native_->buttonPressed = true;
        return;
    }
    const ClientRect& v = l.verticalBar;
    if (v.Contains(x, y)) {
        const int page = VisibleLineCount();
        if (y < v.top + kScrollBarSize) {
            ScrollBy(0, -1);
        } else if (y >= v.bottom - kScrollBarSize) {
            ScrollBy(0, 1);
        } else {
            // Pressing the track pages toward the half that was hit: above the bar's middle pages
            // up.
            ScrollBy(0, y < (v.top + v.bottom) / 2 ? -page : page);
        }
        Redraw();
        return;
    }
    const ClientRect& h = l.horizontalBar;
    if (h.Contains(x, y)) {
        // A horizontal page is the text area's width in whole characters.
        const int page = (l.text.right - l.text.left) / LogWindowCharacterWidth;
        if (x < h.left + kScrollBarSize) {
            ScrollBy(-1, 0);
        } else if (x >= h.right - kScrollBarSize) {
            ScrollBy(1, 0);
        } else {
            ScrollBy(x < (h.left + h.right) / 2 ? -page : page, 0);
        }
        Redraw();
    }
}

// Handles one event already matched to this window. A close only sets a flag, while exposure and
// resizing present the last image again without repainting it.
void LogWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            native_->closeRequested = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            Present();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            PressAt(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEWHEEL: {
        const int steps =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // Turning the wheel up scrolls toward earlier lines, three lines per step. A flipped
        // wheel's direction is reversed first.
        ScrollBy(0, -steps * kWheelLines);
        Redraw();
        break;
    }
    default:
        break;
    }
}

// Only one dialog is registered at a time, and each call replaces the previous one. Null also
// empties the handlers.
void SetModelessDialog(LogWindow* dialog, ModelessDialogHandlers handlers) {
    registeredDialog = dialog;
    registeredHandlers = dialog != nullptr ? std::move(handlers) : ModelessDialogHandlers{};
}

namespace {

// Window ID of the event kinds the dialog handles, and 0 for any other kind.
uint32_t EventWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

} // namespace

// Events without a window give 0, which is rejected here even when a dialog is registered.
bool IsModelessDialogWindow(uint32_t windowId) {
    return registeredDialog != nullptr && windowId != 0 && windowId == registeredDialog->WindowId();
}

// Returns true when the event belonged to the dialog and has been handled, so the caller can skip
// it.
bool DispatchToModelessDialog(const SDL_Event& event) {
    if (!IsModelessDialogWindow(EventWindowId(event))) {
        return false;
    }
    registeredDialog->HandleEvent(event);
    return true;
}

// Runs at most one handler per call, and a close wins over a button press made since the last
// call. Both flags are cleared before any handler runs, so a handler that destroys the dialog
// leaves no request pending.
void RunModelessDialogRequests() {
    if (registeredDialog == nullptr) {
        return;
    }
    LogWindow::Native& native = registeredDialog->Natives();
    const bool close = native.closeRequested;
    const bool button = native.buttonPressed && !close;
    native.closeRequested = false;
    native.buttonPressed = false;
    // The handlers may destroy the dialog, and with it these handlers: they run from a copy.
    const ModelessDialogHandlers handlers = registeredHandlers;
    if (close && handlers.close) {
        handlers.close();
    } else if (button && handlers.button) {
        handlers.button();
    }
}

} // namespace platform
