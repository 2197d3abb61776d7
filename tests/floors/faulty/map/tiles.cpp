#include "data/loader.h"
#include "text/font.h"
