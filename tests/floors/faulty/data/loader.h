#include "platform/files.h"

// The map floor above is named, not included.
struct TileLayer;
