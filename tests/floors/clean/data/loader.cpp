#include "data/loader.h"

#include "loader_parts.inc"
