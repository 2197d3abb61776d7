#pragma once
// The one read state of the editor's data files: the whole file in one buffer and a forward cursor.

#include "data/data_file_bytes.h"

#include <cstdint>

struct DataFileCursor {
    DataFileBytes buffer;
    // Offset of the next unread byte, counted from the first byte of the file (header included).
    int32_t position = 0;
    // 1 when the file's texts are UTF-8, 0 when they are in the game's legacy code page.
    int32_t textsAreUtf8 = 0;
};
