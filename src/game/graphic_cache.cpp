/*
 * Loads image files into a cache keyed by name and cuts them into equal cells. LoadGraphic adds
 * one entry per new name, pushing to the handle-list, column and row vectors together, so an entry
 * number from the name index addresses all three. ReLoadGraphic walks the name index to refresh
 * those entries in place, and ClearGraphicCache deletes every handle and empties the cache.
 * LoadGraphicDivided uses the same reading and cutting but stores nothing in the cache.
 */
#include "game/graphic_cache.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "game/game_file_bytes.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// "X:\..." names a drive path, which is opened as it stands.
bool IsDrivePath(const std::string& name) {
    // Only the colon and backslash are checked; any first character counts as a drive letter.
    return name.size() >= 3 && name[1] == ':' && name[2] == '\\';
}

std::string GraphicPath(const std::string& name) {
    return IsDrivePath(name) ? name : shellState().shell.DataRoot + name;
}

bool IsMovieName(const std::string& name) {
    // Compared in upper case, so ".mp4" and ".Mp4" match too; the cast to unsigned char keeps
    // toupper defined for bytes above 127.
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    constexpr std::array kMovieEndings = {".MP4", ".OGV", ".MPG", ".AVI"};
    return std::any_of(kMovieEndings.begin(), kMovieEndings.end(),
                       [&](const char* ending) { return upper.ends_with(ending); });
}

void ReportMissing(const std::string& name) {
    ReportError(
        true, GetCatalogText(u"■LoadGraphic error:以下のファイルが見つかりません"),
        FormatText(GetCatalogText(u"■エラー:「%s」が見つかりません\n"), name.c_str()),
        GetCatalogText(
            u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
}

// The divided loader's report of a file that was read but holds no image.
void ReportUnreadableImage(const std::string& name) {
    ReportError(
        true,
        FormatText(GetCatalogText(u"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。"),
                   name.c_str()),
        "", FormatEventLocation());
}

void ReportUndecodable(const std::string& name) {
    // Movie files get their own report; any other file that was read but not decoded gets the
    // access-error report.
    if (IsMovieName(name)) {
        ReportError(true, GetCatalogText(u"■LoadGraphic error:動画ファイルは読み込めません"), name,
                    "");
        return;
    }
    ReportError(true, GetCatalogText(u"【アクセスエラー】ファイルにアクセスできませんでした。 "),
                GetCatalogText(u"WindowsVistaの場合「管理者として実行」でゲームを起動することで問題"
                               u"が解消されます。"),
                name);
}

// Appends the cells of the image to the list, as views of it.
void AppendCells(platform::Renderer& renderer, int32_t image, int32_t columns, int32_t rows,
                 std::vector<int32_t>& list) {
    int width = 0;
    int height = 0;
    renderer.GetImageSize(image, width, height);
    // Cells go after whatever the list already holds. For example a 96 × 128 sheet in 3 × 4 gives
    // twelve 32 × 32 cells, so a list starting with the whole image ends with 13 handles.
    for (const CellRect& cell : CutIntoCells(width, height, columns, rows)) {
        list.push_back(renderer.CreateSubImage(cell.x, cell.y, cell.width, cell.height, image));
    }
}

// Mode 1 turns cell sizes into counts; a size of 0 or less gives no cells.
int32_t CountFromCellSize(int32_t imageSize, int32_t cellSize) {
    // For example a 96-pixel width with 32-pixel cells gives 3 columns; the size check also avoids
    // dividing by zero.
    return cellSize > 0 ? imageSize / cellSize : 0;
}

void DeleteHandles(platform::Renderer& renderer, std::vector<int32_t>& handles) {
    for (const int32_t handle : handles) {
        renderer.DeleteHandle(handle);
    }
    // Emptying the list keeps a later pass from deleting the same handles again.
    handles.clear();
}

} // namespace

std::vector<CellRect> CutIntoCells(int32_t width, int32_t height, int32_t columns, int32_t rows) {
    std::vector<CellRect> cells;
    if (columns <= 0 || rows <= 0) {
        return cells;
    }
    const int32_t cellWidth = width / columns;
    const int32_t cellHeight = height / rows;
    // A sheet narrower than its column count, such as 2 pixels in 3 columns, gives cells 0 pixels
    // wide and so none at all.
    if (cellWidth <= 0 || cellHeight <= 0) {
        return cells;
    }
    cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // With width 100 and 3 columns the cells start at x 0, 33 and 66, each 33 wide; pixel
            // 99 lies in no cell.
            cells.push_back({column * cellWidth, row * cellHeight, cellWidth, cellHeight});
        }
    }
    return cells;
}

bool LoadGraphic(GraphicCache& cache, platform::Renderer& renderer, int32_t columns, int32_t rows,
                 int32_t mode, std::string name) {
    // A cached name returns at once and keeps the split it was first made with, whatever counts or
    // mode this call passes.
    if (cache.nameIndex.contains(name)) {
        return true;
    }
    if (name.empty()) {
        return false;
    }
    const auto bytes = ReadGameFileBytes(GraphicPath(name));
    if (!bytes) {
        ReportMissing(name);
        return false;
    }
    const int32_t image = renderer.CreateImageFromFileImage(*bytes);
    if (image == platform::NoHandle) {
        ReportUndecodable(name);
        return false;
    }
    if (mode == 1) {
        int width = 0;
        int height = 0;
        renderer.GetImageSize(image, width, height);
        // From here on columns and rows are counts, which is what the entry stores and what
        // ReLoadGraphic mode 1 cuts by.
        columns = CountFromCellSize(width, columns);
        rows = CountFromCellSize(height, rows);
    }
    // The entry number is the list count before the push, so it matches the index of the vectors
    // filled next.
    cache.nameIndex[name] = static_cast<int32_t>(cache.handleLists.size());
    cache.columns.push_back(columns);
    cache.rows.push_back(rows);
    // The new list starts with the whole image as its only handle; the cells follow it.
    std::vector<int32_t>& handles = cache.handleLists.emplace_back(1, image);
    AppendCells(renderer, image, columns, rows, handles);
    return true;
}

bool ReLoadGraphic(GraphicCache& cache, platform::Renderer& renderer, int32_t mode) {
    for (const auto& [name, entry] : cache.nameIndex) {
        if (name.empty()) {
            continue;
        }
        const std::string path = GraphicPath(name);
        const auto bytes = ReadGameFileBytes(path);
        if (!bytes) {
            ReportError(
                true,
                FormatText(GetCatalogText(u"■ReLoadGraphic error:ファイル %s が見つかりません\n%s"),
                           path.c_str(), name.c_str()),
                GetCatalogText(u"ファイル読み込みエラー"), "");
            return false;
        }
        std::vector<int32_t>& handles = cache.handleLists[static_cast<size_t>(entry)];
        // Mode 0 changes nothing in an entry without handles, and modes other than 0 and 1 change
        // no entry.
        if (mode == 0 && !handles.empty()) {
            // The cells are views of the whole image and show its new pixels too.
            renderer.RecreateImageFromFileImage(*bytes, handles.front());
        } else if (mode == 1) {
            // The old handles go first; the cells are then cut again by the stored counts, so each
            // handle keeps its position in the list.
            DeleteHandles(renderer, handles);
            const int32_t image = renderer.CreateImageFromFileImage(*bytes);
            handles.push_back(image);
            AppendCells(renderer, image, cache.columns[static_cast<size_t>(entry)],
                        cache.rows[static_cast<size_t>(entry)], handles);
        }
    }
    return true;
}

bool ClearGraphicCache(GraphicCache& cache, platform::Renderer* renderer) {
    // Without a renderer the handles are only forgotten, not deleted.
    if (renderer != nullptr) {
        for (std::vector<int32_t>& handles : cache.handleLists) {
            DeleteHandles(*renderer, handles);
        }
    }
    cache = GraphicCache();
    return true;
}

int32_t LoadGraphicDivided(platform::Renderer& renderer, int32_t columns, int32_t rows,
                           std::vector<int32_t>* cells, bool quiet, std::string name) {
    if (name.empty()) {
        return -1;
    }
    // The data folder is always prefixed here; unlike LoadGraphic, a drive path is not opened as
    // it stands.
    const std::string path = shellState().shell.DataRoot + name;
    const auto bytes = ReadGameFileBytes(path);
    if (!bytes) {
        if (!quiet) {
            ReportError(true,
                        FormatText(GetCatalogText(u"■ファイル %s (分割 %d,%d)が見つかりません\n"),
                                   path.c_str(), columns, rows),
                        GetCatalogText(u"ファイル読み込みエラー"), "");
        }
        return -1;
    }
    const int32_t image = renderer.CreateImageFromFileImage(*bytes);
    if (image == platform::NoHandle) {
        ReportUnreadableImage(name);
        return -1;
    }
    // With a single cell, or no list, the list is left untouched and only the whole image's handle
    // is returned.
    if (cells != nullptr && (columns > 1 || rows > 1)) {
        // Any earlier contents of the list are replaced, not deleted, so the caller must release
        // them first.
        cells->assign(1, image);
        AppendCells(renderer, image, columns, rows, *cells);
    }
    return image;
}

int32_t GraphicEntryOf(const GraphicCache& cache, const std::string& name) {
    // find rather than the index operator, so looking up an unknown name adds no entry.
    const auto found = cache.nameIndex.find(name);
    return found == cache.nameIndex.end() ? -1 : found->second;
}

const std::vector<int32_t>& GraphicHandlesOf(const GraphicCache& cache, int32_t entry) {
    // A static empty list, so the reference returned for an unknown entry stays valid after the
    // call.
    static const std::vector<int32_t> kNone;
    if (entry < 0 || static_cast<size_t>(entry) >= cache.handleLists.size()) {
        return kNone;
    }
    return cache.handleLists[static_cast<size_t>(entry)];
}
