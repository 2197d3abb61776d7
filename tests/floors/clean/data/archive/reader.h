/*
 * An archive entry carrying a size, including only the platform floor.
 */
#include "platform/files.h"

struct ArchiveEntry {
    int size = 0;
};
