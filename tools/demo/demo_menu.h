#pragma once
// The demo's menu: the cancel key opens it while the game plays (not on the title), and it offers
// "Save", "Load", "To title" and "Close" in the choice window. Save and load use the demo's one
// save slot through the save and load commands.

#include "data/common_events.h"

#include <cstdint>

// 1 from the cancel key until the menu has taken its answer.
constexpr int32_t DemoMenuOpenVariable = 2000015;

// The menu's entries, in order.
constexpr const char* DemoMenuEntries[4] = {"Save", "Load", "To title", "Close"};

// The parallel common event that watches the cancel key while the menu is closed, and opens it
// once the title has been left.
CommonEvent DemoMenuKeyEvent();
// The autorun common event that shows the menu while the open variable is 1.
CommonEvent DemoMenuEvent();
