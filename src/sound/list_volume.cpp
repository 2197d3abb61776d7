// The list volume of the BGM or BGS made its target at once, as the map's sound start ends.

#include "sound/sound_lists.h"
#include "sound/sound_state.h"

// Channels other than BGM and BGS change nothing; with takeFileVolume the list volume is first
// taken from the last file volume.
void ApplyListVolume(int32_t channel, bool takeFileVolume) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    if (channel == ChannelBgm) {
        if (takeFileVolume) {
            state.bgmListVolume = state.lastFileVolume;
        }
        // Remaining 0 with length 1 makes the next fade step land on the new target at once, with
        // the old target only as its starting point.
        manager.bgmFadeInFrom = manager.bgmVolume;
        manager.bgmFadeLength = 1;
        manager.bgmFadeRemaining = 0;
        // Master x list / 100: master 80 and list 50 give 40.
        manager.bgmVolume = MulDiv(saved.bgmMasterVolume, state.bgmListVolume, 100);
        saved.savedBgmVolume = state.bgmListVolume;
    } else if (channel == ChannelBgs) {
        if (takeFileVolume) {
            state.bgsListVolume = state.lastFileVolume;
        }
        manager.bgsFadeInFrom = manager.bgsVolume;
        manager.bgsFadeLength = 1;
        manager.bgsFadeRemaining = 0;
        manager.bgsVolume = MulDiv(saved.bgsMasterVolume, state.bgsListVolume, 100);
        saved.savedBgsVolume = state.bgsListVolume;
    }
}
