/*
 * Reads the sound lists from the System database, where channel n is type n + 1, and keeps their
 * sizes without the spares in the sound state. ChannelEnabled turns the Game.ini switch into an
 * answer per channel. The helpers at the end give the wrapped or clamped integers that game values
 * need.
 */
#include "sound/sound_lists.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "shell/shell_state.h"
#include "sound/sound_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t SoundItemNumber(int32_t channel, int32_t id, int32_t item) {
    return GetDatabaseNumber(gameData().SystemDatabase, channel + 1, id, item);
}

std::string SoundFileName(int32_t channel, int32_t id) {
    return GetDatabaseText(gameData().SystemDatabase, channel + 1, id, 0);
}

int32_t SoundListCount(int32_t channel) {
    // A missing type counts -1, which this clamps to 0.
    return std::max(GetDataCount(gameData().SystemDatabase, channel + 1), 0);
}

int32_t DefinedSoundCount(int32_t channel) {
    return soundState().SoundListSizes[static_cast<size_t>(channel)];
}

void RememberSoundListSizes() {
    SoundState& state = soundState();
    for (size_t list = 0; list < state.SoundListSizes.size(); ++list) {
        const auto type = static_cast<int32_t>(list) + 1;
        // A list of 25 records stores 15; a missing list's -1 stores -11.
        state.SoundListSizes[list] = GetDataCount(gameData().SystemDatabase, type) - 10;
        state.spareSoundCursors[list] = 0;
    }
}

bool ChannelEnabled(int32_t channel) {
    const int switchValue = shellState().gameIni.SEandBGM;
    if (channel == 2) {
        return switchValue == 1 || switchValue == 3;
    }
    // Any other switch value, 0 among them, silences BGM and BGS as well as SE.
    return switchValue == 2 || switchValue == 3;
}

std::string DataFolderName() {
    return shellState().shell.DataFolder;
}

std::string DataFolderPath() {
    return shellState().shell.ExecutableFolder + shellState().shell.DataFolder;
}

int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0) {
        return 0;
    }
    // Factors from 32-bit values: the product fits in 64 bits, and -2^63 / -1 cannot arise.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a * b / c)));
}

int32_t AddWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t TruncToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Clamping before the cast pins values out of range: 1e10 gives 2147483647 and -1e10 gives
    // -2147483648.
    return static_cast<int32_t>(std::clamp(std::trunc(value),
                                           double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}
