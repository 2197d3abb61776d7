/*
 * Routes window graphics to the main renderer and reads cursor frame counts from the System
 * database, clamped so damaged data stays bounded.
 */
#include "text/window_target.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "game/graphic_cache.h"
#include "shell/main_window.h"

#include <algorithm>

namespace {

constexpr int32_t kWindowImageType = 10;

} // namespace

platform::Renderer* WindowTarget() {
    return MainRenderer();
}

int32_t LoadWindowGraphic(int32_t columns, int32_t rows, std::vector<int32_t>* cells, bool quiet,
                          const std::string& name) {
    platform::Renderer* renderer = WindowTarget();
    if (renderer == nullptr) {
        return -1;
    }
    return LoadGraphicDivided(*renderer, columns, rows, cells, quiet, name);
}

int32_t CursorSheetFrames(int32_t data) {
    // Item 1 of the record of type 10; values below 1 become 1, and values above kMostCursorFrames
    // are capped.
    return std::clamp(GetDatabaseNumber(gameData().SystemDatabase, kWindowImageType, data, 1), 1,
                      kMostCursorFrames);
}
