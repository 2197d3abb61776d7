/*
 * Runs the controlled character's frame. UpdatePlayer may step by the direction input. It then
 * updates the character, leads the five party members, moves the camera, wraps positions at loop
 * seams, runs move routes and starts events by touch, and last checks the action key. A cell is
 * half a tile: it spans TileSize * 2 quarter pixels, and a map has 2 * Width() columns. Followers
 * replay the player's recorded directions and slide vectors, each reading the entry at its rank
 * times the follow interval. PushFollowDirection feeds the direction history and UpdateParty trims
 * it each frame.
 */
#include "map/player.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "map/map_state.h"
#include "map/move_route.h"
#include "map/tile_passability.h"
#include "map/upcalls.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>

namespace {

// GatherParty fills the history with this many zeros. A zero entry makes a follower stand still,
// so each follower holds its place until real steps reach its index.
constexpr size_t kGatheredHistoryLength = 100;

int32_t TileSize() {
    return shellState().shell.TileSize;
}

// Whether value lies in [low, high], the bounds taken in 64 bits: a loaded cell may lie at either
// end of the 32-bit range.
bool InRange(int32_t value, int64_t low, int64_t high) {
    return value >= low && value <= high;
}

// Triggers outside 0..31 give no bit, so such events never match any enabled set.
uint32_t TriggerBit(int32_t trigger) {
    return trigger >= 0 && trigger < 32 ? 1u << trigger : 0u;
}

// Past this distance from the camera, in quarter pixels, the camera follows the player. A loaded
// save may hold any offset, so the sum wraps as the game's integers do.
int32_t CameraFollowLimit(int32_t view, int32_t offset, int32_t tileSize) {
    // Worked example: view 320 px, offset 0, tile 16 gives (320 + 0 - 16) * 2 = 608 quarter
    // pixels. That is 152 px, half the view less half a tile.
    const uint32_t sum = static_cast<uint32_t>(view) + 2u * static_cast<uint32_t>(offset) -
                         static_cast<uint32_t>(tileSize);
    return static_cast<int32_t>(sum * 2u);
}

// Keypad directions: 3, 6 and 9 give +1 (right), 1, 4 and 7 give -1 (left), and all others give 0.
int32_t HorizontalPart(int32_t d) {
    if (d == 3 || d == 6 || d == 9) {
        return 1;
    }
    return d == 1 || d == 4 || d == 7 ? -1 : 0;
}

// 1, 2 and 3 give +1 (rows grow downward), 7, 8 and 9 give -1, and all others give 0.
int32_t VerticalPart(int32_t d) {
    if (d == 1 || d == 2 || d == 3) {
        return 1;
    }
    return d == 7 || d == 8 || d == 9 ? -1 : 0;
}

// A modulus of zero or less returns the value unchanged; otherwise the result lies in [0,
// modulus), e.g. -5 with 40 gives 35.
int32_t PositiveModulo(int32_t value, int32_t modulus) {
    if (modulus <= 0) {
        return value;
    }
    const int32_t rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

bool TransferOrTransitionPending() {
    return mapState().mapFrame.TransferPending != 0 ||
           runningGame().screenTransition.CaptureRequest != 0;
}

// Only the four cardinal directions have a permission, and diagonals and 0 are refused, so
// MoveByInput splits a diagonal before asking.
bool WalkingAllowed(int32_t d) {
    const auto& permissions = shellState().input.walkingPermissions;
    switch (d) {
    case 2:
        return permissions[ButtonDown] != 0;
    case 4:
        return permissions[ButtonLeft] != 0;
    case 6:
        return permissions[ButtonRight] != 0;
    case 8:
        return permissions[ButtonUp] != 0;
    default:
        return false;
    }
}

// Whether an event's rows meet the row y of the player's check: [y - r2 - above, y + r2 + below],
// a tall event reaching one row further down.
bool RowsMatch(const Game_Event& event, int32_t y, int32_t above, int32_t below) {
    const int32_t r2 = event.RangeY();
    const int32_t extra = event.tall != 0 ? 1 : 0;
    return InRange(event.cellY, int64_t{y} - r2 - above, int64_t{y} + r2 + extra + below);
}

// One pass of the action check at the front cell; the first matching event, or null.
Game_Event* FindActionTarget(uint32_t enabled, int32_t x, int32_t y, int32_t v, int32_t e,
                             int32_t f) {
    // Scans in event order and returns at the first hit, so one pass starts at most one event.
    // Walkable events are skipped here, unlike in TouchCheckAtPlayer.
    for (Game_Event& event : mapState().gameMap.events) {
        if ((TriggerBit(event.trigger) & enabled) == 0 || event.IsJumping() || event.IsWalkable()) {
            continue;
        }
        const int32_t r1 = event.RangeX();
        if (RowsMatch(event, y, v, e) &&
            InRange(event.cellX, int64_t{x} - r1 - 1, int64_t{x} + r1 + 1 + f)) {
            return &event;
        }
    }
    return nullptr;
}

} // namespace

// Party members get references -3 (first) to -7 (fifth); the player itself is -2.
Game_Player::Game_Player() {
    ApplyCharacterSettings();
    isPlayer = 1;
    wallSlide = 1;
    characterId = -2;
    for (size_t i = 0; i < partyMembers.size(); ++i) {
        Game_Character& member = partyMembers[i];
        member.passThrough = 1;
        member.partyMember = 1;
        member.characterId = -3 - static_cast<int32_t>(i);
    }
}

// In copy-last mode only the latest direction is kept, and every follower repeats it. Otherwise
// the direction goes to the front of the history, and UpdateParty drops the oldest entry at the
// end of the frame, so the length stays constant. historyPushed tells UpdateParty to step the
// followers this frame.
void Game_Player::PushFollowDirection(int32_t d) {
    if (followersCopyLast != 0) {
        lastFollowDirection = d;
    } else {
        followHistory.insert(followHistory.begin(), d);
    }
    historyPushed = 1;
}

// Cells, precise positions and offsets are copied. The slide histories are emptied so that no
// earlier slide is replayed.
void Game_Player::GatherParty() {
    for (Game_Character& member : partyMembers) {
        member.cellX = cellX;
        member.cellY = cellY;
        member.preciseX = preciseX;
        member.preciseY = preciseY;
        member.offsetX = offsetX;
        member.offsetY = offsetY;
    }
    followHistory.assign(kGatheredHistoryLength, 0);
    slideHistoryX.clear();
    slideHistoryY.clear();
}

bool Game_Player::ContactCheckAt(int32_t x, int32_t y, int32_t d) {
    // While the main interpreter runs, no event starts by contact.
    if (MainInterpreterBusy()) {
        return false;
    }
    // A tall player reaches one row further up.
    const int32_t pt = tall;
    // Moving sideways with a downward offset reaches one row further down. Moving vertically with
    // a rightward offset reaches one column further right.
    const int32_t e = (d == 4 || d == 6) && offsetY > 0 ? 1 : 0;
    const int32_t f = (d == 2 || d == 8) && offsetX > 0 ? 1 : 0;
    bool matched = false;
    // Unlike ActionCheck, every matching event starts, not just the first.
    for (Game_Event& event : mapState().gameMap.events) {
        if ((event.trigger != PlayerTouchTrigger && event.trigger != EventTouchTrigger) ||
            event.IsJumping() || event.IsWalkable()) {
            continue;
        }
        const int32_t r1 = event.RangeX();
        if (RowsMatch(event, y, pt, e) &&
            InRange(event.cellX, int64_t{x} - r1 - 1, int64_t{x} + r1 + 1 + f)) {
            event.Start();
            matched = true;
        }
    }
    return matched;
}

bool Game_Player::TouchCheckAtPlayer(uint32_t enabled) {
    if (MainInterpreterBusy()) {
        return false;
    }
    bool matched = false;
    for (Game_Event& event : mapState().gameMap.events) {
        // Walkable events are included here, unlike in the contact and action checks.
        if ((TriggerBit(event.trigger) & enabled) == 0 || event.IsJumping()) {
            continue;
        }
        const int32_t r1 = event.RangeX();
        // Event-touch events reach one column further on each side than player-touch events.
        const int32_t reach = event.trigger == EventTouchTrigger ? 1 : 0;
        if (RowsMatch(event, cellY, tall, 0) &&
            InRange(event.cellX, int64_t{cellX} - r1 - reach, int64_t{cellX} + r1 + reach)) {
            event.Start();
            matched = true;
        }
    }
    return matched;
}

bool Game_Player::ActionCheck(uint32_t enabled) {
    if (MainInterpreterBusy()) {
        return false;
    }
    const GameMap& map = mapState().gameMap;
    const int32_t s = stepSize;
    const int32_t d = direction;
    const int32_t h = HorizontalPart(d);
    const int32_t vertical = VerticalPart(d);
    // A loaded cell or step size of any size: the front cell wraps as the game's integers do.
    int32_t x = wrapping::Sum(cellX, wrapping::Product(h, s));
    // Example: facing 6 with step 2 from cell 10 gives front x = 12. Facing 8 from row 10 gives y
    // = 10 - s, or 8 for a tall player.
    int32_t y = cellY;
    if (vertical > 0) {
        y = wrapping::Sum(y, s);
    } else if (vertical < 0) {
        y = wrapping::Difference(y, tall != 0 ? 2 : s);
    }
    // Facing left with a rightward offset of a pixel or more moves the front back by one cell. The
    // same holds facing up with a downward offset.
    if (h < 0 && offsetX >= 1) {
        x = wrapping::Sum(x, 1);
    }
    if (vertical < 0 && offsetY > 0) {
        y = wrapping::Sum(y, 1);
    }
    // On looping maps a front cell out of range is brought back. Example: width 20 gives x = 40 →
    // 40 - 39 = 1, and x = -1 → -1 + 40 = 39.
    if (map.LoopX) {
        if (x >= 2 * map.Width() - 1) {
            x -= 2 * map.Width() - 1;
        } else if (x < 0) {
            x += 2 * map.Width();
        }
    }
    if (map.LoopY) {
        if (y >= 2 * map.Height() - 1) {
            y -= 2 * map.Height() - 1;
        } else if (y < 0) {
            y += 2 * map.Height();
        }
    }
    // v widens the rows upward for a tall player facing 4, 5 or 6; e and f widen as in
    // ContactCheckAt.
    const int32_t v = (d == 4 || d == 5 || d == 6) && tall != 0 ? 1 : 0;
    const int32_t e = (d == 4 || d == 6) && offsetY > 0 ? 1 : 0;
    const int32_t f = (d == 2 || d == 8) && offsetX > 0 ? 1 : 0;
    Game_Event* found = FindActionTarget(enabled, x, y, v, e, f);
    if (found == nullptr) {
        // Across a counter the action key reaches one tile further.
        if (!IsCounterAt(map, x, y)) {
            return false;
        }
        // The second pass looks two cells beyond the front along the facing direction, with no
        // widening. Example: facing 4 with front x = 8 searches x = 6.
        found = FindActionTarget(enabled, wrapping::Sum(x, 2 * h), wrapping::Sum(y, 2 * vertical),
                                 0, 0, 0);
        if (found == nullptr) {
            return false;
        }
    }
    // Only the first matching event starts.
    found->Start();
    return true;
}

void Game_Player::FollowCamera(const ActiveGameState& game, int32_t oldX, int32_t oldY) {
    GameMap& map = mapState().gameMap;
    const ShellGlobals& shell = shellState().shell;
    // A window scale under 1 is taken as 1, so the view size never divides by zero.
    const int32_t scale = std::max(shell.WindowScale, 1);
    const int32_t vw = shell.ScreenWidth / scale;
    const int32_t vh = shell.ScreenHeight / scale;
    const int32_t ts = TileSize();
    const int32_t limitX = CameraFollowLimit(vw, game.view.ScreenOffsetX, ts);
    const int32_t limitY = CameraFollowLimit(vh, game.view.ScreenOffsetY, ts);
    // Map size in quarter pixels: tile pixels times tiles times 4.
    const int32_t mapWide = ts * map.Width() * 4;
    const int32_t mapHigh = ts * map.Height() * 4;
    // A loaded camera or position of any size: the distances and the camera wrap as the game's
    // integers do.
    int32_t sx = wrapping::Difference(preciseX, map.CameraX);
    int32_t sy = wrapping::Difference(preciseY, map.CameraY);
    // On looping maps a negative distance means the player is across the seam. Folding it into [0,
    // map size) measures it the other way round.
    if (map.LoopX && sx < 0) {
        sx = PositiveModulo(sx, mapWide);
    }
    if (map.LoopY && sy < 0) {
        sy = PositiveModulo(sy, mapHigh);
    }
    // Each branch, once the player is past the limit in its direction, moves the camera by exactly
    // the player's movement this frame. Example: limitY 608, player moving from 612 to 620 →
    // camera moves down 8.
    if (preciseY > oldY && sy > limitY) {
        map.CameraY = wrapping::Sum(map.CameraY, wrapping::Difference(preciseY, oldY));
        if (!map.LoopY) {
            // Non-looping maps clamp the camera to [0, map height minus view height] in quarter
            // pixels. A map smaller than the view pins it at 0.
            map.CameraY = std::clamp(map.CameraY, 0, std::max(0, (ts * map.Height() - vh) * 4));
        }
    }
    if (preciseX < oldX && sx < limitX) {
        map.CameraX = wrapping::Difference(map.CameraX, wrapping::Difference(oldX, preciseX));
        // Moving left folds the camera into the map on looping maps and stops it at 0 otherwise.
        map.CameraX = map.LoopX ? PositiveModulo(map.CameraX, mapWide) : std::max(map.CameraX, 0);
    }
    if (preciseX > oldX && sx > limitX) {
        map.CameraX = wrapping::Sum(map.CameraX, wrapping::Difference(preciseX, oldX));
        if (!map.LoopX) {
            map.CameraX = std::max(0, std::min(map.CameraX, (ts * map.Width() - vw) * 4));
        }
    }
    if (preciseY < oldY && sy < limitY) {
        map.CameraY = wrapping::Difference(map.CameraY, wrapping::Difference(oldY, preciseY));
        map.CameraY = map.LoopY ? PositiveModulo(map.CameraY, mapHigh) : std::max(map.CameraY, 0);
    }
}

void Game_Player::WrapAtLoopSeam(Game_Character& c, bool moveCamera, const ActiveGameState& game) {
    GameMap& map = mapState().gameMap;
    // moveCamera is false for party members, so only the player's own wrap drags the camera, and
    // only while the camera is not locked.
    const bool cameraFollows = moveCamera && game.view.CameraLocked == 0;
    const int32_t columns = 2 * map.Width();
    const int32_t rows = 2 * map.Height();
    const int32_t perHalfTile = TileSize() * 2;
    // A loaded cell may lie billions of cells away: its position and the move wrap at 32 bits as
    // the cell's own position does.
    const auto wrapAxis = [&](int32_t& cell, int32_t& precise, int32_t count, int32_t& camera) {
        // Nothing happens inside [0, count) or mid-step: the wrap waits until the precise position
        // equals cell * perHalfTile. Example: 20 tiles wide gives 40 columns, and tile 16 gives 32
        // per cell. Cell -1 at -32 becomes 39 at 1248, and the camera moves by the same 1280.
        if (count <= 0 || (cell >= 0 && cell < count) ||
            precise != wrapping::Product(cell, perHalfTile)) {
            return;
        }
        const int32_t inside = PositiveModulo(cell, count);
        const int32_t move = wrapping::Product(wrapping::Difference(inside, cell), perHalfTile);
        cell = inside;
        precise = wrapping::Sum(precise, move);
        if (cameraFollows) {
            camera = wrapping::Sum(camera, move);
        }
    };
    if (map.LoopX) {
        wrapAxis(c.cellX, c.preciseX, columns, map.CameraX);
    }
    if (map.LoopY) {
        wrapAxis(c.cellY, c.preciseY, rows, map.CameraY);
    }
}

void Game_Player::StepWithContact(int32_t d, bool turn) {
    // The contact check runs at the target cell before the step is tried, whether or not the step
    // then succeeds. d = 0 adds no row or column widening.
    ContactCheckAt(wrapping::Sum(cellX, wrapping::Product(HorizontalPart(d), stepSize)),
                   wrapping::Sum(cellY, wrapping::Product(VerticalPart(d), stepSize)), 0);
    Step(d, turn);
}

void Game_Player::MoveByInput() {
    const InputState& input = shellState().input;
    // Direction counts other than 4 and 8 leave d = 0, so the player does not move by input.
    const int32_t count = gameData().basicSettings.MoveDirectionCount();
    int32_t d = 0;
    if (count == 8) {
        d = input.eightWay;
    } else if (count == 4) {
        d = input.fourWay;
        // Four-way input keeps only the cardinals; any other value stops the move.
        if (d != 2 && d != 4 && d != 6 && d != 8) {
            d = 0;
        }
    }
    // The player turns to face the step unless its direction is fixed.
    const bool turn = directionFixed == 0;
    if (d == 2 || d == 4 || d == 6 || d == 8) {
        if (WalkingAllowed(d)) {
            StepWithContact(d, turn);
        }
        return;
    }
    if (d != 1 && d != 3 && d != 7 && d != 9) {
        return;
    }
    // A diagonal is split into its horizontal (4/6) and vertical (2/8) keys. With both permitted,
    // the player steps diagonally; otherwise vertical wins over horizontal. Example: 9 gives 6 and
    // 8, and with only 6 allowed the player steps right.
    const int32_t h = HorizontalPart(d) > 0 ? 6 : 4;
    const int32_t v = VerticalPart(d) > 0 ? 2 : 8;
    const bool horizontalAllowed = WalkingAllowed(h);
    const bool verticalAllowed = WalkingAllowed(v);
    if (horizontalAllowed && verticalAllowed) {
        StepWithContact(d, turn);
    } else if (verticalAllowed) {
        StepWithContact(v, turn);
    } else if (horizontalAllowed) {
        StepWithContact(h, turn);
    }
}

void Game_Player::CheckSlideContact() {
    if (slideRequestX == 0 && slideRequestY == 0) {
        return;
    }
    const int32_t h = slideRequestX > 0 ? 1 : slideRequestX < 0 ? -1 : 0;
    const int32_t v = slideRequestY > 0 ? 1 : slideRequestY < 0 ? -1 : 0;
    int32_t x = cellX;
    int32_t y = cellY;
    if (h > 0) {
        x = wrapping::Sum(cellX, 1);
    } else if (h < 0) {
        // Moving left, an offset of one or more makes the player's own cell the front; otherwise
        // the cell to the left is the front. Rows work the same way.
        x = wrapping::Sum(cellX, offsetX >= 1 ? 0 : -1);
    }
    if (v > 0) {
        y = wrapping::Sum(cellY, 1);
    } else if (v < 0) {
        y = wrapping::Sum(cellY, offsetY >= 1 ? 0 : -1);
    }
    // The keypad direction of the slide.
    const int32_t d = (v > 0 ? 2 : v < 0 ? 8 : 5) + h;
    ContactCheckAt(x, y, d);
    // After the contact check the player turns to face the slide vector.
    TurnByVector(slideRequestX, slideRequestY);
}

void Game_Player::UpdateParty(const ActiveGameState& game) {
    const int32_t interval = game.party.FollowInterval;
    const bool slid = slidThisFrame != 0;
    const bool followersActive = game.party.FollowersActive != 0;
    for (size_t k = 0; k < partyMembers.size(); ++k) {
        Game_Character& member = partyMembers[k];
        // i is the member's rank behind the player, 1 to 5.
        const size_t i = k + 1;
        if (followersActive) {
            member.moveSpeed = moveSpeed;
        }
        const int32_t addon = game.party.MemberAddOnGraphics[k];
        // -1 takes the player's add-on graphic, -2 and below give 255, and other values are stored
        // as a byte.
        member.addonBytes[0] = static_cast<uint8_t>(addon == -1   ? game.party.PlayerAddOnGraphic
                                                    : addon <= -2 ? 255
                                                                  : addon);
        if (followersActive && historyPushed != 0) {
            // Rank times the interval (at least 1) picks how far back the member reads. Example:
            // interval 2, rank 3 reads history[6]. An index past the history, or a direction of 0
            // or 5, gives no step.
            const size_t index = i * static_cast<size_t>(std::max(1, interval));
            const int32_t d = followersCopyLast != 0         ? lastFollowDirection
                              : index < followHistory.size() ? followHistory[index]
                                                             : 0;
            if (d != 0 && d != 5) {
                member.Step(d, true);
            }
        }
        if (followersActive && slid) {
            int32_t sx = 0;
            int32_t sy = 0;
            if (followersCopyLast != 0) {
                // Copy-last mode uses the newest slide once at least two are recorded.
                if (slideHistoryX.size() >= 2) {
                    sx = slideHistoryX.front();
                    sy = slideHistoryY.front();
                }
            } else {
                // Slides are spaced three times the interval per rank; interval 2, rank 1 reads
                // entry 6.
                const size_t index = i * static_cast<size_t>(interval < 1 ? 1 : 3 * interval);
                if (index < slideHistoryX.size()) {
                    sx = slideHistoryX[index];
                    sy = slideHistoryY[index];
                }
            }
            member.SlideCharacter(sx, sy);
            member.TurnByVector(sx, sy);
        }
        member.UpdateCharacter();
        // Members wrap at loop seams without moving the camera.
        WrapAtLoopSeam(member, false, game);
    }
    // The history keeps its length: one entry in, the oldest out.
    if (historyPushed != 0 && followersCopyLast == 0 && !followHistory.empty()) {
        followHistory.pop_back();
    }
    historyPushed = 0;
    slidThisFrame = 0;
    // At most one entry is trimmed per slid frame, balancing the single entry UpdatePlayer adds
    // that frame.
    const size_t kept = static_cast<size_t>(std::max(0, 18 * interval));
    if (slid && followersCopyLast == 0 && slideHistoryX.size() > kept) {
        slideHistoryX.pop_back();
        slideHistoryY.pop_back();
    }
}

void Game_Player::UpdatePlayer(const ActiveGameState& game, bool inputPart, bool updatePart) {
    // moving0 is the moving state at entry. It later decides whether player-touch events are
    // checked.
    const bool moving0 = UpdateMovingFlag();
    const int32_t entryX = cellX;
    const int32_t entryY = cellY;
    // mayAct is evaluated afresh on each call, so the action-key check after the update sees the
    // state the update left.
    const auto mayAct = [&] {
        return !UpdateMovingFlag() && !MainInterpreterBusy() && forcedRouteActive == 0 &&
               runningGame().WindowBusy == 0 && !TransferOrTransitionPending();
    };
    if (inputPart && mayAct()) {
        MoveByInput();
    }
    if (updatePart) {
        // The add-on byte is rewritten only when the party's graphic differs from the loaded one.
        const int16_t addonGraphic = game.party.PlayerAddOnGraphic;
        if (addonGraphic != loadedAddonGraphic) {
            addonBytes[0] = static_cast<uint8_t>(addonGraphic);
        }
        const int32_t oldX = preciseX;
        const int32_t oldY = preciseY;
        // Between entry and here only the input step can change the cell; such a change forces the
        // player-touch check below.
        if (cellX != entryX || cellY != entryY) {
            forceTouchCheck = 1;
        }
        UpdateCharacter();
        slidThisFrame = 0;
        // Each frame with a nonzero completed slide puts that vector at the front of the slide
        // history for the followers.
        if (slideDoneX != 0 || slideDoneY != 0) {
            slideHistoryX.insert(slideHistoryX.begin(), slideDoneX);
            slideHistoryY.insert(slideHistoryY.begin(), slideDoneY);
            slidThisFrame = 1;
        }
        // The party updates after the player, so followers can read the slide entry added this
        // frame. The camera follows before the seam wrap, which then shifts player and camera
        // together.
        UpdateParty(game);
        if (game.view.CameraLocked == 0) {
            FollowCamera(game, oldX, oldY);
        }
        WrapAtLoopSeam(*this, true, game);
        // The autonomous route runs only for move type 1, once the idle time exceeds the wait for
        // the move frequency. While an event runs, it runs only if the party may move during
        // events. A forced route runs as well in the same frame.
        if ((game.party.MoveDuringEvents != 0 || !MainInterpreterBusy()) &&
            idleTime > AutonomousWait(moveFrequency) && moveType == 1) {
            RunMoveRoute(*this);
        }
        if (forcedRouteActive != 0) {
            RunMoveRoute(*this);
        }
        CheckSlideContact();
        // Touch checks run once the player stands still, or when a slide changed its cell.
        // Event-touch events are always checked. Player-touch events are checked only if the
        // player was moving at entry, a check was forced, or a slide changed the cell.
        if (!UpdateMovingFlag() || cellChangedBySlide != 0) {
            uint32_t enabled = TriggerBit(EventTouchTrigger);
            if (moving0 || forceTouchCheck != 0 || cellChangedBySlide != 0) {
                forceTouchCheck = 0;
                enabled |= TriggerBit(PlayerTouchTrigger);
            }
            TouchCheckAtPlayer(enabled);
        }
        // These slide fields hold one frame's requests and results, and are cleared for the next
        // frame.
        slidingThisFrame = 0;
        cellChangedBySlide = 0;
        slideRequestX = slideRequestY = 0;
        slideDoneX = slideDoneY = 0;
    }
    const InputState& input = shellState().input;
    // The action key needs its walking permission and a new press. The player's own cells are
    // checked before the front cell, and both checks may start an event.
    if (inputPart && mayAct() && input.walkingPermissions[ButtonDecide] != 0 &&
        input.decideNew != 0) {
        TouchCheckAtPlayer(TriggerBit(ActionKeyTrigger));
        ActionCheck(TriggerBit(ActionKeyTrigger));
    }
}

void UpdatePlayer(Game_Player& player, const ActiveGameState& game, bool inputPart,
                  bool updatePart) {
    player.UpdatePlayer(game, inputPart, updatePart);
}
