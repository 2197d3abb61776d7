#pragma once
// Where the command now running stands, as pictures record it: the current map's id, then the
// map event, common event and line of the running context (-1 where there is none).

#include "picture/picture.h"

PictureCommandPlace RunningCommandPlace();
