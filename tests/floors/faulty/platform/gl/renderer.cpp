#include "platform/os/files.h"
#include "platform/audio/mixer.h"
