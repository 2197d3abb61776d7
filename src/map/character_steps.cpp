// Steps, turns, jumps, pixel slides and placing of a character on the current map's grid.

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "map/character.h"
#include "map/event_grid.h"
#include "map/map_state.h"
#include "map/tile_passability.h"
#include "shell/error_reporter.h"
#include "shell/random_generator.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int32_t kOldDirectionRulesBelow = 220;

int32_t StepTileSize() {
    return shellState().shell.TileSize;
}

int32_t HorizontalPart(int32_t d) {
    if (d == 3 || d == 6 || d == 9) {
        return 1;
    }
    return d == 1 || d == 4 || d == 7 ? -1 : 0;
}

int32_t VerticalPart(int32_t d) {
    if (d == 1 || d == 2 || d == 3) {
        return 1;
    }
    return d == 7 || d == 8 || d == 9 ? -1 : 0;
}

bool IsDiagonalStep(int32_t d) {
    return d == 1 || d == 3 || d == 7 || d == 9;
}

// The loop-aware distance on one axis: the shortest of d, d - size, d + size (ties keep d). The
// candidates are taken in 64 bits; the one chosen is never longer than d.
int32_t ShortestDistance(int32_t d, int32_t size) {
    int64_t best = d;
    for (const int64_t candidate : {int64_t{d} - size, int64_t{d} + size}) {
        if (std::abs(candidate) < std::abs(best)) {
            best = candidate;
        }
    }
    return static_cast<int32_t>(best);
}

// The length of a distance, in 64 bits: a distance between loaded cells may be the most negative
// value.
int64_t Length(int32_t d) {
    return std::abs(int64_t{d});
}

// The cell `steps` half tiles of `part` (-1, 0 or 1) away. Cells and step sizes from a save may be
// of any size: the cell wraps as the game's integers do.
int32_t CellAfter(int32_t cell, int32_t part, int32_t steps) {
    return wrapping::Sum(cell, wrapping::Product(part, steps));
}

int32_t MoveDirections() {
    return gameData().basicSettings.MoveDirectionCount();
}

bool EventBlocksStep(const Game_Character& mover, const Game_Event& event, int32_t tx, int32_t ty) {
    const GameMap& map = mapState().gameMap;
    const int32_t row = EventGridRow(map, event.cellY);
    const int32_t column = EventGridColumn(map, event.cellX);
    const bool rows = event.tall != 0
                          ? row == ty || row == ty + 1 ||
                                (mover.stepSize == 2 && mover.tall != 0 && row == ty - 1)
                          : row == ty;
    if (!rows || std::abs(int64_t{column} - tx) > 1 || event.passThrough != 0) {
        return false;
    }
    // The player and the party walk through events that show nothing.
    return !((mover.isPlayer != 0 || mover.partyMember != 0) && !event.HasGraphic());
}

bool AnyEventBlocksStep(const Game_Character& mover, int32_t tx, int32_t ty) {
    const GameMap& map = mapState().gameMap;
    const auto blocks = [&](const Game_Event& event) {
        return event.characterId != mover.characterId && EventBlocksStep(mover, event, tx, ty);
    };
    if (map.eventGrid.Serves(map)) {
        // A blocking event stands within one column and one row of the target.
        return map.eventGrid.AnyIn(
            int64_t{tx} - 1, int64_t{tx} + 1, int64_t{ty} - 1, int64_t{ty} + 1,
            [&](int32_t index) { return blocks(map.events[static_cast<size_t>(index)]); });
    }
    return std::ranges::any_of(map.events, blocks);
}

bool PlayerBlocksStep(const Game_Character& mover, int32_t tx, int32_t ty) {
    const Game_Player& player = mapState().player;
    if (mover.isPlayer != 0 || player.passThrough != 0 || !mover.HasGraphic()) {
        return false;
    }
    const bool rows = player.cellY == ty || (player.tall != 0 && int64_t{player.cellY} - 1 == ty);
    return rows && std::abs(int64_t{player.cellX} - tx) <= 1;
}

// Steps 1 to 6 of the collision test for one row of the character.
bool CanMoveFromRow(const Game_Character& mover, int32_t x, int32_t y, int32_t d) {
    const GameMap& map = mapState().gameMap;
    const int32_t s = mover.stepSize;
    int32_t tx = CellAfter(x, HorizontalPart(d), s);
    int32_t ty = CellAfter(y, VerticalPart(d), s);
    if (!map.LoopX && (tx < 0 || tx >= 2 * map.Width() - 1)) {
        return false;
    }
    if (!map.LoopY && (ty < (mover.tall != 0 ? -1 : 0) || ty >= 2 * map.Height() - 1)) {
        return false;
    }
    tx = EventGridColumn(map, tx);
    ty = EventGridRow(map, ty);
    if (mover.passThrough != 0) {
        return true;
    }
    const bool tall = mover.tall != 0;
    if (!CanMoveOnMap(map, x, y, d, s, tall) || !CanMoveOnMap(map, tx, ty, 10 - d, s, tall)) {
        return false;
    }
    return !AnyEventBlocksStep(mover, tx, ty) && !PlayerBlocksStep(mover, tx, ty);
}

void RecordStep(Game_Character& character, int32_t d) {
    character.idleTime = 0;
    character.lastStepDirection = d;
    if (character.isPlayer != 0) {
        static_cast<Game_Player&>(character).PushFollowDirection(d);
    }
}

// An offset kept after a step: when the cell beyond it in that direction is closed, it drops.
bool RetestOffset(Game_Character& c, int32_t& offset, int32_t d) {
    if (offset >= 1 && !c.CanMove(c.cellX, c.cellY, d)) {
        offset = 0;
        return false;
    }
    return true;
}

bool StraightStep(Game_Character& c, int32_t d, bool turn) {
    if (turn && c.directionFixed == 0) {
        c.direction = static_cast<int16_t>(d);
        c.idleTime = 0;
    }
    if (!c.CanMove(c.cellX, c.cellY, d)) {
        if (d == 4) {
            c.offsetX = 0;
        } else if (d == 8) {
            c.offsetY = 0;
        }
        return false;
    }
    if (c.directionFixed == 0) {
        c.direction = static_cast<int16_t>(d);
    }
    c.cellX = CellAfter(c.cellX, HorizontalPart(d), c.stepSize);
    c.cellY = CellAfter(c.cellY, VerticalPart(d), c.stepSize);
    NoteCellChanged(c);
    RecordStep(c, d);
    if (d == 2) {
        return RetestOffset(c, c.offsetY, 2);
    }
    if (d == 6) {
        return RetestOffset(c, c.offsetX, 6);
    }
    return true;
}

enum class DiagonalOutcome { Diagonal, Horizontal, Vertical };

// The offsets after a diagonal step, which differ per direction; false when one dropped.
bool SettleDiagonalOffsets(Game_Character& c, int32_t d, DiagonalOutcome outcome) {
    bool kept = true;
    const auto retest = [&](int32_t& offset, int32_t direction) {
        kept = RetestOffset(c, offset, direction) && kept;
    };
    switch (d) {
    case 1:
        if (outcome == DiagonalOutcome::Horizontal) {
            c.offsetY = 0;
        } else {
            if (outcome == DiagonalOutcome::Vertical) {
                c.offsetX = 0;
            }
            retest(c.offsetY, 2);
        }
        break;
    case 3:
        if (outcome != DiagonalOutcome::Vertical) {
            retest(c.offsetX, 6);
        }
        if (outcome != DiagonalOutcome::Horizontal) {
            retest(c.offsetY, 2);
        }
        break;
    case 7:
        if (outcome == DiagonalOutcome::Horizontal) {
            c.offsetY = 0;
        } else if (outcome == DiagonalOutcome::Vertical) {
            c.offsetX = 0;
        }
        break;
    case 9:
        if (outcome == DiagonalOutcome::Vertical) {
            c.offsetX = 0;
        } else {
            if (outcome == DiagonalOutcome::Horizontal) {
                c.offsetY = 0;
            }
            retest(c.offsetX, 6);
        }
        break;
    default:
        break;
    }
    return kept;
}

void FaceDiagonal(Game_Character& c, int32_t d) {
    if (c.directionFixed == 0) {
        c.direction = static_cast<int16_t>(DiagonalFacing(c.direction, d, c.eightDirectionChips));
    }
}

bool DiagonalStep(Game_Character& c, int32_t d, bool turn) {
    const int32_t s = c.stepSize;
    const int32_t h = HorizontalPart(d) > 0 ? 6 : 4;
    const int32_t v = VerticalPart(d) > 0 ? 2 : 8;
    const int32_t hs = wrapping::Product(HorizontalPart(d), s);
    const int32_t vs = wrapping::Product(VerticalPart(d), s);
    if (turn && c.directionFixed == 0) {
        FaceDiagonal(c, d);
        c.idleTime = 0;
    }
    const int32_t x = c.cellX;
    const int32_t y = c.cellY;
    if (c.CanMove(x, y, v) && c.CanMove(x, wrapping::Sum(y, vs), h) && c.CanMove(x, y, h) &&
        c.CanMove(wrapping::Sum(x, hs), y, v)) {
        FaceDiagonal(c, d);
        c.cellX = wrapping::Sum(c.cellX, hs);
        c.cellY = wrapping::Sum(c.cellY, vs);
        NoteCellChanged(c);
        RecordStep(c, d);
        return SettleDiagonalOffsets(c, d, DiagonalOutcome::Diagonal);
    }
    if (c.wallSlide == 0 && c.assistedWallSlide == 0) {
        return false;
    }
    // Along the wall: after a vertical step the horizontal part goes first, and the other way.
    const bool horizontalFirst = c.lastStepDirection == v;
    for (const bool horizontal : {horizontalFirst, !horizontalFirst}) {
        const int32_t axis = horizontal ? h : v;
        if (!c.CanMove(x, y, axis)) {
            continue;
        }
        FaceDiagonal(c, d);
        if (horizontal) {
            c.cellX = wrapping::Sum(c.cellX, hs);
        } else {
            c.cellY = wrapping::Sum(c.cellY, vs);
        }
        NoteCellChanged(c);
        RecordStep(c, axis);
        return SettleDiagonalOffsets(
            c, d, horizontal ? DiagonalOutcome::Horizontal : DiagonalOutcome::Vertical);
    }
    return false;
}

int32_t TurnedDirection(int32_t d, bool clockwise, bool eightDirections) {
    // Rows: from 2, 4, 6, 8, 1, 3, 7, 9.
    static constexpr int32_t kFrom[8] = {2, 4, 6, 8, 1, 3, 7, 9};
    static constexpr int32_t kClockwise4[8] = {4, 8, 2, 6, 1, 3, 7, 9};
    static constexpr int32_t kClockwise8[8] = {1, 7, 3, 9, 4, 2, 8, 6};
    static constexpr int32_t kCounter4[8] = {6, 2, 8, 4, 1, 3, 7, 9};
    static constexpr int32_t kCounter8[8] = {3, 1, 9, 7, 2, 6, 4, 8};
    for (size_t i = 0; i < 8; ++i) {
        if (kFrom[i] == d) {
            if (clockwise) {
                return eightDirections ? kClockwise8[i] : kClockwise4[i];
            }
            return eightDirections ? kCounter8[i] : kCounter4[i];
        }
    }
    return d;
}

// One axis of the distance to the player as turns see it: a pixel offset past a quarter tile
// counts as the next cell, except across a loop seam, where the shortest wrapped distance to the
// player's own cell is taken.
int32_t TurnAxisDistance(int32_t direct, bool pastQuarter, bool loops, int32_t size) {
    if (loops) {
        const int32_t wrapped = ShortestDistance(direct, size);
        if (wrapped != direct) {
            return wrapped;
        }
    }
    return wrapping::Difference(direct, pastQuarter ? 1 : 0);
}

void DistanceToPlayerForTurns(const Game_Character& c, int32_t& dx, int32_t& dy) {
    const Game_Player& player = mapState().player;
    const GameMap& map = mapState().gameMap;
    const int32_t quarter = StepTileSize() / 4;
    dx = TurnAxisDistance(wrapping::Difference(c.cellX, player.cellX), player.offsetX >= quarter,
                          map.LoopX, 2 * map.Width());
    dy = TurnAxisDistance(wrapping::Difference(c.cellY, player.cellY), player.offsetY >= quarter,
                          map.LoopY, 2 * map.Height());
}

bool WithinFactorThree(int32_t a, int32_t b) {
    return Length(a) <= 3 * Length(b) && Length(b) <= 3 * Length(a);
}

void SetFacing(Game_Character& c, int32_t d) {
    if (c.directionFixed == 0) {
        c.direction = static_cast<int16_t>(d);
    }
    c.idleTime = 0;
}

int32_t Combine(int32_t horizontal, int32_t vertical) {
    if (vertical == 2) {
        return horizontal == 4 ? 1 : 3;
    }
    return horizontal == 4 ? 7 : 9;
}

// The half-tile cells of one lap of a looping axis, or 0 when the axis does not loop.
int32_t LapCells(bool horizontal) {
    const GameMap& map = mapState().gameMap;
    if (horizontal) {
        return map.LoopX ? 2 * map.Width() : 0;
    }
    return map.LoopY ? 2 * map.Height() : 0;
}

// The cell steps that a slide toward higher cells still takes where nothing blocks it: while the
// rest and the offset reach half a tile (h), up to the step that leaves exactly h.
int64_t StepsForward(int64_t rest, int64_t offset, int64_t h) {
    if (rest + offset < h) {
        return 0;
    }
    int64_t steps = (rest + offset - h) / h + 1;
    if (rest >= h && (rest - h) % h == 0) {
        steps = std::min(steps, (rest - h) / h + 1);
    }
    return steps;
}

// The same toward lower cells (rest < 0): while rest and offset stay below 0, up to a rest of 0.
int64_t StepsBack(int64_t rest, int64_t offset, int64_t h) {
    const int64_t reach = -rest - offset;
    if (reach <= 0) {
        return 0;
    }
    int64_t steps = (reach + h - 1) / h;
    if (-rest % h == 0) {
        steps = std::min(steps, -rest / h);
    }
    return steps;
}

// A slide on a looping axis that went a whole lap free goes every further lap alike (nothing else
// moves meanwhile): of the `stepsLeft` cell steps still to come, whole laps are taken at once,
// leaving more than a lap to go cell by cell, so a slide of any length (or from any loaded offset)
// ends soon. `direction` is the cell change of a step; each step takes h from the rest's size.
void SkipWholeLaps(Game_Character& c, int32_t& cell, int32_t& precise, int64_t& rest,
                   int32_t direction, int32_t lapCells, int32_t h, int64_t stepsLeft) {
    if (lapCells <= 0) {
        return;
    }
    const int64_t laps = (stepsLeft - 1) / lapCells - 1;
    if (laps < 1) {
        return;
    }
    const int64_t cells = laps * lapCells;
    rest -= direction * cells * h;
    const auto moved = static_cast<uint64_t>(direction * cells);
    cell = wrapping::Sum(cell, static_cast<int32_t>(static_cast<uint32_t>(moved)));
    precise = wrapping::Sum(precise, static_cast<int32_t>(static_cast<uint32_t>(moved * 4 * h)));
    NoteCellChanged(c);
}

// The quarter pixels of a slide by `pixels`, wrapped at 32 bits as positions are.
int32_t QuarterPixelsOf(int64_t pixels) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(pixels) * 4));
}

// An offset moved by `pixels`; a loaded offset may be of any size, so it wraps.
int32_t OffsetMoved(int32_t offset, int64_t pixels) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(offset) + static_cast<uint64_t>(pixels)));
}

// Pixel slides on one axis; each returns after moving what the map allows. The rest of the slide
// is counted in 64 bits: with a loaded offset of any size it may pass 32.
void SlideRight(Game_Character& c, int32_t dx, int32_t h) {
    const int32_t lapCells = LapCells(true);
    int32_t cells = 0;
    int64_t rest = dx;
    while (true) {
        if (!c.CanMove(c.cellX, c.cellY, 6) ||
            (c.offsetY > 0 && !c.CanMove(wrapping::Sum(c.cellX, 1), c.cellY, 2))) {
            c.preciseX = wrapping::Difference(c.preciseX, QuarterPixelsOf(c.offsetX));
            c.offsetX = 0;
            return;
        }
        if (rest + c.offsetX < h) {
            c.offsetX = OffsetMoved(c.offsetX, rest);
            c.preciseX = wrapping::Sum(c.preciseX, QuarterPixelsOf(rest));
            return;
        }
        c.cellX = wrapping::Sum(c.cellX, 1);
        NoteCellChanged(c);
        c.cellChangedBySlide = 1;
        c.preciseX = wrapping::Sum(c.preciseX, 4 * h);
        if (rest == h) {
            return;
        }
        rest -= h;
        if (++cells == lapCells) {
            SkipWholeLaps(c, c.cellX, c.preciseX, rest, 1, lapCells, h,
                          StepsForward(rest, c.offsetX, h));
        }
    }
}

void SlideLeft(Game_Character& c, int32_t dx, int32_t h) {
    const int32_t lapCells = LapCells(true);
    int32_t cells = 0;
    int64_t rest = dx;
    while (rest != 0) {
        if (!c.CanMove(c.cellX, c.cellY, 4) ||
            (c.offsetY > 0 && !c.CanMove(wrapping::Difference(c.cellX, 1), c.cellY, 2))) {
            const int64_t move = std::max<int64_t>(rest, -int64_t{c.offsetX});
            c.preciseX = wrapping::Sum(c.preciseX, QuarterPixelsOf(move));
            c.offsetX = OffsetMoved(c.offsetX, move);
            return;
        }
        if (rest + c.offsetX >= 0) {
            c.offsetX = OffsetMoved(c.offsetX, rest);
            c.preciseX = wrapping::Sum(c.preciseX, QuarterPixelsOf(rest));
            return;
        }
        c.cellX = wrapping::Difference(c.cellX, 1);
        NoteCellChanged(c);
        c.cellChangedBySlide = 1;
        c.preciseX = wrapping::Difference(c.preciseX, 4 * h);
        rest += h;
        if (++cells == lapCells) {
            SkipWholeLaps(c, c.cellX, c.preciseX, rest, -1, lapCells, h,
                          StepsBack(rest, c.offsetX, h));
        }
    }
}

void SlideDown(Game_Character& c, int32_t dy, int32_t h) {
    const int32_t lapCells = LapCells(false);
    int32_t cells = 0;
    int64_t rest = dy;
    while (true) {
        if (!c.CanMove(c.cellX, c.cellY, 2) ||
            (c.offsetX > 0 && !c.CanMove(c.cellX, wrapping::Sum(c.cellY, 1), 6))) {
            c.preciseY = wrapping::Difference(c.preciseY, QuarterPixelsOf(c.offsetY));
            c.offsetY = 0;
            return;
        }
        if (rest + c.offsetY < h) {
            c.offsetY = OffsetMoved(c.offsetY, rest);
            c.preciseY = wrapping::Sum(c.preciseY, QuarterPixelsOf(rest));
            return;
        }
        c.cellY = wrapping::Sum(c.cellY, 1);
        NoteCellChanged(c);
        c.cellChangedBySlide = 1;
        c.preciseY = wrapping::Sum(c.preciseY, 4 * h);
        if (rest == h) {
            return;
        }
        rest -= h;
        if (++cells == lapCells) {
            SkipWholeLaps(c, c.cellY, c.preciseY, rest, 1, lapCells, h,
                          StepsForward(rest, c.offsetY, h));
        }
    }
}

void SlideUp(Game_Character& c, int32_t dy, int32_t h) {
    const int32_t lapCells = LapCells(false);
    int32_t cells = 0;
    int64_t rest = dy;
    while (true) {
        const bool upFree = c.CanMove(c.cellX, c.cellY, 8);
        if (upFree && (c.offsetX <= 0 || c.CanMove(c.cellX, wrapping::Difference(c.cellY, 1), 6))) {
            if (rest + c.offsetY < 0) {
                c.cellY = wrapping::Difference(c.cellY, 1);
                NoteCellChanged(c);
                c.cellChangedBySlide = 1;
                c.preciseY = wrapping::Difference(c.preciseY, 4 * h);
                rest += h;
                if (rest == 0) {
                    return;
                }
                if (++cells == lapCells) {
                    SkipWholeLaps(c, c.cellY, c.preciseY, rest, -1, lapCells, h,
                                  StepsBack(rest, c.offsetY, h));
                }
                continue;
            }
            c.offsetY = OffsetMoved(c.offsetY, rest);
            c.preciseY = wrapping::Sum(c.preciseY, QuarterPixelsOf(rest));
            return;
        }
        const int64_t move = upFree ? -std::min<int64_t>(c.offsetY, -rest)
                                    : std::max<int64_t>(rest, -int64_t{c.offsetY});
        c.offsetY = OffsetMoved(c.offsetY, move);
        c.preciseY = wrapping::Sum(c.preciseY, QuarterPixelsOf(move));
        return;
    }
}

} // namespace

void NoteCellChanged(const Game_Character& character) {
    GameMap& map = mapState().gameMap;
    map.eventGrid.Refile(map, character);
}

bool PlainStep(Game_Character& character, int32_t direction, bool turn) {
    return character.Step(direction, turn);
}

bool Game_Character::CanMove(int32_t x, int32_t y, int32_t d) {
    if (!CanMoveFromRow(*this, x, y, d)) {
        return false;
    }
    // A tall character stepping half tiles also needs its upper row free. Events and saves may
    // set any row: the one above wraps as the game's integers do.
    return !(tall != 0 && stepSize == 1) || CanMoveFromRow(*this, x, wrapping::Difference(y, 1), d);
}

bool Game_Character::Step(int32_t d, bool turn) {
    if (IsDiagonalStep(d)) {
        return DiagonalStep(*this, d, turn);
    }
    if (d == 2 || d == 4 || d == 6 || d == 8) {
        return StraightStep(*this, d, turn);
    }
    return false;
}

void Game_Character::StepBackward() {
    const uint8_t wasFixed = directionFixed;
    directionFixed = 1;
    Step(10 - direction, false);
    directionFixed = wasFixed;
}

bool MoveRandomWith(Game_Character& character, StepFunction step) {
    static constexpr int32_t kDirections[8] = {2, 4, 6, 8, 1, 3, 7, 9};
    const int32_t count = MoveDirections();
    if (count != 8 && count != 4) {
        return false;
    }
    const uint32_t r = StepRandom(0, 0) & (count == 8 ? 7u : 3u);
    return step(character, kDirections[r], false);
}

bool Game_Character::MoveRandom() {
    return MoveRandomWith(*this, PlainStep);
}

void Game_Character::DistanceTo(int32_t x, int32_t y, int32_t& dx, int32_t& dy) const {
    const GameMap& map = mapState().gameMap;
    dx = wrapping::Difference(cellX, x);
    dy = wrapping::Difference(cellY, y);
    if (map.LoopX) {
        dx = ShortestDistance(dx, 2 * map.Width());
    }
    if (map.LoopY) {
        dy = ShortestDistance(dy, 2 * map.Height());
    }
}

void ApproachWith(Game_Character& c, int32_t targetX, int32_t targetY, bool away,
                  StepFunction step) {
    int32_t dx = 0;
    int32_t dy = 0;
    c.DistanceTo(targetX, targetY, dx, dy);
    if (dx == 0 && dy == 0) {
        return;
    }
    // Toward: right when the target is right of or level with the character, down likewise.
    const int32_t toward6 = dx <= 0 ? 6 : 4;
    const int32_t toward2 = dy <= 0 ? 2 : 8;
    const int32_t horizontal = away ? 10 - toward6 : toward6;
    const int32_t vertical = away ? 10 - toward2 : toward2;
    const int32_t count = MoveDirections();
    const bool modernAway = gameData().basicSettings.DataFormatVersion() >= kOldDirectionRulesBelow;
    if (count == 8 && (!away || modernAway)) {
        c.assistedWallSlide = 1;
        const bool diagonal = dx != 0 && dy != 0 && (!away || WithinFactorThree(dx, dy));
        if (diagonal) {
            step(c, Combine(horizontal, vertical), true);
        } else if (away) {
            step(c, Length(dy) >= Length(dx) ? vertical : horizontal, true);
        } else {
            step(c, dx != 0 ? horizontal : vertical, true);
        }
        return;
    }
    if (count != 4 && !away) {
        return;
    }
    int64_t ax = Length(dx);
    int64_t ay = Length(dy);
    if (ax == ay) {
        (StepRandom(0, 0) % 2 == 0 ? ax : ay) += 1;
    }
    const bool horizontalFirst = ax > ay;
    step(c, horizontalFirst ? horizontal : vertical, true);
    const int32_t other = horizontalFirst ? dy : dx;
    if (!c.UpdateMovingFlag() && other != 0) {
        step(c, horizontalFirst ? vertical : horizontal, true);
    }
}

void Game_Character::MoveToward(int32_t targetX, int32_t targetY) {
    ApproachWith(*this, targetX, targetY, false, PlainStep);
}

bool Game_Character::MoveTowardPlayer() {
    const Game_Player& player = mapState().player;
    ApproachWith(*this, player.cellX, player.cellY, false, PlainStep);
    return true;
}

bool Game_Character::MoveAwayFromPlayer() {
    const Game_Player& player = mapState().player;
    ApproachWith(*this, player.cellX, player.cellY, true, PlainStep);
    return true;
}

bool Game_Character::MoveTowardTarget(bool byCharacter, int32_t a, int32_t b) {
    MapState& state = mapState();
    // Tiles from route operands may be of any size: the half-tile cell wraps as the game's integers
    // do.
    int32_t targetX = wrapping::Product(2, a);
    int32_t targetY = wrapping::Product(2, b);
    if (byCharacter) {
        if (state.gameMap.events.empty() || a == -1) {
            return false;
        }
        const Game_Character* target = nullptr;
        if (a == -2) {
            target = &state.player;
        } else if (a >= -7 && a <= -3) {
            target = &state.player.partyMembers[static_cast<size_t>(-3 - a)];
        } else if (a >= 0) {
            target = state.gameMap.FindEvent(a);
        }
        if (a < -7) {
            // A party reference beyond the five members aims at the cell (1, 1).
            targetX = 1;
            targetY = 1;
        } else if (target == nullptr) {
            return false;
        } else {
            // The horizontal offset decides both coordinates; a loaded cell may be the last one.
            const int32_t past = target->offsetX >= StepTileSize() / 4 ? 1 : 0;
            targetX = wrapping::Sum(target->cellX, past);
            targetY = wrapping::Sum(target->cellY, past);
        }
    }
    int32_t dx = 0;
    int32_t dy = 0;
    DistanceTo(targetX, targetY, dx, dy);
    if (dx == 0 && dy == 0) {
        return false;
    }
    MoveToward(targetX, targetY);
    return true;
}

// Jumps longer than any map keep the cell arithmetic in range; they land outside the map and fail.
constexpr int32_t kLongestJump = 1 << 20;

void Game_Character::Jump(int32_t dx, int32_t dy) {
    // A loaded step size may be of any size: the distance wraps as the game's integers do.
    const int32_t a = wrapping::Product(std::clamp(dx, -kLongestJump, kLongestJump), stepSize);
    const int32_t b = wrapping::Product(std::clamp(dy, -kLongestJump, kLongestJump), stepSize);
    const bool moves = a != 0 || b != 0;
    if (moves && directionFixed == 0) {
        if (Length(b) >= Length(a)) {
            direction = static_cast<int16_t>(b < 0 ? 8 : 2);
        } else {
            direction = static_cast<int16_t>(a < 0 ? 4 : 6);
        }
    }
    if (moves && !CanMove(wrapping::Sum(cellX, a), wrapping::Sum(cellY, b), 0)) {
        return;
    }
    if (walkAnimation != 0 || stepAnimation != 0) {
        pattern = neutralPattern;
    }
    animationTimer = 0;
    directionBeforeTalk = 0;
    cellX = wrapping::Sum(cellX, a);
    cellY = wrapping::Sum(cellY, b);
    NoteCellChanged(*this);
    idleTime = 0;
    const auto length =
        static_cast<int64_t>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
    const auto half = static_cast<int32_t>((length - moveSpeed + 15) / 2);
    jumpHalf = half;
    jumpFramesLeft = wrapping::Product(2, half);
}

void Game_Character::TurnClockwise() {
    if (directionFixed == 0) {
        direction = static_cast<int16_t>(TurnedDirection(direction, true, eightDirectionChips));
        idleTime = 0;
    }
}

void Game_Character::TurnCounterClockwise() {
    if (directionFixed == 0) {
        direction = static_cast<int16_t>(TurnedDirection(direction, false, eightDirectionChips));
        idleTime = 0;
    }
}

void Game_Character::TurnTowardPlayer() {
    int32_t dx = 0;
    int32_t dy = 0;
    DistanceToPlayerForTurns(*this, dx, dy);
    if ((dx == 0 && dy == 0) || directionFixed != 0) {
        return;
    }
    if (dx == 0 || dy == 0 || !WithinFactorThree(dx, dy)) {
        SetFacing(*this, Length(dy) < Length(dx) ? (dx <= 0 ? 6 : 4) : (dy > 0 ? 8 : 2));
        return;
    }
    SetFacing(*this, DiagonalFacing(direction, Combine(dx <= 0 ? 6 : 4, dy > 0 ? 8 : 2),
                                    eightDirectionChips));
}

void Game_Character::TurnAwayFromPlayer() {
    int32_t dx = 0;
    int32_t dy = 0;
    DistanceToPlayerForTurns(*this, dx, dy);
    if ((dx == 0 && dy == 0) || directionFixed != 0) {
        return;
    }
    const bool straightRules =
        MoveDirections() != 8 ||
        gameData().basicSettings.DataFormatVersion() < kOldDirectionRulesBelow;
    if (straightRules || dx == 0 || dy == 0 || !WithinFactorThree(dx, dy)) {
        SetFacing(*this, Length(dy) >= Length(dx) ? (dy <= 0 ? 8 : 2) : (dx <= 0 ? 4 : 6));
        return;
    }
    SetFacing(*this, DiagonalFacing(direction, Combine(dx <= 0 ? 4 : 6, dy <= 0 ? 8 : 2),
                                    eightDirectionChips));
}

void Game_Character::TurnByVector(int32_t dx, int32_t dy) {
    if (eightDirectionChips == 0 || directionFixed != 0) {
        return;
    }
    static constexpr int32_t kSectorFacing[9] = {8, 9, 6, 3, 2, 1, 4, 7, 8};
    const double angle = std::atan2(static_cast<double>(dx), -static_cast<double>(dy));
    const int32_t tenths = static_cast<int32_t>(angle / std::numbers::pi * 1800 + 3600);
    const int32_t sector = (tenths % 3600 + 225) / 450;
    direction = static_cast<int16_t>(kSectorFacing[std::clamp(sector, 0, 8)]);
    idleTime = 0;
}

void Game_Character::FaceDirection(int32_t d) {
    if (directionFixed != 0) {
        return;
    }
    SetFacing(*this, IsDiagonalStep(d) ? DiagonalFacing(direction, d, eightDirectionChips) : d);
}

void Game_Character::SlideCharacter(int32_t dx, int32_t dy) {
    slideRequestX = wrapping::Sum(slideRequestX, dx);
    slideRequestY = wrapping::Sum(slideRequestY, dy);
    const int32_t savedStep = stepSize;
    stepSize = 1;
    const int32_t oldX = preciseX;
    const int32_t oldY = preciseY;
    const int32_t h = StepTileSize() / 2;
    if (dx != 0) {
        slidingThisFrame = 1;
        if (dx > 0) {
            SlideRight(*this, dx, h);
        } else {
            SlideLeft(*this, dx, h);
        }
    }
    if (dy != 0) {
        slidingThisFrame = 1;
        if (dy > 0) {
            SlideDown(*this, dy, h);
        } else {
            SlideUp(*this, dy, h);
        }
    }
    slideDoneX = wrapping::Sum(slideDoneX, wrapping::Difference(preciseX, oldX) / 4);
    slideDoneY = wrapping::Sum(slideDoneY, wrapping::Difference(preciseY, oldY) / 4);
    stepSize = savedStep;
    const ActiveGameState& game = runningGame().activeGameState;
    if (isPlayer != 0 && game.view.CameraLocked == 0) {
        static_cast<Game_Player&>(*this).FollowCamera(game, oldX, oldY);
    }
}

void Game_Character::PlaceCharacter(int32_t x, int32_t y, int32_t inHalfTiles) {
    const GameMap& map = mapState().gameMap;
    const int32_t u = inHalfTiles != 0 ? 2 : 1;
    const int32_t width = map.Width();
    const int32_t height = map.Height();
    if (x / u >= width || y / u >= height) {
        ReportError(
            true,
            FormatText(GetCatalogText(u"エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に"
                                      u"場所移動させようとしました"),
                       characterId, x, y, map.CurrentMapId),
            FormatText(
                GetCatalogText(u"強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です"),
                width - 1, height - 1),
            FormatEventLocation());
        x = std::min(x, (width - 1) * u);
        y = std::min(y, (height - 1) * u);
    }
    // A map without width or height has no cell to wrap into: the value stays as given, in half
    // tiles that wrap as the game's integers do.
    cellX = width > 0 ? (x % (2 * width)) * (2 / u) : wrapping::Product(x, 2 / u);
    cellY = height > 0 ? (y % (2 * height)) * (2 / u) : wrapping::Product(y, 2 / u);
    NoteCellChanged(*this);
    offsetX = 0;
    offsetY = 0;
    directionBeforeTalk = 0;
    preciseX = PreciseOf(cellX, 0);
    preciseY = PreciseOf(cellY, 0);
}

bool IsCellFreeOfEvents(int32_t x, int32_t y) {
    const MapState& state = mapState();
    const GameMap& map = state.gameMap;
    const auto blocks = [&](const Game_Event& event) {
        if (event.characterId == state.player.characterId) {
            return false;
        }
        const int32_t column = EventGridColumn(map, event.cellX);
        const int32_t row = EventGridRow(map, event.cellY);
        const bool covers = (int64_t{column} == int64_t{x} - 1 || column == x) &&
                            (row == y || (event.tall != 0 && int64_t{row} == int64_t{y} - 1));
        return covers && event.passThrough == 0 && event.HasGraphic();
    };
    if (map.eventGrid.Serves(map)) {
        return !map.eventGrid.AnyIn(int64_t{x} - 1, x, int64_t{y} - 1, y, [&](int32_t index) {
            return blocks(map.events[static_cast<size_t>(index)]);
        });
    }
    return std::ranges::none_of(map.events, blocks);
}
