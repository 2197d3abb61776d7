/*
 * Runs the per-frame update of map characters and turns their quarter-pixel positions into screen
 * pixels. UpdateCharacter does one of three things each frame: it advances a jump, slides
 * preciseX/Y toward PreciseOf of the cell, or counts standing time. It then ticks the flash,
 * blink, shake and opacity-shift counters, the walk pattern and the forced route, and last shifts
 * the moving and slide values into their one- and two-frame-old copies. The screen getters read
 * the current map's camera and wrap positions on looping maps. The animation thresholds are module
 * state, rescaled at most once at the first update.
 */
#include "map/character.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "map/map_state.h"
#include "map/move_route.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Indexed by the clamped animation speed; the pattern changes only once animationTimer exceeds the
// entry.
std::array<int32_t, 7> animationThresholds{0, 6, 10, 16, 24, 60, 84};
bool thresholdsRescaled = false;

// 5-pattern chips cycle through more patterns, so they change them faster; done once per run.
void RescaleThresholdsForFivePatterns() {
    if (thresholdsRescaled || gameData().basicSettings.AnimationPatternCount() != 5) {
        return;
    }
    thresholdsRescaled = true;
    // Entries 1 to 4 become 3, 5, 8 and 12, entry 5 becomes 40 and entry 6 becomes 63; entry 0
    // stays 0.
    for (size_t i = 1; i <= 4; ++i) {
        animationThresholds[i] /= 2;
    }
    animationThresholds[5] = animationThresholds[5] * 2 / 3;
    animationThresholds[6] = animationThresholds[6] * 3 / 4;
}

int32_t TileSize() {
    return shellState().shell.TileSize;
}

int32_t FrameStep() {
    return shellState().shell.FrameStep;
}

// Quarter pixels to pixels, rounding away from the camera as the drawing expects.
int32_t QuarterToPixels(int32_t v) {
    // For example 5 gives 2, -5 gives -1 and -4 gives 0. The 64-bit sum keeps v near the 32-bit
    // maximum from overflowing.
    return v >= 0 ? static_cast<int32_t>((int64_t{v} + 3) / 4) : (v + 1) / 4;
}

// The value raised by whole sizes while it is below the floor, in one step: a loaded position may
// lie billions of pixels away.
int32_t RaisedToFloor(int32_t value, int32_t floor, int32_t size) {
    if (value >= floor || size <= 0) {
        return value;
    }
    // The smallest whole number of sizes that reaches the floor: value -250, floor 0, size 100
    // gives 3 steps and returns 50.
    const int64_t steps = (int64_t{floor} - value + size - 1) / size;
    return static_cast<int32_t>(value + steps * size);
}

int32_t ViewWidth() {
    const ShellGlobals& shell = shellState().shell;
    // A scale of 0 or less is taken as 1, so the division never fails.
    return shell.ScreenWidth / std::max(shell.WindowScale, 1);
}

// The first row of the screen above which the characters wrap on a vertically looping map.
int32_t UpperLimit() {
    // The tile drawer keeps its first visible row at -1, so the limit is 0.
    return 0;
}

// A nonzero animation order simply cycles. Order 0 ping-pongs instead: 3 patterns from base 1 give
// 1, 2, 1, 0, and 5 patterns from base 2 give 2, 3, 4, 3, 2, 1, 0, 1. Other pattern counts with
// order 0 leave the pattern unchanged.
void AdvancePattern(Game_Character& c, int32_t patterns) {
    if (gameData().basicSettings.AnimationOrder() != 0) {
        c.animationPhase = static_cast<int16_t>((c.animationPhase + 1) % patterns);
        c.pattern = static_cast<int16_t>((c.basePattern + c.animationPhase) % patterns);
    } else if (patterns == 3) {
        c.animationPhase = static_cast<int16_t>((c.animationPhase + 1) % 4);
        c.pattern =
            static_cast<int16_t>(c.animationPhase <= 1 ? c.basePattern + c.animationPhase
                                                       : c.basePattern - c.animationPhase + 2);
    } else if (patterns == 5) {
        c.animationPhase = static_cast<int16_t>((c.animationPhase + 1) % 8);
        const int32_t phase = c.animationPhase;
        c.pattern = static_cast<int16_t>(phase <= 4 ? c.basePattern + 2 - std::abs(2 - phase)
                                                    : c.basePattern + std::abs(6 - phase) - 2);
    }
}

void UpdatePattern(Game_Character& c) {
    if (c.animationTimer <= AnimationThreshold(c.animationSpeed)) {
        return;
    }
    // A character that has stood for more than one frame step, with neither step nor in-place
    // animation, drops back to its neutral pattern instead of advancing.
    if (c.stepAnimation == 0 && c.idleTime > FrameStep() && c.animateInPlace == 0) {
        c.pattern = c.neutralPattern;
        c.animationPhase = 0;
    } else {
        AdvancePattern(c, gameData().basicSettings.AnimationPatternCount());
    }
    c.animationTimer = 0;
}

// One axis of a character shake: a triangle of 2h frames from 0 to the amplitude and back. The
// effect command gives amplitudes and periods of any size: the arithmetic wraps.
int32_t ShakeAmplitudeNow(int32_t amplitude, int32_t phase, int32_t half) {
    if (half <= 0) {
        return 0;
    }
    // Phase counts down from 2h. With amplitude 10 and h 5, phase 10 gives 0, phase 7 gives 6,
    // phase 5 gives 10 and phase 2 gives 4.
    if (phase < half) {
        return wrapping::Product(amplitude, phase) / half;
    }
    return wrapping::Difference(
        amplitude, wrapping::Product(wrapping::Difference(phase, half), amplitude) / half);
}

void UpdateShake(Game_Character& c) {
    if (c.shakeCount < 1) {
        c.shakeOffsetX = 0;
        c.shakeOffsetY = 0;
        return;
    }
    // Successive counts swing to alternate sides: odd counts give a positive offset, even counts a
    // negative one.
    const int32_t sign = c.shakeCount % 2 == 1 ? 1 : -1;
    c.shakeOffsetX = wrapping::Product(
        sign, ShakeAmplitudeNow(c.shakeAmplitudeX, c.shakePhase, c.shakeHalfPeriod));
    c.shakeOffsetY = wrapping::Product(
        sign, ShakeAmplitudeNow(c.shakeAmplitudeY, c.shakePhase, c.shakeHalfPeriod));
    c.shakePhase = wrapping::Difference(c.shakePhase, 1);
    if (c.shakePhase <= 0) {
        // Endless counts swing between two values forever.
        if (c.shakeCount >= 100000 && c.shakeCount % 2 == 0) {
            c.shakeCount = wrapping::Sum(c.shakeCount, 2);
        }
        c.shakeCount = wrapping::Difference(c.shakeCount, 1);
        c.shakePhase = wrapping::Product(2, c.shakeHalfPeriod);
    }
}

void UpdateStanding(Game_Character& c) {
    const double step = FrameStep();
    // The timer runs while standing only for in-place walking, step animation (at three quarters
    // speed) or a non-neutral pattern, so the last of these returns to neutral after one
    // threshold.
    if (c.animateInPlace == 1 && c.walkAnimation != 0) {
        c.animationTimer += step;
    } else if (c.stepAnimation != 0) {
        c.animationTimer += 0.75 * step;
    } else if (c.pattern != c.neutralPattern) {
        c.animationTimer += step;
    }
    c.idleTime += FrameStep();
}

} // namespace

int32_t AnimationThreshold(int32_t animationSpeed) {
    const int32_t index = std::clamp(animationSpeed, 0, 6);
    return animationThresholds[static_cast<size_t>(index)];
}

int32_t MoveSpeedDistance(int32_t moveSpeed, bool playerTable) {
    const int32_t level = std::clamp(moveSpeed, 0, 6);
    return gameData().basicSettings.MoveSpeed(level, !playerTable);
}

int32_t DiagonalFacing(int32_t currentDirection, int32_t diagonal, bool eightDirectionChips) {
    if (eightDirectionChips) {
        return diagonal;
    }
    // Diagonals 3 and 9 lean right, 1 and 7 left; 1 and 3 point down, 7 and 9 up.
    const bool right = diagonal == 3 || diagonal == 9;
    const int32_t horizontal = right ? 6 : 4;
    const int32_t vertical = diagonal <= 3 ? 2 : 8;
    // A character facing against the horizontal part turns to it rather than to the vertical.
    return currentDirection == 10 - horizontal ? horizontal : vertical;
}

int64_t AutonomousWait(int32_t moveFrequency) {
    // Frequency 6 waits 6 x 6 x 20 = 720 ticks.
    return int64_t{moveFrequency} * moveFrequency * 20;
}

int32_t OpacityShiftNow(const Game_Character& c) {
    // Starts at start when left equals total and reaches target at left 0. With start 255, target
    // 0, total 60 and left 30, it gives 0 - (-255 x 30 / 60) = 127.
    const int32_t distance = wrapping::Difference(c.opacityShiftTarget, c.opacityShiftStart);
    return wrapping::Difference(c.opacityShiftTarget,
                                wrapping::Product(distance, c.opacityShiftLeft) /
                                    std::max(c.opacityShiftTotal, 1));
}

// A new character has the empty graphic (no chip layout) from its field defaults.
Game_Character::Game_Character() {
    ApplyCharacterSettings();
    pattern = neutralPattern;
}

int32_t Game_Character::PreciseOf(int32_t cell, int32_t offset) {
    // A damaged save may hold any cell or offset: the position wraps at 32 bits.
    const auto unit = static_cast<uint32_t>(TileSize()) * 2;
    return static_cast<int32_t>(static_cast<uint32_t>(cell) * unit +
                                static_cast<uint32_t>(offset) * 4u);
}

void Game_Character::ApplyCharacterSettings() {
    const GameBasicSettings& settings = gameData().basicSettings;
    tall = settings.CharacterOption() == 1 ? 1 : 0;
    stepSize = settings.CharacterStep() == 1 ? 2 : 1;
    eightDirectionChips = settings.CharacterGraphicDirections() == 8 ? 1 : 0;
    if (settings.AnimationPatternCount() == 3) {
        basePattern = neutralPattern = 1;
    } else if (settings.AnimationPatternCount() == 5) {
        basePattern = neutralPattern = 2;
    }
}

bool Game_Character::SetCharacterGraphic(const std::string& fileName) {
    if (erased != 0 && isPlayer == 0 && partyMember == 0) {
        return false;
    }
    graphicFile = fileName;
    chipLayout = 0;
    const auto contains = [&](const char* upper, const char* lower) {
        return fileName.find(upper) != std::string::npos ||
               fileName.find(lower) != std::string::npos;
    };
    // Later matches override earlier ones, so a name ending in "$.png" is -1. Only the two
    // spellings shown are recognised.
    if (contains("T.PNG", "T.png")) {
        chipLayout = 1;
    }
    if (contains("TX.PNG", "TX.png")) {
        chipLayout = 2;
    }
    if (contains("$.PNG", "$.png")) {
        chipLayout = -1;
    }
    return true;
}

bool Game_Character::SetOverlayGraphic(const std::string& fileName, int32_t slot) {
    if (erased != 0 && isPlayer == 0 && partyMember == 0) {
        return false;
    }
    // The vector only grows here, to the slot's size; unset slots in between stay empty.
    const size_t index = static_cast<size_t>(std::clamp(slot, 1, 5));
    if (overlayFiles.size() < index) {
        overlayFiles.resize(index);
    }
    overlayFiles[index - 1] = fileName;
    overlaysChanged = 1;
    // Emptying the last slot also drops any empty slots before it, so the size counts up to the
    // last named overlay.
    while (!overlayFiles.empty() && overlayFiles.back().empty()) {
        overlayFiles.pop_back();
    }
    return true;
}

bool Game_Character::UpdateMovingFlag() {
    // In the same wrap-around as the save reader places a character on its cell.
    moving = preciseX != PreciseOf(cellX, offsetX) || preciseY != PreciseOf(cellY, offsetY);
    return moving != 0;
}

void Game_Character::UpdateCharacter() {
    RescaleThresholdsForFivePatterns();
    // Each frame covers 1/(left + 1) of the remaining distance, so it lands exactly when left
    // reaches 0. From 0 toward 100 with 4 frames left, x becomes 20.
    if (jumpFramesLeft > 0) {
        const int32_t left = std::max(0, jumpFramesLeft - FrameStep());
        jumpFramesLeft = left;
        const int64_t targetX = PreciseOf(cellX, offsetX);
        const int64_t targetY = PreciseOf(cellY, offsetY);
        preciseX = static_cast<int32_t>((int64_t{preciseX} * left + targetX) / (int64_t{left} + 1));
        preciseY = static_cast<int32_t>((int64_t{preciseY} * left + targetY) / (int64_t{left} + 1));
    } else if (UpdateMovingFlag() || slidingThisFrame != 0) {
        SlideTowardGrid();
    } else {
        UpdateStanding(*this);
    }
    if (flashLeft > 0) {
        flashLeft -= 1;
    }
    if (blinkPeriod > 0) {
        // Periods and counters of any size wrap; twice a positive period is never 0 or -1.
        if (blinkMode == 0) {
            blinkCounter = wrapping::Sum(blinkCounter, 1) % wrapping::Product(2, blinkPeriod);
        } else if (blinkMode == 1) {
            blinkCounter = wrapping::Sum(blinkCounter, 1) % blinkPeriod;
        }
    }
    UpdateShake(*this);
    if (opacityShiftLeft > 0) {
        opacityShiftLeft -= 1;
    }
    UpdatePattern(*this);
    // The wait counts down in frame steps; the forced route resumes only once it has run out, and
    // never for the player.
    if (routeWait > 0) {
        routeWait -= FrameStep();
    } else if (isPlayer == 0 && forcedRouteActive != 0) {
        RunMoveRoute(*this);
    }
    // These copies must be taken after everything else in the frame, so that next frame reads this
    // frame's values as the old ones.
    movingTwoFramesAgo = wasMoving;
    wasMoving = moving;
    prevSlideX = lastSlideX;
    prevSlideY = lastSlideY;
    lastSlideX = slideDoneX;
    lastSlideY = slideDoneY;
}

void Game_Character::SlideTowardGrid() {
    const bool playerTable = isPlayer != 0 || partyMember != 0;
    const int32_t d = MoveSpeedDistance(moveSpeed, playerTable) * FrameStep();
    const int32_t tx = PreciseOf(cellX, offsetX);
    const int32_t ty = PreciseOf(cellY, offsetY);
    const auto& percent = runningGame().activeGameState.party.DiagonalPercent;
    // Each axis gets its percent of d while the other axis is still moving, with at least 1. For
    // example, d 16 and 70 % give 11.
    const int32_t kx = std::max(1, static_cast<int32_t>(int64_t{d} * percent[0] / 100));
    const int32_t ky = std::max(1, static_cast<int32_t>(int64_t{d} * percent[1] / 100));
    // Each move stops at the target, so it is made in 64 bits and never passes 32.
    if (ty > preciseY) {
        preciseY = static_cast<int32_t>(
            std::min<int64_t>(int64_t{preciseY} + (preciseX == tx ? d : ky), ty));
    }
    if (tx < preciseX) {
        preciseX = static_cast<int32_t>(
            std::max<int64_t>(int64_t{preciseX} - (preciseY == ty ? d : kx), tx));
    }
    if (preciseX < tx) {
        preciseX = static_cast<int32_t>(
            std::min<int64_t>(int64_t{preciseX} + (preciseY == ty ? d : kx), tx));
    }
    if (ty < preciseY) {
        preciseY = static_cast<int32_t>(
            std::max<int64_t>(int64_t{preciseY} - (preciseX == tx ? d : ky), ty));
    }
    const int32_t unit = TileSize() * 2;
    // The assisted slide ends once the drawn x, less the pixel offset, lies right of the cell's
    // left edge and y has arrived.
    if (wrapping::Product(cellX, unit) <
            wrapping::Difference(preciseX, wrapping::Product(4, offsetX)) &&
        preciseY == ty) {
        assistedWallSlide = 0;
    }
    // Idle time grows on each sliding frame that ends on the target.
    if (preciseX == tx && preciseY == ty) {
        idleTime += FrameStep();
    }
    if (walkAnimation != 0) {
        animationTimer += FrameStep();
    } else if (stepAnimation != 0) {
        animationTimer += 0.75 * FrameStep();
    }
}

int32_t Game_Character::GetCharacterScreenX(bool wrap) const {
    const GameMap& map = mapState().gameMap;
    // A loaded camera, position or shake may be of any size: the sums wrap.
    int32_t x = wrapping::Sum(
        wrapping::Sum(QuarterToPixels(wrapping::Difference(preciseX, map.CameraX)), TileSize() / 2),
        shakeOffsetX);
    if (map.LoopX) {
        const int32_t mapWidth = map.Width() * TileSize();
        if (wrap) {
            // After wrap lifts x to 0 or more, a character beyond the view plus half the hidden
            // width moves one map width left. With map 640 and view 320 the limit is 480, so x 600
            // is drawn at -40.
            x = RaisedToFloor(x, 0, mapWidth);
        }
        const int32_t view = ViewWidth();
        if (x > view + std::max(0, (mapWidth - view) / 2)) {
            x -= mapWidth;
        }
    }
    return x;
}

int32_t Game_Character::GetCharacterScreenY(bool wrap) const {
    const GameMap& map = mapState().gameMap;
    // A jump across a looping map may be long and its counters of any size: the arc wraps.
    int32_t arc = 0;
    if (jumpFramesLeft > 0) {
        const int32_t fromMiddle = wrapping::Difference(jumpFramesLeft, jumpHalf);
        const int32_t b = fromMiddle < 0 ? wrapping::Difference(0, fromMiddle) : fromMiddle;
        // b is the distance from the jump's middle, and the arc is 0 at both ends and lowest in
        // the middle. With tiles of 16 (divisor 10) and half 10, the middle lifts the character by
        // 3 x 100 / 10 = 30 pixels.
        const int32_t arcDivisor = std::max(1, 160 / TileSize());
        arc = wrapping::Product(wrapping::Difference(wrapping::Product(b, b),
                                                     wrapping::Product(jumpHalf, jumpHalf)),
                                3) /
              arcDivisor;
    }
    // A loaded height of any size: the sums wrap.
    const int32_t lifted = wrapping::Difference(
        wrapping::Sum(QuarterToPixels(wrapping::Difference(preciseY, map.CameraY)), TileSize()),
        heightOffset);
    int32_t y = wrapping::Sum(wrapping::Sum(arc, lifted), shakeOffsetY);
    if (map.LoopY) {
        const int32_t mapHeight = map.Height() * TileSize();
        const int32_t upper = UpperLimit();
        if (wrap) {
            y = RaisedToFloor(y, upper, mapHeight);
        }
        // Keeps y within (upper limit, map height] after the optional lift.
        if (y > mapHeight) {
            y -= mapHeight;
        }
        if (y <= upper) {
            y += mapHeight;
        }
    }
    return y;
}

int32_t Game_Character::GetCharacterBaseY() const {
    const GameMap& map = mapState().gameMap;
    int32_t b =
        wrapping::Sum(QuarterToPixels(wrapping::Difference(preciseY, map.CameraY)), TileSize());
    if (map.LoopY) {
        const int32_t mapHeight = map.Height() * TileSize();
        const int32_t upper = UpperLimit();
        // Always lifted, whatever the getters' wrap flag. CameraY is in quarter pixels, so CameraY
        // / 4 is the camera row in pixels, and the final step keeps b within (upper limit, map
        // height].
        b = RaisedToFloor(b, upper, mapHeight);
        if (b > mapHeight - map.CameraY / 4) {
            b -= mapHeight;
        }
        if (b <= upper) {
            b += mapHeight;
        }
        if (b > mapHeight) {
            b -= mapHeight;
        }
    }
    // The shake is added after the wrap, so it may move the base line outside that range.
    return wrapping::Sum(b, shakeOffsetY);
}
