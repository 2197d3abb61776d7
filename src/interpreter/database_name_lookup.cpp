/*
 * Resolves database type, data and item names to their numbers through the per-selector name index
 * in the game data, and reports any failed lookup as an error at the current event location. Three
 * helpers each turn a null input, or an out-of-range selector or type, into nullptr or nullopt. A
 * bad selector, a bad type and an unknown name therefore all end in the same report. Each public
 * lookup chains the helpers: the selector picks the index, the type picks a map, and the name is
 * found in that map.
 */
#include "interpreter/database_name_lookup.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "shell/error_reporter.h"

#include <unordered_map>
#include <vector>

namespace {

using NameNumbers = std::unordered_map<std::string, int32_t>;

// A negative selector is caught before the cast, because casting it to size_t would wrap it to a
// huge index.
const DatabaseNameIndex* NameIndexOf(int32_t selector) {
    const auto& indexes = gameData().databaseNameIndex;
    if (selector < 0 || static_cast<size_t>(selector) >= indexes.size()) {
        return nullptr;
    }
    return &indexes[static_cast<size_t>(selector)];
}

// A null vector, which the callers pass when the selector had no index, gives nullptr in the same
// way as an out-of-range type.
const NameNumbers* NamesOfType(const std::vector<NameNumbers>* perType, int32_t type) {
    if (perType == nullptr || type < 0 || static_cast<size_t>(type) >= perType->size()) {
        return nullptr;
    }
    return &(*perType)[static_cast<size_t>(type)];
}

// A null map counts as a name that is not found, so callers need not check the earlier steps
// themselves.
std::optional<int32_t> Find(const NameNumbers* names, const std::string& name) {
    if (names == nullptr) {
        return std::nullopt;
    }
    const auto found = names->find(name);
    return found != names->end() ? std::optional<int32_t>(found->second) : std::nullopt;
}

} // namespace

std::optional<int32_t> FindDatabaseTypeByName(int32_t selector, const std::string& name) {
    const DatabaseNameIndex* index = NameIndexOf(selector);
    // Type names depend only on the selector. A missing index passes nullptr here, so the report
    // below is still made.
    const std::optional<int32_t> type = Find(index ? &index->typeNumbers : nullptr, name);
    if (!type) {
        ReportError(true, GetCatalogText(u"【DB操作】 以下のタイプ名は存在しません"), name,
                    FormatEventLocation());
    }
    return type;
}

std::optional<int32_t> FindDatabaseDataByName(int32_t selector, int32_t type,
                                              const std::string& name) {
    const DatabaseNameIndex* index = NameIndexOf(selector);
    // Data names are kept per type. A type with no map, or one beyond the vector, fails in the
    // same way as an unknown name, and the type number goes into the report.
    const std::optional<int32_t> data =
        Find(NamesOfType(index ? &index->dataNumbers : nullptr, type), name);
    if (!data) {
        ReportError(
            true,
            FormatText(GetCatalogText(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません"),
                       type),
            name, FormatEventLocation());
    }
    return data;
}

std::optional<int32_t> FindDatabaseItemByName(int32_t selector, int32_t type, int32_t data,
                                              const std::string& name) {
    const DatabaseNameIndex* index = NameIndexOf(selector);
    // Item names are also kept per type rather than per record. The data number plays no part in
    // the lookup and only fills in the report.
    const std::optional<int32_t> item =
        Find(NamesOfType(index ? &index->itemNumbers : nullptr, type), name);
    if (!item) {
        ReportError(true,
                    FormatText(GetCatalogText(
                                   u"【DB操作】 タイプ%d データ%d には以下の項目名は存在しません"),
                               type, data),
                    name, FormatEventLocation());
    }
    return item;
}

void ReportNegativeDatabaseData(int32_t data) {
    // Unlike the name reports, the event location goes in the detail slot and the last argument is
    // left empty.
    ReportError(
        true, FormatText(GetCatalogText(u"DB操作：データ番号がマイナスです！ => データ %d"), data),
        FormatEventLocation(), "");
}
