#include "sound/midi_player.h"

int32_t LoadMidiLibrary() {
    return 1;
}

int32_t OpenMidiDevice(int32_t /*device*/, int32_t /*flag*/) {
    return 15;
}

void ClearMidiList() {}
