#include "platform/files.h"
  #  include "map/tiles.h"
