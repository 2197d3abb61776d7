#pragma once
// Everything that walks on the map: the player, its five party members and the map events. A
// character has a grid cell in half tiles and a drawn position in quarter pixels that slides toward
// the cell every frame; its steps, turns and jumps change the cell (character_steps.cpp), its move
// route runs in move_route.cpp. Main thread only.

#include "data/event_records.h"

#include <cstdint>
#include <string>
#include <vector>

// Directions follow the numeric keypad: 2 down, 4 left, 6 right, 8 up, 1 3 7 9 the diagonals.
constexpr int32_t NoCharacterGraphic = -1;

// Each character starts a cache line, so that the fields a frame reads take as few lines as they
// can (see below).
class alignas(64) Game_Character {
public:
    Game_Character();
    Game_Character(const Game_Character&) = default;
    Game_Character& operator=(const Game_Character&) = default;
    Game_Character(Game_Character&&) = default;
    Game_Character& operator=(Game_Character&&) = default;
    virtual ~Game_Character() = default;

    // Re-chooses and applies a map event's page; plain characters and the player have none.
    virtual void RefreshPage(int32_t /*appearanceOnly*/) {}

    // Game-wide options of Game.dat: tall characters, step size, the standing pattern.
    void ApplyCharacterSettings();
    // False (nothing changes) for an erased map event. The sprite compares the graphic with what
    // it loaded at each draw, so the change shows at the next one.
    bool SetCharacterGraphic(const std::string& fileName);
    // Slot 1 to 5 (clamped); trailing empty slots are dropped.
    bool SetOverlayGraphic(const std::string& fileName, int32_t slot);
    // True while the drawn position differs from the cell (the pixel offsets counted in).
    bool UpdateMovingFlag();
    // Once per frame: the slide toward the cell or the jump, effects, pattern and forced route.
    void UpdateCharacter();
    void SlideTowardGrid();

    // Screen positions in pixels: the horizontal centre, the foot line (with the jump arc), and
    // the foot line without jump and height for the draw order.
    int32_t GetCharacterScreenX(bool wrap) const;
    int32_t GetCharacterScreenY(bool wrap) const;
    int32_t GetCharacterBaseY() const;

    bool HasGraphic() const { return !graphicFile.empty() || tileGraphic != NoCharacterGraphic; }
    bool IsJumping() const { return jumpFramesLeft > 0; }
    // The quarter-pixel position that belongs to a cell coordinate with a pixel offset.
    static int32_t PreciseOf(int32_t cell, int32_t offset);

    // Steps, turns, jumps and placing (character_steps.cpp).
    bool CanMove(int32_t x, int32_t y, int32_t direction);
    bool Step(int32_t direction, bool turn);
    bool StepDown(bool turn) { return Step(2, turn); }
    bool StepLeft(bool turn) { return Step(4, turn); }
    bool StepRight(bool turn) { return Step(6, turn); }
    bool StepUp(bool turn) { return Step(8, turn); }
    bool StepDownLeft(bool turn) { return Step(1, turn); }
    bool StepDownRight(bool turn) { return Step(3, turn); }
    bool StepUpLeft(bool turn) { return Step(7, turn); }
    bool StepUpRight(bool turn) { return Step(9, turn); }
    void StepBackward();
    bool MoveRandom();
    bool MoveTowardPlayer();
    bool MoveAwayFromPlayer();
    bool MoveTowardTarget(bool byCharacter, int32_t a, int32_t b);
    // The straight or diagonal step toward (or away from) the half-tile cell.
    void MoveToward(int32_t targetX, int32_t targetY);
    void Jump(int32_t dx, int32_t dy);
    void TurnClockwise();
    void TurnCounterClockwise();
    void TurnTowardPlayer();
    void TurnAwayFromPlayer();
    void TurnByVector(int32_t dx, int32_t dy);
    // Faces d unless the direction is fixed; diagonals by the facing rule of 4-direction chips.
    void FaceDirection(int32_t direction);
    void SlideCharacter(int32_t dx, int32_t dy);
    // Puts the character on the cell: in tiles, or in half tiles when inHalfTiles is 1. A cell off
    // the map is reported and clamped.
    void PlaceCharacter(int32_t x, int32_t y, int32_t inHalfTiles);
    // The loop-aware distances from the cell (x, y) to this character's cell.
    void DistanceTo(int32_t x, int32_t y, int32_t& dx, int32_t& dy) const;

    // The fields that a frame reads or writes for every character come first, together: a map
    // with thousands of events then touches few cache lines of each per frame. The first line
    // holds what a step tests of the events around it.
    std::string graphicFile;
    // -2 the player, -3 to -7 party members 1 to 5, the event id for a map event.
    int32_t characterId = -2;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t tileGraphic = NoCharacterGraphic;
    uint8_t passThrough = 0;
    uint8_t tall = 0;
    uint8_t isPlayer = 0;
    uint8_t partyMember = 0;
    uint8_t forcedRouteActive = 0;
    uint8_t moving = 0;
    uint8_t walkAnimation = 1;
    uint8_t stepAnimation = 0;
    int32_t preciseX = 0;
    int32_t preciseY = 0;
    // Pixel offsets inside the cell, 0 to tileSize / 2 - 1, from pixel sliding.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t idleTime = 0;
    int32_t jumpFramesLeft = 0;
    int32_t routeWait = 0;
    int32_t stepSize = 1;
    int32_t flashLeft = 0;
    int32_t blinkPeriod = 0;
    int32_t shakeCount = 0;
    int32_t shakeOffsetX = 0;
    int32_t shakeOffsetY = 0;
    int32_t opacityShiftLeft = 0;
    int32_t animateInPlace = 0;
    int32_t slidingThisFrame = 0;
    int32_t cellChangedBySlide = 0;
    int32_t slideRequestX = 0;
    int32_t slideRequestY = 0;
    int32_t slideDoneX = 0;
    int32_t slideDoneY = 0;
    int32_t lastSlideX = 0;
    int32_t lastSlideY = 0;
    int32_t prevSlideX = 0;
    int32_t prevSlideY = 0;
    int16_t direction = 2;
    int16_t pattern = 1;
    int16_t neutralPattern = 1;
    int16_t moveType = 0;
    int16_t moveSpeed = 3;
    int16_t animationSpeed = 2;
    int16_t moveFrequency = 6;
    uint8_t eightDirectionChips = 0;
    uint8_t directionFixed = 0;
    uint8_t wallSlide = 0;
    uint8_t assistedWallSlide = 0;
    uint8_t wasMoving = 0;
    uint8_t movingTwoFramesAgo = 0;
    double animationTimer = 0;

    int16_t opacity = 255;
    int16_t blendMode = 0;
    int16_t pageDirection = 2;
    int16_t chipLayout = 0;
    int16_t animationPhase = 0;
    int16_t basePattern = 1;
    int32_t jumpHalf = 0;
    int32_t directionBeforeTalk = 0;
    MoveRoute activeRoute{{0, 3, 3, 3, 3, 2}, {}};
    MoveRoute suspendedRoute{{0, 3, 3, 3, 3, 2}, {}};
    int16_t routeIndex = 0;
    int16_t suspendedRouteIndex = 0;
    uint8_t drawOnTop = 0;
    uint8_t facedPlayer = 0;
    int16_t loadedAddonGraphic = -1;
    uint8_t erased = 0;
    uint8_t historyPushed = 0;
    int32_t heightOffset = 0;
    std::vector<int32_t> savedValues;
    int32_t flashColour = 0;
    int32_t flashDuration = 0;
    int32_t shakeAmplitudeX = 0;
    int32_t shakeAmplitudeY = 0;
    int32_t shakeHalfPeriod = 1;
    int32_t shakePhase = 0;
    int32_t blinkColour = 0;
    int32_t blinkCounter = 0;
    int32_t blinkMode = 0;
    int32_t lastStepDirection = 0;
    std::vector<uint8_t> addonBytes{0};
    // The player's step directions, newest first.
    std::vector<int32_t> followHistory;
    int32_t opacityShiftTarget = 0;
    int32_t opacityShiftStart = 0;
    int32_t opacityShiftTotal = 0;
    std::vector<std::string> overlayFiles;
    int32_t fixedFrame = 0;
    int32_t overlaysChanged = 0;
    uint8_t maskMode = 0;
    std::vector<int32_t> slideHistoryX;
    std::vector<int32_t> slideHistoryY;
    uint8_t slidThisFrame = 0;

    // Draw layers of the frame's draw order: below the player (layer 0) or above the upper tiles.
    bool belowPlayer = false;
    bool abovePlayer = false;
    // Size of the character's chip in pixels and the cells in one row of its sheet, as the
    // sprite loaded them; 0 until a sprite has.
    int32_t chipHeight = 0;
    int32_t chipWidth = 0;
    int32_t chipColumns = 0;
};

// The animation thresholds by animation speed; rescaled once for 5-pattern chips.
int32_t AnimationThreshold(int32_t animationSpeed);
// The quarter pixels per tick of a move speed: the player's table for the player and the party.
int32_t MoveSpeedDistance(int32_t moveSpeed, bool playerTable);
// The facing of a diagonal step by the rule of 4-direction chips (8-direction chips face d).
int32_t DiagonalFacing(int32_t currentDirection, int32_t diagonal, bool eightDirectionChips);
// The ticks a character stands before it moves by itself: moveFrequency² x 20, in 64 bits for a
// loaded frequency of any size.
int64_t AutonomousWait(int32_t moveFrequency);
// The opacity that the timed opacity shift adds now: target - (target - start) x left / total
// (total at least 1). Values of any size from events and saves wrap at 32 bits.
int32_t OpacityShiftNow(const Game_Character& c);

// One single step of a character in a direction, as the plain steps or the event steps (which
// also start an event that walks into the player) take it.
using StepFunction = bool (*)(Game_Character& character, int32_t direction, bool turn);
bool PlainStep(Game_Character& character, int32_t direction, bool turn);
// The random move and the approach of a cell (or the flight from it) with the given steps.
bool MoveRandomWith(Game_Character& character, StepFunction step);
void ApproachWith(Game_Character& character, int32_t targetX, int32_t targetY, bool away,
                  StepFunction step);
// False when a map event covers the half-tile cell and blocks it.
bool IsCellFreeOfEvents(int32_t x, int32_t y);
// Keeps the current map's index of event cells right after a character's cell was written
// directly (the steps, jumps, slides and placing here do it themselves).
void NoteCellChanged(const Game_Character& character);
