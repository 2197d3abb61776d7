#pragma once
// The demo's fortune teller: a map event that speaks a message with a variable in it and asks a
// two-way question whose answers set a variable.

#include "data/event_records.h"

#include <cstdint>

// Normal variable 1: the fortune teller's last answer, 1 for the first choice, 2 for the second.
constexpr int32_t DemoAnswerVariable = 2000001;

// The event with the given id, standing at (x, y) of its map; the player talks to it with the
// action key.
MapEventData DemoFortuneTeller(int32_t id, int32_t x, int32_t y);
