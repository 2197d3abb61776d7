#include "save/save_manager.h"

void FlushSaveWrites() {}
