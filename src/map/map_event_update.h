#pragma once
// The per-frame update of one map event: the erase fade, the character update, the page's
// autonomous movement, the touch starts, the loop wrap and the parallel page context. The map
// update calls it for every event of the current map in list order.

#include "map/map_event.h"

#include <cstdint>

void UpdateMapEvent(Game_Event& event);

// The event's single step in a direction: a step that the player blocks (or any step of an event
// with a range) first checks whether the event touches the player. The character must be a
// Game_Event.
bool EventStep(Game_Character& event, int32_t direction, bool turn);
bool EventMoveRandom(Game_Event& event);
void EventMoveTowardPlayer(Game_Event& event);
void EventMoveForward(Game_Event& event);
