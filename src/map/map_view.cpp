// The view of the current map: scrolling, shake and zoom, as GameMap members.

#include "map/game_map.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Shake durations at or above this value are never counted down by StepShakeAxis.
constexpr int32_t kEndlessShake = 100000;

// Speed 8 moves the whole distance at once, with the half-tile count capped so the product stays
// below 2000000000: tile size 16 and distance 10 give 320. Other speeds give powers of two: speed
// 3 gives 2^4 = 16 and speed 9 gives 2^9 = 512.
int32_t ScrollBaseStep(int32_t speed, int32_t distance, int32_t tileSize) {
    if (speed == 8) {
        // One frame along one axis: the whole distance, in whole half tiles.
        const int64_t unit = int64_t{tileSize} * 2;
        return static_cast<int32_t>(std::min<int64_t>(2000000000 / unit, distance) * unit);
    }
    const int32_t power = speed <= 7 ? speed + 1 : speed;
    return static_cast<int32_t>(std::pow(2.0, power));
}

// Splits the base step by this axis' share of the straight-line length, so both axes finish
// together: dx 30, dy 40 and speed 3 give steps 16·0.6 → 9 and 16·0.8 → 12. A zero length, or a
// step that truncates below 1, gives 1.
int32_t ScrollStep(int32_t speed, int32_t distance, double length, int32_t tileSize) {
    if (length <= 0) {
        return 1;
    }
    const double step = ScrollBaseStep(speed, distance, tileSize) * (distance / length);
    return std::max(1, static_cast<int32_t>(step));
}

// The camera limit on a map that does not loop: the map's size less the view, in quarter pixels.
int64_t CameraLimit(int32_t tiles, int32_t viewPixels) {
    // A map smaller than the view gives a negative limit, which ScrolledCamera turns into 0.
    return (int64_t{tiles} * shellState().shell.TileSize - viewPixels) * 4;
}

// One axis of the scroll by s (0 < s). A camera moving forward on a looping map is not wrapped and
// may pass 32 bits: it wraps as the game's integers do. Every other result lies within the map.
int32_t ScrolledCamera(int32_t camera, int32_t s, bool forward, bool loops, int64_t size,
                       int64_t limit) {
    if (forward) {
        if (loops) {
            return wrapping::Sum(camera, s);
        }
        return static_cast<int32_t>(
            std::max<int64_t>(0, std::min<int64_t>(int64_t{camera} + s, limit)));
    }
    // Size 1280, camera 10 and s 30 give (1280 - 30 + 10) % 1280 = 1260.
    if (loops && size > 0) {
        return static_cast<int32_t>((size - s + camera) % size);
    }
    // Going back without looping stops at 0; the limit only bounds forward moves.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{camera} - s, 0));
}

// Once duration is down to 1 or less, the position keeps moving only while it stays on one side of
// zero, and becomes 0 at the step that would reach or cross it.
void StepShakeAxis(GameMap::Shake& shake) {
    if (shake.duration <= 0 && shake.position == 0) {
        return;
    }
    // Example: speed 2, amplitude 4, direction 1 and FrameStep 1 swing by 2·4·64/10 = 51 per call;
    // a larger FrameStep swings less per call.
    const int32_t frameStep = std::max(shellState().shell.FrameStep, 1);
    // Amplitude and speed reach 2^15 each: the product needs 64 bits.
    const int64_t delta =
        int64_t{shake.speed} * shake.amplitude * shake.direction * 64 / frameStep / 10;
    const int64_t position = shake.position;
    if (shake.duration > 1 || position * (position + delta) > 0) {
        shake.position =
            static_cast<int32_t>(std::clamp<int64_t>(position + delta, INT32_MIN, INT32_MAX));
    } else {
        shake.position = 0;
    }
    // Amplitude 4 turns the swing back beyond ±512.
    if (shake.position > shake.amplitude * 128) {
        shake.direction = -1;
    } else if (shake.position < -shake.amplitude * 128) {
        shake.direction = 1;
    }
    if (shake.duration >= 1 && shake.duration < kEndlessShake) {
        shake.duration -= 1;
    }
}

// Loaded zoom values may be of any size: the difference is taken in 64 bits as well.
int32_t Interpolate(int32_t target, int32_t start, int32_t remaining, int32_t duration) {
    return static_cast<int32_t>(target -
                                (int64_t{target} - start) * remaining / std::max(duration, 1));
}

} // namespace

// Directions 6 and 2 move forward and 4 and 8 move back; an axis of 0 gets a back code but no
// distance, so it stays put.
void GameMap::StartMapScroll(int32_t dx, int32_t dy, int32_t speed) {
    ScrollDirectionX = dx > 0 ? 6 : 4;
    ScrollDirectionY = dy > 0 ? 2 : 8;
    ScrollRemainingX = std::abs(dx);
    ScrollRemainingY = std::abs(dy);
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const int32_t tileSize = shellState().shell.TileSize;
    ScrollStepX = ScrollStep(speed, ScrollRemainingX, length, tileSize);
    ScrollStepY = ScrollStep(speed, ScrollRemainingY, length, tileSize);
}

// Each axis moves by its step cut to what remains, so the last step lands exactly (remaining 5
// with step 9 moves 5 and leaves 0). Direction codes other than those StartMapScroll sets use up
// the distance without moving the camera.
void GameMap::StepScroll() {
    const ShellGlobals& shell = shellState().shell;
    const int32_t scale = std::max(shell.WindowScale, 1);
    if (ScrollRemainingX > 0) {
        const int32_t s = std::clamp(ScrollStepX, -ScrollRemainingX, ScrollRemainingX);
        const int64_t wide = int64_t{Width()} * shell.TileSize * 4;
        if (ScrollDirectionX == 6 || ScrollDirectionX == 4) {
            CameraX = ScrolledCamera(CameraX, s, ScrollDirectionX == 6, LoopX, wide,
                                     CameraLimit(Width(), shell.ScreenWidth / scale));
        }
        ScrollRemainingX = std::max(ScrollRemainingX - ScrollStepX, 0);
    }
    if (ScrollRemainingY > 0) {
        const int32_t s = std::clamp(ScrollStepY, -ScrollRemainingY, ScrollRemainingY);
        const int64_t high = int64_t{Height()} * shell.TileSize * 4;
        if (ScrollDirectionY == 2 || ScrollDirectionY == 8) {
            CameraY = ScrolledCamera(CameraY, s, ScrollDirectionY == 2, LoopY, high,
                                     CameraLimit(Height(), shell.ScreenHeight / scale));
        }
        ScrollRemainingY = std::max(ScrollRemainingY - ScrollStepY, 0);
    }
}

void GameMap::StepMapShake() {
    StepShakeAxis(horizontalShake);
    StepShakeAxis(verticalShake);
}

// Bits 0–3 give the amplitude as a power of two, bits 4–7 the speed and bits 8–11 the kind: 0x123
// is kind 1, horizontal, with speed 4 and amplitude 8. Kind 2 zeroes both durations so each
// position winds back to 0; kinds other than 0, 1 and 2 are ignored.
void GameMap::StartShake(int32_t subCode, int32_t duration) {
    const int32_t kind = (subCode >> 8) & 0xF;
    if (kind == 2) {
        horizontalShake.duration = 0;
        verticalShake.duration = 0;
        return;
    }
    if (kind != 0 && kind != 1) {
        return;
    }
    // The position is kept: a new shake goes on from where the old one stands.
    Shake& shake = kind == 0 ? verticalShake : horizontalShake;
    shake.amplitude = 1 << (subCode & 0xF);
    shake.speed = 1 << ((subCode >> 4) & 0xF);
    shake.direction = 1;
    // StepShakeAxis moves freely only while duration exceeds 1, so a duration of d gives d free
    // frames; the unsigned add lets the largest value wrap.
    shake.duration = static_cast<int32_t>(static_cast<uint32_t>(duration) + 1u);
}

// Each new zoom starts from the point the previous one has reached, so retargeting mid-way causes
// no jump.
void GameMap::StartZoom(int32_t x, int32_t y, int32_t percent, int32_t frames) {
    zoom.startPercent =
        Interpolate(zoom.targetPercent, zoom.startPercent, zoom.remaining, zoom.duration);
    // At 100 percent the centre jumps to the new point instead of sliding there.
    if (zoom.startPercent == 100) {
        zoom.startX = x;
        zoom.startY = y;
    } else {
        zoom.startX = Interpolate(zoom.targetX, zoom.startX, zoom.remaining, zoom.duration);
        zoom.startY = Interpolate(zoom.targetY, zoom.startY, zoom.remaining, zoom.duration);
    }
    zoom.targetX = x;
    zoom.targetY = y;
    zoom.targetPercent = std::max(percent, 1);
    zoom.duration = frames;
    zoom.remaining = frames;
}

// With duration 4, start 100 and target 200 the percent shows 125, 150, 175 and 200; with no
// frames left, the current values follow the targets.
void GameMap::StepZoom() {
    if (zoom.remaining > 0) {
        zoom.remaining -= 1;
        if (zoom.remaining <= 0) {
            zoom.startPercent = zoom.targetPercent;
        }
        zoom.currentX = Interpolate(zoom.targetX, zoom.startX, zoom.remaining, zoom.duration);
        zoom.currentY = Interpolate(zoom.targetY, zoom.startY, zoom.remaining, zoom.duration);
        zoom.currentPercent =
            Interpolate(zoom.targetPercent, zoom.startPercent, zoom.remaining, zoom.duration);
    } else {
        zoom.currentX = zoom.targetX;
        zoom.currentY = zoom.targetY;
        zoom.currentPercent = zoom.targetPercent;
    }
}
