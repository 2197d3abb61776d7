#include "data/loader.h"

// Types of the map floor, which a lower floor must not name.
struct TileLayer {
    int width = 0;
};
