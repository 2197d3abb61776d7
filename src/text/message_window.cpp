/*
 * Runs the message window each frame and draws it. The interpreter hands a message over through
 * the text state's MessageWindowsState. UpdateMessageWindow counts down the open delay, advances
 * typing and opens a pending message when the window is closed. When the window is open, it
 * handles key waits, full display, choices and dismissal. CloseMessageWindow resets the window and
 * the handover. DrawMessageWindow draws the cursor sheet, which LoadMessageWindowGraphics loads
 * and marks in cursorLoaded, and then the text.
 */
#include "text/message_window.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "platform/gl/renderer.h"
#include "shell/shell_state.h"
#include "text/text_game_values.h"
#include "text/text_state.h"
#include "text/window_target.h"

#include <algorithm>

namespace {

// Database type whose first entry gives the cursor sheet's file name.
constexpr int32_t kMessageWindowImageType = 10;
// From this data format on, the open delay is the one recorded when the message started.
constexpr int32_t kSnapshotDelayFormat = 315;

bool DismissPressed(const TextGameValues& game) {
    const InputState& input = shellState().input;
    // Only presses that are new this frame count, and a left click counts only while
    // mouseInWindows is 1.
    return input.decideNew != 0 || input.cancelNew != 0 ||
           (game.mouseInWindows == 1 && input.mouseLeftNew != 0);
}

void PlaceWindow(MessageWindow& window, const TextGameValues& game) {
    const ShellGlobals& shell = shellState().shell;
    const int32_t magnification = std::max(shell.WindowScale, 1);
    // Position -1 means the default place: on a 640 × 480 screen, x is 640 / 40 = 16 and y is
    // int(480 * 9.5 / 15) = 304. Other positions are scaled by WindowScale, taken as at least 1.
    window.renderer.originX = game.messagePosition[0] == -1
                                  ? static_cast<float>(shell.ScreenWidth / 40)
                                  : static_cast<float>(game.messagePosition[0] * magnification);
    window.renderer.originY =
        game.messagePosition[1] == -1
            ? static_cast<float>(static_cast<int32_t>(shell.ScreenHeight * 9.5 / 15))
            : static_cast<float>(game.messagePosition[1] * magnification);
    window.placed = 1;
}

void OpenPendingMessage(MessageWindow& window, MessageWindowsState& handover,
                        const TextGameValues& game) {
    window.open = 1;
    // WindowBusy stays 1 until the message closes or a placed window that has closed is released.
    runningGame().WindowBusy = 1;
    window.renderer.typingSpeed = game.messageSpeed;
    window.renderer.laidOutText.clear();
    window.renderer.text = handover.message.MessageText;
    // Older data formats use the game's current delay instead of the one recorded with the
    // message.
    window.openDelay = gameData().basicSettings.DataFormatVersion() >= kSnapshotDelayFormat
                           ? handover.message.MessageSettingSnapshot
                           : game.messageOpenDelay;
    RenderText(window.renderer, false, 0, 1.0, 1.0);
    // The window is placed now, and again when the open delay runs out.
    PlaceWindow(window, game);
}

// The window while a message is open.
void UpdateOpenWindow(MessageWindow& window, MessageWindowsState& handover,
                      const TextGameValues& game) {
    TextRenderer& renderer = window.renderer;
    // An interpreter close request takes priority over everything else, unless choices share the
    // window.
    if (handover.ChoicesWithMessage == 0 && interpreterState().interpreter.CloseMessage) {
        CloseMessageWindow();
        return;
    }
    // During a key wait the cursor shows, and a dismiss only ends the wait without closing the
    // window.
    if (renderer.keyWaitActive != 0) {
        window.cursorVisible = 1;
        if (DismissPressed(game)) {
            renderer.keyWaitActive = 0;
        }
        return;
    }
    if (!FullyTyped(renderer)) {
        return;
    }
    // This is set only on frames where the text is fully typed, since UpdateMessageWindow clears
    // it each frame.
    handover.MessageFullyShown = 1;
    window.cursorVisible = 1;
    // With choices, the window stays open with the cursor hidden until the choices report closed.
    if (handover.ChoicesWithMessage != 0) {
        window.cursorVisible = 0;
        if (handover.ChoicesClosed != 0) {
            CloseMessageWindow();
        }
        return;
    }
    if (DismissPressed(game)) {
        CloseMessageWindow();
    }
    // The open check stops a window that a dismiss just closed from being closed a second time.
    if (window.open != 0 && renderer.autoClose != 0) {
        CloseMessageWindow();
    }
}

void DrawCursor(const MessageWindow& window, platform::Renderer& target,
                const TextGameValues& game) {
    const ShellState& state = shellState();
    const int32_t m = std::max(state.shell.WindowScale, 1);
    const int32_t screenHeight = state.shell.ScreenHeight;
    target.SetBlendMode(state.gameIni.SoftModeFlag >= 1 ? platform::BlendMode::Alpha
                                                        : platform::BlendMode::None,
                        state.gameIni.SoftModeFlag >= 1 ? 254 : 255);
    // The sheet is split vertically into cursorFrames cells, each shown for 5 updates: with 4
    // frames and a 64-pixel-high sheet, a cell is 16 high, and counter 13 shows cell 2 at sourceY
    // 32.
    const int32_t frames = std::max(window.cursorFrames, 1);
    const int32_t cellHeight = window.cursorHeight / frames;
    const int32_t sourceY = window.cursorCounter / 5 * cellHeight;
    // The cursor is centred on messageLayout[0]. y defaults to int(H * 14.2 / 15), and a set
    // position keeps it between 0 and int(H * 14.5 / 15).
    const int32_t x = game.messageLayout[0] - window.cursorWidth / 2;
    int32_t y = static_cast<int32_t>(screenHeight * 14.2 / 15);
    if (game.messagePosition[1] != -1) {
        y = std::max(std::min(static_cast<int32_t>(screenHeight * 14.5 / 15),
                              game.messagePosition[1] + game.messageLayout[1]),
                     0);
    }
    if (m == 1) {
        target.DrawImagePart(x, y, 0, sourceY, window.cursorWidth, cellHeight, window.cursorImage,
                             true);
        return;
    }
    // At a magnification above 1, the cell is cut into a temporary sub-image, which is stretched
    // and then deleted after drawing.
    const int32_t part =
        target.CreateSubImage(0, sourceY, window.cursorWidth, cellHeight, window.cursorImage);
    if (game.messagePosition[1] == -1) {
        const int32_t tileSize = state.shell.TileSize;
        target.DrawImageStretched(x * m, y, (x + window.cursorWidth) * m,
                                  (cellHeight + static_cast<int32_t>(tileSize * 14.2)) * m, part,
                                  true);
    } else {
        target.DrawImageStretched(x * m, y * m, (x + window.cursorWidth) * m,
                                  y * m + window.cursorHeight * m / frames, part, true);
    }
    target.DeleteHandle(part);
}

} // namespace

void MessageWindow::LoadMessageWindowGraphics() {
    platform::Renderer* target = WindowTarget();
    // The previous sheet is deleted before reloading, so its handle does not stay alive.
    if (cursorImage != -1 && target != nullptr) {
        target->DeleteHandle(cursorImage);
    }
    // Loading also resets the window to closed, unplaced and without a cursor.
    cursorImage = -1;
    openDelay = 0;
    cursorCounter = 0;
    placed = 0;
    open = 0;
    cursorVisible = 0;
    const Database& database = gameData().SystemDatabase;
    const std::string file = GetDatabaseText(database, kMessageWindowImageType, 0, 0);
    cursorFrames = CursorSheetFrames(0);
    cursorImage = LoadWindowGraphic(1, 1, nullptr, false, file);
    cursorLoaded = cursorImage != -1 ? 1 : 0;
    cursorWidth = 0;
    cursorHeight = 0;
    // The sizes stay 0 when the sheet failed to load or there is no target.
    if (cursorLoaded != 0 && target != nullptr) {
        target->GetImageSize(cursorImage, cursorWidth, cursorHeight);
    }
    renderer.colourTableStale = 1;
}

void MessageWindow::DestroyMessageWindow() {
    platform::Renderer* target = WindowTarget();
    if (cursorImage != -1 && target != nullptr) {
        target->DeleteHandle(cursorImage);
    }
    cursorImage = -1;
    cursorLoaded = 0;
}

void CloseMessageWindow() {
    // This works without a window too: the handover and the busy flag are reset either way.
    MessageWindowsState& handover = textState().messages;
    if (MessageWindow* window = textState().messageWindow) {
        window->cursorVisible = 0;
        window->renderer.text.clear();
        window->open = 0;
    }
    // Only a message from source 1 has a waiter whose WindowWait is cleared.
    if (handover.message.MessageSource == 1 && handover.message.MessageWaiter != nullptr) {
        handover.message.MessageWaiter->WindowWait = false;
    }
    interpreterState().interpreter.CloseMessage = false;
    handover.message.MessageText.clear();
    handover.message.MessageSource = -1;
    handover.message.MessageWaiter = nullptr;
    runningGame().WindowBusy = 0;
    handover.ChoicesWithMessage = 0;
    handover.ChoicesClosed = 0;
}

void UpdateMessageWindow() {
    MessageWindow* window = textState().messageWindow;
    if (window == nullptr) {
        return;
    }
    MessageWindowsState& handover = textState().messages;
    const TextGameValues game = ReadTextGameValues();
    // Reset each frame, so it is 1 only on frames where the open window finds the text fully
    // typed.
    handover.MessageFullyShown = 0;
    // Reflects the window as it was before this frame's update.
    handover.MessageWindowOpen = window->open != 0 ? 1 : 0;
    // Wraps at 5 updates per cursor cell, matching DrawCursor's counter / 5.
    window->cursorCounter = (window->cursorCounter + 1) % (5 * std::max(window->cursorFrames, 1));
    // While the delay counts down nothing else happens, with no typing, input or opening; the
    // window is placed again on the last tick.
    if (window->openDelay > 0) {
        --window->openDelay;
        if (window->openDelay == 0) {
            PlaceWindow(*window, game);
        }
        return;
    }
    // Typing advances by FrameStep, taken as at least 1.
    AdvanceTyping(window->renderer, std::max(shellState().shell.FrameStep, 1));
    if (window->open != 0) {
        UpdateOpenWindow(*window, handover, game);
        return;
    }
    if (!handover.message.MessageText.empty()) {
        OpenPendingMessage(*window, handover, game);
    } else if (window->placed == 1) {
        window->placed = 0;
        runningGame().WindowBusy = 0;
    }
}

void DrawMessageWindow() {
    MessageWindow* window = textState().messageWindow;
    if (window == nullptr) {
        return;
    }
    platform::Renderer* target = WindowTarget();
    const TextGameValues game = ReadTextGameValues();
    // A visible cursor is drawn even during the open delay; the text is drawn only after the
    // delay.
    if (target != nullptr && window->cursorLoaded != 0 && window->cursorVisible != 0 &&
        window->cursorImage != -1) {
        DrawCursor(*window, *target, game);
    }
    if (window->openDelay <= 0) {
        if (target != nullptr) {
            target->SetBlendMode(platform::BlendMode::None, 255);
        }
        RenderText(window->renderer, true, 0, 1.0, 1.0);
    }
}
