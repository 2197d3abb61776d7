#include "catalog/catalog.h"

#include <iterator>

// Each row is {key, English}: the key is the Japanese text exactly as the callers write it.
static const CatalogRow kRows[] = {
#include "rows_001_352.inc"
#include "rows_353_743.inc"
};

static_assert(std::size(kRows) == 743, "the catalog has 743 rows");

std::span<const CatalogRow> CatalogRows() {
    return kRows;
}
