#include "platform/files.h"
#include "data/loader.h"
