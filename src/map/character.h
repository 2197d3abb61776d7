#pragma once
// The characters that walk on the map: the player with its five party members and the map events.
// Movement, routes, animation and collision are not built yet; a character is its position, its
// graphic name and the draw-layer flags that the frame's draw order reads.

#include "data/event_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Game_Character {
public:
    virtual ~Game_Character() = default;

    // The graphic of the character; the empty name leaves it without graphic.
    void SetCharacterGraphic(const std::string& fileName);
    // Takes the game-wide character options of Game.dat. None is used yet.
    void ApplyCharacterSettings();
    // Puts the character at once on the cell (x, y): in tiles when halfTiles is 0, in half tiles
    // when it is 1.
    void PlaceCharacter(int32_t x, int32_t y, int32_t halfTiles);
    // Screen y in pixels of the character's foot line (the bottom of its half-tile cell), without
    // any jump height; negative above the screen.
    int32_t GetCharacterBaseY() const;

    std::string graphicName;
    // Position in half tiles and in quarter pixels (the top-left of its half-tile cell).
    int32_t halfTileX = 0;
    int32_t halfTileY = 0;
    int64_t quarterPixelX = 0;
    int64_t quarterPixelY = 0;
    // Draw layers: drawn below the player (layer 0) or above the upper tiles (layer 2).
    bool belowPlayer = false;
    bool abovePlayer = false;
    // Height of the character's chip in pixels.
    int32_t chipHeight = 0;
    // Direction code (2 down, 4 left, 6 right, 8 up; diagonals 1, 3, 7, 9) and its lock.
    int32_t direction = 2;
    bool directionFixed = false;
    // -2 the player, -3 to -7 party members, the event number for map events.
    int32_t referenceNumber = 0;
    // Set while the character moves along a move route (the interpreter's route waits).
    bool movingAlongRoute = false;

    // Turns the character to face the player. Movement is not built yet: no change.
    void TurnTowardPlayer();
};

class Game_Player : public Game_Character {
public:
    // Puts every party member on the player's cell and position.
    void GatherParty();

    // Party members 1 to 5 (references -3 to -7), addressed by index.
    std::array<Game_Character, 5> partyMembers;

    // The fields a map transfer resets: while either flag is set the held step takes the value of
    // the next step; the step counter and the step time go to 0 and the last direction to -1.
    uint8_t followFlag = 0;
    uint8_t routeFlag = 0;
    int16_t heldStep = 0;
    int16_t nextStep = 0;
    int32_t stepCounter = 0;
    int64_t stepTime = 0;
    int16_t lastDirection = -1;
};

class Game_Event : public Game_Character {
public:
    int32_t id = 0;
    std::string name;
    // The command list of the active page; empty when no page applies. Pages are not chosen yet.
    std::vector<EventCommand> activeCommands;
    // Set when the event is to start; the interpreter takes it.
    bool startRequest = false;
    // Trigger kind of the running page (1 autorun).
    int32_t runningTrigger = 0;
    // Set when the event turned toward the player at its start, with the direction it had.
    bool turnedToPlayer = false;
    int32_t directionBeforeTurn = 0;
    // Set while a parallel page context runs the event.
    bool runByParallelPage = false;
};

// The per-frame player update: with movement the player moves by the input direction, with input
// the action-key, touch and contact starts are checked. Nothing moves yet.
void UpdatePlayer(bool input, bool movement);
