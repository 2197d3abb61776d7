#include "platform/os/files.h"
