// Volume, speed and master volume changes of the playing BGM and BGS, and the list volume that a
// map's sound start applies.

#include "sound/playing_values.h"

#include "sound/midi_player.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

namespace {

constexpr int32_t VolumeFadeTicks = 3;
constexpr int32_t MasterFadeTicks = 1;

// One channel's fade fields, so that BGM and BGS share the steps below.
struct ChannelFade {
    int32_t& remaining;
    int32_t& length;
    int32_t& volume;
    int32_t& fadeInFrom;
};

ChannelFade FadeOf(int32_t channel) {
    SoundManager& m = soundState().soundManager;
    if (channel == ChannelBgm) {
        return {m.bgmFadeRemaining, m.bgmFadeLength, m.bgmVolume, m.bgmFadeInFrom};
    }
    return {m.bgsFadeRemaining, m.bgsFadeLength, m.bgsVolume, m.bgsFadeInFrom};
}

// The current target becomes the start of the way to the new one; a fade that runs already
// carries the change in its remaining ticks.
void HeadFor(int32_t channel, int32_t target, int32_t ticksWhenIdle) {
    ChannelFade fade = FadeOf(channel);
    fade.fadeInFrom = fade.volume;
    fade.volume = target;
    if (fade.remaining < 0) {
        fade.remaining = fade.length = ticksWhenIdle;
    }
}

bool IsBgmOrBgs(int32_t channel) {
    return channel == ChannelBgm || channel == ChannelBgs;
}

int32_t& ListVolumeOf(int32_t channel) {
    SoundState& state = soundState();
    return channel == ChannelBgm ? state.bgmListVolume : state.bgsListVolume;
}

int32_t MasterVolumeOf(int32_t channel) {
    const SavedSoundState& saved = savedSoundState();
    return channel == ChannelBgm ? saved.bgmMasterVolume : saved.bgsMasterVolume;
}

int32_t& SavedVolumeOf(int32_t channel) {
    SavedSoundState& saved = savedSoundState();
    return channel == ChannelBgm ? saved.savedBgmVolume : saved.savedBgsVolume;
}

} // namespace

int32_t PlayingVolume(int32_t channel) {
    return IsBgmOrBgs(channel) ? ListVolumeOf(channel) : 0;
}

int32_t PlayingSpeed(int32_t channel) {
    const SoundManager& manager = soundState().soundManager;
    if (!IsBgmOrBgs(channel)) {
        return 0;
    }
    return channel == ChannelBgm ? manager.bgmSpeed : manager.bgsSpeed;
}

void SetPlayingVolume(int32_t channel, int32_t percent) {
    if (!IsBgmOrBgs(channel)) {
        return;
    }
    ListVolumeOf(channel) = percent;
    SavedVolumeOf(channel) = percent;
    HeadFor(channel, MulDiv(percent, MasterVolumeOf(channel), 100), VolumeFadeTicks);
}

void SetPlayingSpeed(int32_t channel, int32_t percent) {
    if (!IsBgmOrBgs(channel)) {
        return;
    }
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    (channel == ChannelBgm ? manager.bgmSpeed : manager.bgsSpeed) = percent;
    if (channel == ChannelBgm && manager.bgmIsMidi) {
        MidiSetMasterTempo(static_cast<float>(percent * 0.01));
        return;
    }
    const int32_t handle = channel == ChannelBgm ? manager.bgmHandle : manager.bgsHandle;
    const auto own = manager.baseFrequencies.find(handle);
    if (handle == 0 || own == manager.baseFrequencies.end()) {
        return;
    }
    state.kit->SetSoundFrequency(MulDiv(own->second, percent, 100), handle);
}

void HearMasterVolume(int32_t channel, int32_t master) {
    if (IsBgmOrBgs(channel)) {
        HeadFor(channel, MulDiv(ListVolumeOf(channel), master, 100), MasterFadeTicks);
    }
}

// The list volume made its target at once, as the map's sound start ends.
void ApplyListVolume(int32_t channel, bool takeFileVolume) {
    if (!IsBgmOrBgs(channel)) {
        return;
    }
    int32_t& listVolume = ListVolumeOf(channel);
    if (takeFileVolume) {
        listVolume = soundState().lastFileVolume;
    }
    ChannelFade fade = FadeOf(channel);
    fade.fadeInFrom = fade.volume;
    fade.length = 1;
    fade.remaining = 0;
    fade.volume = MulDiv(MasterVolumeOf(channel), listVolume, 100);
    SavedVolumeOf(channel) = listVolume;
}
