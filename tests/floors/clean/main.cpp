#include "map/tiles.h"
#include "platform/files.h"
