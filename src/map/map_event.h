#pragma once
// A map event: a character placed on the map by the editor with its pages. It shows the last page
// whose start conditions hold, takes that page's appearance, movement and move route, and starts by
// its page's trigger. Built for every event of the map file when the map loads. Main thread only.

#include "data/event_records.h"
#include "interpreter/event_interpreter.h"
#include "map/character.h"

#include <cstdint>
#include <vector>

// Start triggers of event pages.
constexpr int32_t ActionKeyTrigger = 0;
constexpr int32_t ParallelTrigger = 2;
constexpr int32_t PlayerTouchTrigger = 3;
constexpr int32_t EventTouchTrigger = 4;

class Game_Event : public Game_Character {
public:
    Game_Event() = default;
    Game_Event(int32_t mapId, const MapEventData& definition);

    void RefreshPage(int32_t appearanceOnly) override;
    // Sets the start request when the page has commands and the event is not being erased.
    void Start();
    // True when the page's list holds more than its end.
    bool HasCommandsToRun() const;
    // No graphic or passing through, on a cell whose tiles it may stand on: started by overlapping
    // it rather than from the next cell.
    bool IsWalkable() const;
    // The horizontal and vertical range of the current page in half tiles (0 without page).
    int32_t RangeX() const;
    int32_t RangeY() const;
    // The start check before the event's own step into (x, y).
    void EventTouchesPlayerAt(int32_t x, int32_t y);
    void CheckEventStartEachFrame();
    // True while a parallel page context runs the event.
    bool RunByParallelPage() const { return !parallelInterpreters.empty(); }

    // The fields that a frame reads for every event come first, as in the character.
    int32_t trigger = 0;
    int32_t currentPage = -1;
    // pageCopy's ranges (its option bytes 1 and 2, 0 when it has fewer than three), taken when
    // pageCopy is: every step and start check reads them, and the page itself lies elsewhere.
    int32_t pageRangeX = 0;
    int32_t pageRangeY = 0;
    // The erase fade: ticks left and total (-1: not being erased).
    int32_t eraseLeft = -1;
    int32_t eraseTotal = -1;
    bool startRequest = false;
    std::vector<EventInterpreter> parallelInterpreters;

    int32_t mapId = 0;
    int32_t appliedPage = -1;
    EventPage pageCopy;
    MapEventData definition;
    std::vector<EventCommand> runningList;
    // The opacity when the erase fade began.
    int32_t eraseStartOpacity = 0;

private:
    void EmptyPage();
    void ApplyPageAppearance(const EventPage& page);
    void StartSwitchedPage();
};

// Whether the page's four start conditions hold for the event (its self variables and
// properties in the relative forms name this event).
bool CheckPageConditions(const EventPage& page, int32_t eventId);
