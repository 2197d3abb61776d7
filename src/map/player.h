#pragma once
// The character that the person playing controls, and the five party members behind it. The
// player walks by the direction input, starts map events by the action key, by touch and by
// contact, keeps the camera on itself, and leads the party along the path it took. One player
// lives for the whole run (mapState().player); the reset pass rebuilds it. Main thread only.

#include "game/active_game_state.h"
#include "map/character.h"

#include <array>
#include <cstdint>
#include <vector>

class Game_Player : public Game_Character {
public:
    Game_Player();

    // The frame's player update: inputPart moves by the input and checks the action key, and
    // updatePart runs the character update, the party, the camera, the route and the touch check.
    // The running game's record gives the party, camera and route settings.
    void UpdatePlayer(const ActiveGameState& game, bool inputPart, bool updatePart);
    void UpdateParty(const ActiveGameState& game);
    // Puts every party member on the player and restarts the follow history.
    void GatherParty();
    // Start checks; true when an event matched. Each takes the set of enabled triggers as bits
    // (1 << trigger).
    bool TouchCheckAtPlayer(uint32_t enabledTriggers);
    bool ActionCheck(uint32_t enabledTriggers);
    // Before the player enters (x, y) moving in d: the touch events there start.
    bool ContactCheckAt(int32_t x, int32_t y, int32_t d);
    // Moves the camera after the player moved from (oldX, oldY) (quarter pixels).
    void FollowCamera(const ActiveGameState& game, int32_t oldPreciseX, int32_t oldPreciseY);
    // Records a step for the followers.
    void PushFollowDirection(int32_t d);

    uint8_t forceTouchCheck = 0;
    uint8_t followersCopyLast = 0;
    int32_t lastFollowDirection = 0;
    // Party members 1 to 5 (references -3 to -7).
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

private:
    void MoveByInput();
    void StepWithContact(int32_t d, bool turn);
    void WrapAtLoopSeam(Game_Character& character, bool moveCamera, const ActiveGameState& game);
    void CheckSlideContact();
};

// The frame's player update.
void UpdatePlayer(Game_Player& player, const ActiveGameState& game, bool inputPart,
                  bool updatePart);
