#pragma once
// What the map asks of the running game: whether the main interpreter runs an event and whether a
// message or choice window is open. The application installs them when it makes its context;
// until then nothing runs and no window is open.

struct MapHostLinks {
    bool (*mainInterpreterBusy)() = nullptr;
    bool (*windowOpen)() = nullptr;
};

void SetMapHostLinks(const MapHostLinks& links);
bool MainInterpreterBusy();
bool MessageOrChoiceWindowOpen();
