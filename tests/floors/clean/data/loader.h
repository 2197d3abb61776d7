#include "data/archive/reader.h"
#include "platform/files.h"
