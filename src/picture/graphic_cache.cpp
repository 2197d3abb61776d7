/*
 * Nothing is ever cached here, so clearing has nothing to delete.
 */
#include "picture/graphic_cache.h"

void ClearGraphicCache() {}
