#include "platform/files.h"
#include "data/loader.h"
// clang-format off
namespace tiles { class Chip; }
