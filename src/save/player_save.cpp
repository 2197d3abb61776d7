#include "save/player_save.h"

#include "map/player.h"
#include "save/character_save.h"
#include "save/save_stream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kPartySize = 5;
// A character element takes at least this many bytes: its rows up to the saved values of an old
// version, with an empty name and routes without commands.
constexpr int64_t kSmallestCharacterBytes = 73;

// Reads an int32 count and checks that that many elements of elementBytes could follow; on a
// refused count, position goes back to the count and `underrun` is set.
bool GetCount(SaveStream& stream, int64_t elementBytes, int64_t most, int32_t& count) {
    const int32_t countPosition = stream.position;
    if (!stream.GetI32(count)) {
        return false;
    }
    if (count < 0 || count > most || !stream.CountFits(count, elementBytes)) {
        stream.position = countPosition;
        stream.underrun = true;
        return false;
    }
    return true;
}

bool ReadParty(SaveStream& stream, Game_Player& player) {
    int32_t count = 0;
    if (!GetCount(stream, kSmallestCharacterBytes, kPartySize, count)) {
        return false;
    }
    // The party is a fixed five: a save with fewer members leaves the others as they were.
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadCharacterFromSave(stream, player.partyMembers[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

bool ReadFollowHistory(SaveStream& stream, Game_Player& player) {
    int32_t count = 0;
    if (!GetCount(stream, 4, INT32_MAX, count)) {
        return false;
    }
    player.followHistory.assign(static_cast<size_t>(count), 0);
    for (int32_t& direction : player.followHistory) {
        if (!stream.GetI32(direction)) {
            return false;
        }
    }
    return true;
}

bool ReadSlideHistory(SaveStream& stream, Game_Player& player) {
    int32_t count = 0;
    if (!GetCount(stream, 8, INT32_MAX, count)) {
        return false;
    }
    player.slideHistoryX.assign(static_cast<size_t>(count), 0);
    player.slideHistoryY.assign(static_cast<size_t>(count), 0);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        if (!stream.GetI32(player.slideHistoryX[i]) || !stream.GetI32(player.slideHistoryY[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void WritePlayerToSave(SaveStream& stream, const Game_Player& player) {
    WriteCharacterToSave(stream, player);
    stream.PutI32(kPartySize);
    for (const Game_Character& member : player.partyMembers) {
        WriteCharacterToSave(stream, member);
    }
    stream.PutU8(player.followersCopyLast);
    stream.PutU8(player.historyPushed);
    stream.PutI32(static_cast<int32_t>(player.followHistory.size()));
    for (int32_t direction : player.followHistory) {
        stream.PutI32(direction);
    }
    // The two histories grow together; a pair is written for each entry of the shorter.
    const size_t slides = std::min(player.slideHistoryX.size(), player.slideHistoryY.size());
    stream.PutI32(static_cast<int32_t>(slides));
    for (size_t i = 0; i < slides; ++i) {
        stream.PutI32(player.slideHistoryX[i]);
        stream.PutI32(player.slideHistoryY[i]);
    }
}

bool ReadPlayerFromSave(SaveStream& stream, Game_Player& player) {
    if (!ReadCharacterFromSave(stream, player) || !ReadParty(stream, player) ||
        !stream.GetU8(player.followersCopyLast) || !stream.GetU8(player.historyPushed) ||
        !ReadFollowHistory(stream, player)) {
        return false;
    }
    return stream.formatVersion < 138 || ReadSlideHistory(stream, player);
}
