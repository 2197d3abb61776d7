/*
 * Serves the sound system values in two ways. The playing BGM and BGS volume and speed (95 to 98)
 * go straight to the channel functions, whatever the store. The BGM, BGS and SE master volumes
 * (100 to 102) are fields of the store's bound state. A master write keeps a non-negative value,
 * and for the live store only it is also sent to the playing channel through
 * HearMasterVolumeIfLive. Texts 33 and 34 always come from the live state's sound record.
 */
#include "app/system_values/system_values_sound.h"

#include "app/context.h"
#include "app/system_values/system_value_groups.h"
#include "sound/playing_values.h"
#include "sound/sound_manager.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

constexpr int32_t kBgmVolume = 95;
constexpr int32_t kBgmSpeed = 96;
constexpr int32_t kBgsVolume = 97;
constexpr int32_t kBgsSpeed = 98;
constexpr int32_t kBgmMaster = 100;
constexpr int32_t kBgsMaster = 101;
constexpr int32_t kSeMaster = 102;
constexpr int32_t kBgmFileName = 33;
constexpr int32_t kBgsFileName = 34;

// Returns null for any number other than the three masters, and the callers turn that into "not
// handled".
int32_t* MasterVolumeField(ActiveGameState& state, int32_t n) {
    switch (n) {
    case kBgmMaster:
        return &state.Sound.bgmMasterVolume;
    case kBgsMaster:
        return &state.Sound.bgsMasterVolume;
    case kSeMaster:
        return &state.Sound.seMasterVolume;
    default:
        return nullptr;
    }
}

// Only the running game's own master volumes are heard; a save record's state just keeps them.
void HearMasterVolumeIfLive(const VariableStore& store, int32_t n, int32_t value) {
    if (store.state != &ctx().activeGameState) {
        return;
    }
    // The SE master (102) has no playing channel here, so it is only stored.
    if (n == kBgmMaster) {
        HearMasterVolume(ChannelBgm, value);
    } else if (n == kBgsMaster) {
        HearMasterVolume(ChannelBgs, value);
    }
}

} // namespace

bool ReadSoundSystemValue(const VariableStore& store, int32_t n, int32_t& value) {
    switch (n) {
    case kBgmVolume:
        value = PlayingVolume(ChannelBgm);
        return true;
    case kBgmSpeed:
        value = PlayingSpeed(ChannelBgm);
        return true;
    case kBgsVolume:
        value = PlayingVolume(ChannelBgs);
        return true;
    case kBgsSpeed:
        value = PlayingSpeed(ChannelBgs);
        return true;
    default:
        break;
    }
    // The store's bound state must exist at this point, because the result of BoundState is
    // dereferenced without a check.
    const int32_t* master = MasterVolumeField(*BoundState(store), n);
    if (master == nullptr) {
        return false;
    }
    value = *master;
    return true;
}

bool WriteSoundSystemValue(VariableStore& store, int32_t n, int32_t value) {
    switch (n) {
    case kBgmVolume:
        SetPlayingVolume(ChannelBgm, value);
        return true;
    case kBgmSpeed:
        SetPlayingSpeed(ChannelBgm, value);
        return true;
    case kBgsVolume:
        SetPlayingVolume(ChannelBgs, value);
        return true;
    case kBgsSpeed:
        SetPlayingSpeed(ChannelBgs, value);
        return true;
    default:
        break;
    }
    int32_t* master = MasterVolumeField(*BoundState(store), n);
    if (master == nullptr) {
        return false;
    }
    // The playing sound heads for what is kept: a negative master would ask the kit for a
    // negative volume.
    const int32_t kept = std::max(value, 0);
    // Example: writing -20 to the BGM master through the live store sends 0 to the playing BGM and
    // stores 0.
    HearMasterVolumeIfLive(store, n, kept);
    *master = kept;
    return true;
}

// Ignores the store entirely and reads the running game's file names. Any other number returns
// false and leaves the text unchanged.
bool ReadSoundSystemString(int32_t n, std::string& text) {
    const SavedSoundState& sound = ctx().activeGameState.Sound;
    if (n == kBgmFileName) {
        text = sound.bgmFileName;
        return true;
    }
    if (n == kBgsFileName) {
        text = sound.bgsFileName;
        return true;
    }
    return false;
}
