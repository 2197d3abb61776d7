#include "data/loader.h"
#include "data/archive/reader.h"
