/*
 * Runs the choice window each frame and draws it. UpdateChoiceWindow animates the blink and cursor
 * counters, waits while the handed-over choices belong to a message not yet fully typed, opens
 * pending choices from textState().messages, fades the frame and turns key or mouse input into a
 * selection. DrawChoiceWindow then draws the nine-cell frame, the cursor over the selected line
 * and the text, placing the rectangles with choice_layout from the renderer's recorded line tops
 * and heights. Both do nothing while no window is published. CloseChoiceWindow writes the
 * selection plus 2 into the waiting context's branch state, clears the pending choices and
 * releases WindowBusy and the interpreter's close flags.
 */
#include "text/choice_window.h"

#include "catalog/catalog.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "text/choice_layout.h"
#include "text/text_game_values.h"
#include "text/text_state.h"
#include "text/upcalls.h"
#include "text/window_target.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kWindowImageType = 10;
// Results outside the choice lines; each is enabled by its bit in ChoiceKeyOptions.
constexpr int32_t kLeftKeyResult = 98;
constexpr int32_t kRightKeyResult = 99;
constexpr int32_t kCloseRequestResult = 100;
constexpr int32_t kOptionLeftKey = 1;
constexpr int32_t kOptionRightKey = 2;
constexpr int32_t kOptionCloseRequest = 4;
constexpr int32_t kOlderSizeFormat = 230;

enum ChoiceSound { DecideSound = 0, CursorSound = 1, CancelSound = 2 };

// choiceSounds is indexed by ChoiceSound, so the enum values pick decide, cursor and cancel in
// that order.
void PlayChoiceSound(const TextGameValues& game, ChoiceSound sound) {
    PlayWindowSound(game.choiceSounds[static_cast<size_t>(sound)]);
}

// Lines outside the recorded range count as height 0, which the selection skipping and the mouse
// test treat as not selectable.
int32_t LineHeightOf(const ChoiceWindow& window, int32_t line) {
    const std::vector<int32_t>& heights = window.renderer.lineHeights;
    return line >= 0 && static_cast<size_t>(line) < heights.size()
               ? heights[static_cast<size_t>(line)]
               : 0;
}

int32_t LineTopOf(const ChoiceWindow& window, int32_t line) {
    const std::vector<int32_t>& tops = window.renderer.lineTops;
    return line >= 0 && static_cast<size_t>(line) < tops.size() ? tops[static_cast<size_t>(line)]
                                                                : 0;
}

// Moves the selection by step (+1 or -1, wrapping) until a choice with a height, trying at most
// count lines; with start the current choice counts as the first tried.
int32_t SkipEmptyChoices(const ChoiceWindow& window, int32_t selected, int32_t count,
                         int32_t step) {
    for (int32_t tried = 0; tried < count && LineHeightOf(window, selected) == 0; ++tried) {
        // The double modulo keeps negative steps in range: selected 0, step -1, count 3 gives ((-1
        // % 3) + 3) % 3 = 2. count must be above 0; callers check it. If every line is empty the
        // loop stops after count tries on a line of height 0.
        selected = ((selected + step) % count + count) % count;
    }
    return selected;
}

// The magnification is the shell's WindowScale, at least 1.
ChoiceLayoutValues LayoutValues(const TextGameValues& game) {
    const ShellGlobals& shell = shellState().shell;
    return {gameData().basicSettings.DataFormatVersion(), shell.TileSize,
            std::max(shell.WindowScale, 1), game.choiceOffsets};
}

ChoiceBox BoxOf(const ChoiceWindow& window) {
    return {window.left, window.top, window.width, window.height};
}

// style 1 adds, 2 subtracts, 3 multiplies; 0, negatives and anything else blend by alpha.
platform::BlendMode CursorBlend(int32_t style) {
    switch (style + 1) {
    case 2:
        return platform::BlendMode::Add;
    case 3:
        return platform::BlendMode::Subtract;
    case 4:
        return platform::BlendMode::Multiply;
    default:
        return platform::BlendMode::Alpha;
    }
}

// Only reports through ReportError with three catalog texts; the load carries on and the cursor
// stays marked loaded.
void ReportSmallCursorSheet() {
    ReportError(true, GetCatalogText(u"システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
                GetCatalogText(u"選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
                GetCatalogText(u"「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能"
                               u"性があります。"));
}

// Takes the pending choices: lays them out whole, picks the first selectable line and sizes the
// window. Without any line it closes at once with the cancel result.
void BuildChoices(ChoiceWindow& window, MessageWindowsState& handover, const TextGameValues& game) {
    const int32_t count = handover.choices.ChoiceCount;
    // Clamps the start index into 0..count-1; with count 0 the max applied last gives 0.
    window.selected = std::max(0, std::min(game.choiceStartIndex, count - 1));
    // The window takes the start index once; the record then holds 0.
    runningGame().activeGameState.message.ChoiceStartIndex = 0;
    // Choices shown with a message wait messageOpenDelay frames instead of the 4 the caller set.
    if (handover.ChoicesWithMessage != 0) {
        window.openDelay = game.messageOpenDelay;
    }
    TextRenderer& renderer = window.renderer;
    if (!handover.choices.ChoiceText.empty()) {
        renderer.laidOutText.clear();
        renderer.text = handover.choices.ChoiceText;
    }
    renderer.choiceLineCount = count;
    // showAll is forced to 1 for this pass so every line's top, height and width are recorded
    // before sizing; the saved value is put back once lines exist.
    const uint8_t showAll = renderer.showAll;
    renderer.showAll = 1;
    RenderText(renderer, false, 0, 1.0, 1.0);
    // No laid-out line: the result becomes the cancel result, possibly -1, and is handed over at
    // once.
    if (renderer.lineTops.empty()) {
        window.selected = handover.choices.ChoiceCancelResult;
        CloseChoiceWindow();
        handover.CurrentChoice = window.selected;
        return;
    }
    renderer.showAll = showAll;
    if (count > 0) {
        window.selected = SkipEmptyChoices(window, window.selected, count, 1);
    }
    // Width is the widest line; height reaches the bottom of the last line, e.g. last top 60 with
    // height 20 gives 80.
    window.width = *std::max_element(renderer.lineWidths.begin(), renderer.lineWidths.end());
    const auto last = static_cast<int32_t>(renderer.lineTops.size()) - 1;
    window.height = LineTopOf(window, last) + LineHeightOf(window, last);
    if (gameData().basicSettings.DataFormatVersion() < kOlderSizeFormat) {
        window.width += 26;
        window.height += 26;
    }
}

void OpenPendingChoices(ChoiceWindow& window, MessageWindowsState& handover,
                        const TextGameValues& game) {
    window.open = 1;
    runningGame().WindowBusy = 1;
    window.shown = 1;
    window.openDelay = 4;
    BuildChoices(window, handover, game);
    // Switch 0 hides the frame outright; 1 fades it in from its current alpha; other values leave
    // frameFading unchanged.
    if (game.choiceFrameSwitch == 0) {
        window.frameFading = 0;
        window.frameAlpha = 0;
    } else if (game.choiceFrameSwitch == 1) {
        window.frameFading = 1;
    }
    const ShellGlobals& shell = shellState().shell;
    const int32_t m = std::max(shell.WindowScale, 1);
    // -1 selects default placement, centred horizontally on 10 tiles and vertically on 170 / m;
    // tile 32 with width 200 gives left = 320 - 100 = 220.
    const int32_t centreX = game.choiceCentreX == -1 ? 10 * shell.TileSize : game.choiceCentreX;
    window.left = centreX - window.width / 2;
    window.top = game.choiceTopY == -1 ? 170 / m - window.height / 2 : game.choiceTopY;
    // Must follow placement, since the origin depends on the box's left and top; it already
    // includes the magnification.
    const ChoiceOrigin origin = ChoiceTextOrigin(LayoutValues(game), BoxOf(window));
    window.renderer.originX = static_cast<float>(origin.x);
    window.renderer.originY = static_cast<float>(origin.y);
}

// The first choice line under the mouse, or -1.
int32_t ChoiceUnderMouse(const ChoiceWindow& window, const TextGameValues& game) {
    const InputState& input = shellState().input;
    const ChoiceLayoutValues values = LayoutValues(game);
    const auto lines = static_cast<int32_t>(window.renderer.lineTops.size());
    // Height-0 lines are skipped; the test is strict on every edge, so a pointer exactly on a
    // border hits nothing, and where rectangles overlap the earlier line wins.
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t height = LineHeightOf(window, i);
        if (height == 0) {
            continue;
        }
        const ChoiceRect hit =
            ChoiceCursorRect(values, BoxOf(window), LineTopOf(window, i), height);
        if (input.mouseX > hit.left && input.mouseX < hit.right && input.mouseY > hit.top &&
            input.mouseY < hit.bottom) {
            return i;
        }
    }
    return -1;
}

void TakeInput(ChoiceWindow& window, MessageWindowsState& handover, const TextGameValues& game) {
    const InputState& input = shellState().input;
    const int32_t count = handover.choices.ChoiceCount;
    // verticalRepeat 8 moves up and 2 moves down: one step first, then skipping continues the same
    // way past empty lines. The cursor sound plays even when the selection lands back where it
    // was.
    if (count > 0 && input.verticalRepeat == 8) {
        window.selected = ((window.selected - 1) % count + count) % count;
        window.selected = SkipEmptyChoices(window, window.selected, count, -1);
        PlayChoiceSound(game, CursorSound);
    } else if (count > 0 && input.verticalRepeat == 2) {
        window.selected = ((window.selected + 1) % count + count) % count;
        window.selected = SkipEmptyChoices(window, window.selected, count, 1);
        PlayChoiceSound(game, CursorSound);
    }
    // Each close calls CloseChoiceWindow, which writes the branch state only while a waiter is
    // set, so if several inputs arrive in one frame the first close sets the branch result while
    // later ones still change selected and play their sounds.
    const auto close = [&](ChoiceSound sound) {
        CloseChoiceWindow();
        PlayChoiceSound(game, sound);
    };
    if (input.decideNew != 0) {
        close(DecideSound);
    }
    // Cancel is ignored while the cancel result is -1.
    if (input.cancelNew != 0 && handover.choices.ChoiceCancelResult != -1) {
        window.selected = handover.choices.ChoiceCancelResult;
        close(CancelSound);
    }
    if (input.leftNew != 0 && (handover.choices.ChoiceKeyOptions & kOptionLeftKey) != 0) {
        window.selected = kLeftKeyResult;
        close(CancelSound);
    }
    if (input.rightNew != 0 && (handover.choices.ChoiceKeyOptions & kOptionRightKey) != 0) {
        window.selected = kRightKeyResult;
        close(CancelSound);
    }
    // Hovering moves the selection even without a click; a left click decides whatever is
    // selected, which may be a keyboard choice when the pointer is off every line.
    if (game.mouseInWindows == 1) {
        const int32_t pointed = ChoiceUnderMouse(window, game);
        if (pointed != -1) {
            window.selected = pointed;
        }
        if (input.mouseLeftNew != 0) {
            close(DecideSound);
        }
        if (input.mouseRightNew != 0 && handover.choices.ChoiceCancelResult != -1) {
            window.selected = handover.choices.ChoiceCancelResult;
            close(CancelSound);
        }
    }
    // Mirrors the selection on every input frame, including one that closed the window.
    handover.CurrentChoice = window.selected;
}

// The nine cells from `first` stretched over the rectangle, every coordinate times m, in the
// window's order: the top row, the middle row, then the bottom row, so that on a frame lower or
// narrower than two cells the later cells cover the earlier ones.
void DrawCells(platform::Renderer& target, const std::vector<int32_t>& cells, size_t first,
               int32_t cw, int32_t ch, const ChoiceRect& rect, int32_t m) {
    // Nine cells from first are needed; a shorter list, such as after a failed load, draws
    // nothing.
    if (cells.size() < first + 9) {
        return;
    }
    const int32_t l = rect.left;
    const int32_t t = rect.top;
    const int32_t r = rect.right;
    const int32_t b = rect.bottom;
    // Corners keep their cell size; edges stretch along one axis and the centre along both.
    const auto stretch = [&](size_t cell, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        target.DrawImageStretched(x1 * m, y1 * m, x2 * m, y2 * m, cells[first + cell], true);
    };
    stretch(0, l, t, l + cw, t + ch);
    stretch(2, r - cw, t, r, t + ch);
    stretch(1, l + cw, t, r - cw, t + ch);
    stretch(3, l, t + ch, l + cw, b - ch);
    stretch(5, r - cw, t + ch, r, b - ch);
    stretch(4, l + cw, t + ch, r - cw, b - ch);
    stretch(6, l, b - ch, l + cw, b);
    stretch(8, r - cw, b - ch, r, b);
    stretch(7, l + cw, b - ch, r - cw, b);
}

} // namespace

ChoiceWindow::ChoiceWindow() {
    renderer.choiceMode = 1;
}

void ChoiceWindow::LoadChoiceWindowGraphics() {
    // Frees first so a reload deletes the previous handles.
    FreeChoiceWindowGraphics();
    const Database& database = gameData().SystemDatabase;
    const std::string windowFile = GetDatabaseText(database, kWindowImageType, 1, 0);
    const std::string cursorFile = GetDatabaseText(database, kWindowImageType, 2, 0);
    // Also sets the cursor animation period used by UpdateChoiceWindow, five frames per sheet
    // frame.
    cursorFrames = CursorSheetFrames(2);
    platform::Renderer* target = WindowTarget();
    windowLoaded = 0;
    windowCellWidth = 0;
    windowCellHeight = 0;
    cursorLoaded = 0;
    cursorCellWidth = 0;
    cursorCellHeight = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    const int32_t window = LoadWindowGraphic(3, 3, &windowCells, false, windowFile);
    // Without a target or image size the cell sizes stay 0 and windowLoaded stays 0, so no frame
    // is drawn.
    if (window != -1 && target != nullptr &&
        target->GetImageSize(window, imageWidth, imageHeight)) {
        windowLoaded = 1;
        windowCellWidth = imageWidth / 3;
        windowCellHeight = imageHeight / 3;
    }
    cursorImage = LoadWindowGraphic(3, 3 * cursorFrames, &cursorCells, false, cursorFile);
    if (cursorImage != -1 && target != nullptr &&
        target->GetImageSize(cursorImage, imageWidth, imageHeight)) {
        cursorLoaded = 1;
        cursorCellWidth = imageWidth / 3;
        // With 4 frames, a 96-pixel-high sheet gives cells 8 high; any sheet under 12 pixels high
        // gives 0.
        cursorCellHeight = imageHeight / (3 * cursorFrames);
        // A sheet without a row per frame would draw from cells that do not exist.
        if (cursorCellHeight == 0) {
            ReportSmallCursorSheet();
        }
    }
}

void ChoiceWindow::FreeChoiceWindowGraphics() {
    if (platform::Renderer* target = WindowTarget()) {
        // Each list holds the whole image handle at index 0 and then the cells, and all of them
        // are deleted. Without a target nothing is deleted, yet both lists are still emptied.
        for (const std::vector<int32_t>* cells : {&windowCells, &cursorCells}) {
            for (const int32_t handle : *cells) {
                target->DeleteHandle(handle);
            }
        }
    }
    windowCells.clear();
    cursorCells.clear();
    cursorLoaded = 0;
}

void CloseChoiceWindow() {
    MessageWindowsState& handover = textState().messages;
    ChoiceWindow* window = textState().choiceWindow;
    // With no published window the handed-over result is 0.
    const int32_t selected = window != nullptr ? window->selected : 0;
    if (window != nullptr) {
        window->renderer.text.clear();
        window->open = 0;
        window->shown = 0;
        window->frameAlpha = 0;
    }
    // Only a waiting context with a recorded indent receives the result: selection 0 is stored as
    // 2, and a cancel result of -1 as 1.
    if (handover.choices.ChoiceResultIndent != -1 && handover.choices.ChoiceWaiter != nullptr) {
        BranchStateAt(*handover.choices.ChoiceWaiter, handover.choices.ChoiceResultIndent) =
            selected + 2;
        handover.choices.ChoiceWaiter->WindowWait = false;
    }
    handover.choices.ChoiceText.clear();
    handover.choices.ChoiceResultIndent = -1;
    handover.choices.ChoiceWaiter = nullptr;
    runningGame().WindowBusy = 0;
    interpreterState().interpreter.CloseChoices = false;
    interpreterState().interpreter.CloseMessage = false;
    // Records whether the closed choices followed a message.
    handover.ChoicesClosed = handover.ChoicesWithMessage;
}

void UpdateChoiceWindow() {
    ChoiceWindow* window = textState().choiceWindow;
    if (window == nullptr) {
        return;
    }
    MessageWindowsState& handover = textState().messages;
    const TextGameValues game = ReadTextGameValues();
    // blinkCounter steps by 3 through 0..139, so blinkAlpha swings between 255 at counter 0 and
    // 185 at counter 70.
    window->blinkCounter = (window->blinkCounter + 3) % 140;
    window->blinkAlpha = std::abs(window->blinkCounter - 70) + 185;
    window->cursorCounter = (window->cursorCounter + 1) % (5 * std::max(window->cursorFrames, 1));
    // A choice after a message waits for it to be typed; a message alone is not this window's.
    if (handover.ChoicesWithMessage != handover.MessageFullyShown) {
        handover.CurrentChoice = -1;
        return;
    }
    if (window->openDelay > 0) {
        // While the frame is fully opaque the delay runs down three times faster.
        window->openDelay -= window->frameAlpha == 255 ? 3 : 1;
        return;
    }
    // A FrameStep below 1 is treated as 1.
    AdvanceTyping(window->renderer, std::max(shellState().shell.FrameStep, 1));
    // Fading in gains 64 per frame, reaching 255 in four frames (64, 128, 192, 255); otherwise the
    // frame loses 60 per frame down to 0.
    if (window->shown != 0 && window->frameFading == 1) {
        window->frameAlpha = std::min(255, window->frameAlpha + 64);
    } else {
        window->frameAlpha = std::max(0, window->frameAlpha - 60);
    }
    if (window->open != 0) {
        // Input and close requests both wait until the choice text is fully typed.
        if (!FullyTyped(window->renderer)) {
            return;
        }
        if (interpreterState().interpreter.CloseChoices) {
            // The close-request result 100 is used only when its option bit is set; otherwise the
            // current selection is handed over.
            if ((handover.choices.ChoiceKeyOptions & kOptionCloseRequest) != 0) {
                window->selected = kCloseRequestResult;
            }
            CloseChoiceWindow();
            return;
        }
        TakeInput(*window, handover, game);
        return;
    }
    // Pending text opens the window, which takes input only after its open delay runs out.
    if (!handover.choices.ChoiceText.empty()) {
        OpenPendingChoices(*window, handover, game);
        return;
    }
    // A window still shown but no longer open is hidden here and the busy flag released.
    if (window->shown != 0) {
        window->shown = 0;
        runningGame().WindowBusy = 0;
    }
    handover.CurrentChoice = -1;
}

void DrawChoiceWindow() {
    ChoiceWindow* window = textState().choiceWindow;
    if (window == nullptr || window->shown == 0) {
        return;
    }
    const TextGameValues game = ReadTextGameValues();
    platform::Renderer* target = WindowTarget();
    if (target != nullptr) {
        const ChoiceLayoutValues values = LayoutValues(game);
        const int32_t m = values.magnification;
        if (window->frameAlpha != 0 && window->windowLoaded != 0) {
            // A fully opaque frame draws without blending; while fading it blends by frameAlpha.
            target->SetBlendMode(window->frameAlpha == 255 ? platform::BlendMode::None
                                                           : platform::BlendMode::Alpha,
                                 window->frameAlpha);
            // Cell 1 onward, skipping the whole image at index 0.
            DrawCells(*target, window->windowCells, 1, window->windowCellWidth,
                      window->windowCellHeight, ChoiceFrameRect(values, BoxOf(*window)), m);
        }
        // The cursor appears at once when the frame does not fade, otherwise only once it is fully
        // opaque, and never for a negative selection.
        if ((window->frameFading == 0 || window->frameAlpha == 255) && window->selected >= 0 &&
            window->cursorLoaded != 0) {
            target->SetBlendMode(CursorBlend(game.choiceStyle), window->blinkAlpha);
            // Frame n uses cells 9n+1 to 9n+9; counter 12 selects frame 2, cells 19 to 27.
            const auto frame = static_cast<size_t>(window->cursorCounter / 5);
            const ChoiceRect rect =
                ChoiceCursorRect(values, BoxOf(*window), LineTopOf(*window, window->selected),
                                 LineHeightOf(*window, window->selected));
            DrawCells(*target, window->cursorCells, 9 * frame + 1, window->cursorCellWidth,
                      window->cursorCellHeight, rect, m);
        }
        // Resets the blend so later drawing is not left in the cursor's mode.
        target->SetBlendMode(platform::BlendMode::None, 255);
    }
    // The text stays hidden until the open delay has run out.
    if (window->openDelay <= 0) {
        RenderText(window->renderer, true, 0, 1.0, 1.0);
    }
}
