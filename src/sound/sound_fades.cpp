// The once-per-frame step: BGM and BGS cross-fades, MIDI music through the player's master volume,
// and the sound-effect plays.

#include "data/game_data.h"
#include "shell/shell_state.h"
#include "sound/midi_player.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NewVolumeVersion = 210;

platform::SoundKit& FadeKit() {
    return *soundState().kit;
}

// R / T of a fade; a fade of no ticks (a negative fade from a variable) is at its end.
double Ratio(int32_t remaining, int32_t length) {
    return length > 0 ? static_cast<double>(remaining) / length : 0.0;
}

// (T - R) / T, computed so: 1 - R / T can fall just short of a whole step.
double Progress(int32_t remaining, int32_t length) {
    return length > 0 ? static_cast<double>(length - remaining) / length : 1.0;
}

// The volumes of a fade at R of T ticks, before the volume scale.
struct FadePoint {
    int32_t remaining;
    int32_t length;

    double OutVolume(int32_t from) const { return std::trunc(Ratio(remaining, length) * from); }
    double InVolume(int32_t from, int32_t target) const {
        const double rising = std::trunc(Progress(remaining, length) * target);
        const int32_t falling = length > 0 ? MulDiv(from, remaining, length) : 0;
        return rising + falling;
    }
};

int32_t KitVolume(double volume) {
    return TruncToInt(volume * soundState().soundManager.volumeScale);
}

bool NewVolumeData() {
    return gameData().basicSettings.DataFormatVersion() > NewVolumeVersion;
}

// The MIDI master volume softened for the data's version.
int32_t SoftenMidiVolume(int32_t m) {
    if (!NewVolumeData()) {
        return m <= 0 ? m / 2 : m;
    }
    return m < -110 ? m - (m + 110) / 2 : m;
}

void SetFadingMidiVolume(const FadePoint& fade) {
    const SoundManager& manager = soundState().soundManager;
    const double fallen =
        fade.length > 0 ? (fade.length - fade.remaining) * 127.0 / fade.length : 127.0;
    MidiSetMasterVolume(
        SoftenMidiVolume(TruncToInt((manager.bgmFadeOutFrom - 110) * 1.27 - fallen)));
}

void SetCurrentMidiVolume(const FadePoint& fade) {
    const SoundManager& manager = soundState().soundManager;
    const double rising = Progress(fade.remaining, fade.length) * manager.bgmVolume;
    const int32_t falling =
        fade.length > 0 ? MulDiv(manager.bgmFadeInFrom, fade.remaining, fade.length) : 0;
    MidiSetMasterVolume(SoftenMidiVolume(TruncToInt((rising + falling - 110) * 1.27)));
}

int32_t StepCounter(int32_t remaining) {
    if (remaining > 0) {
        return std::max(0, remaining - shellState().shell.FrameStep);
    }
    return -1;
}

void StepCurrentMidi(const FadePoint& fade) {
    SoundState& state = soundState();
    const SoundManager& manager = state.soundManager;
    if ((manager.bgmVolume == 0 || savedSoundState().bgmMasterVolume == 0) && fade.remaining == 0) {
        if (!state.midiPaused) {
            MidiPause();
            state.midiPaused = true;
        }
        return;
    }
    if (state.midiPaused && manager.bgmVolume != 0) {
        state.midiPaused = false;
        MidiRestart();
    }
    SetCurrentMidiVolume(fade);
}

void StepBgm() {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    if (manager.bgmFadeRemaining == -1) {
        return;
    }
    const FadePoint fade{manager.bgmFadeRemaining, manager.bgmFadeLength};
    if (savedSoundState().currentBgmId == -1) {
        if (manager.fadingBgmIsMidi) {
            SetFadingMidiVolume(fade);
            if (fade.remaining == 0) {
                MidiStop();
            }
        } else if (manager.fadingBgmHandle != 0) {
            FadeKit().SetSoundVolume(KitVolume(fade.OutVolume(manager.bgmFadeOutFrom)),
                                     manager.fadingBgmHandle);
            if (fade.remaining == 0) {
                FadeKit().StopSound(manager.fadingBgmHandle);
            }
        }
    } else {
        if (manager.fadingBgmIsMidi && !manager.bgmIsMidi) {
            SetFadingMidiVolume(fade);
            if (fade.remaining == 0) {
                MidiStop();
            }
        } else if (!manager.fadingBgmIsMidi) {
            if (manager.fadingBgmHandle == manager.bgmHandle) {
                manager.fadingBgmHandle = 0;
            }
            if (manager.fadingBgmHandle != 0) {
                FadeKit().SetSoundVolume(KitVolume(fade.OutVolume(manager.bgmFadeOutFrom)),
                                         manager.fadingBgmHandle);
            }
        }
        if (manager.bgmIsMidi) {
            StepCurrentMidi(fade);
        } else if (manager.bgmHandle != 0) {
            FadeKit().SetSoundVolume(
                KitVolume(fade.InVolume(manager.bgmFadeInFrom, manager.bgmVolume)),
                manager.bgmHandle);
        }
    }
    if (fade.remaining == 0 && manager.fadingBgmHandle != 0) {
        DiscardSoundHandle(ChannelBgm, manager.fadingBgmHandle);
        manager.fadingBgmHandle = 0;
    }
    manager.bgmFadeRemaining = StepCounter(manager.bgmFadeRemaining);
}

void StepBgs() {
    SoundManager& manager = soundState().soundManager;
    if (manager.bgsFadeRemaining == -1) {
        return;
    }
    const FadePoint fade{manager.bgsFadeRemaining, manager.bgsFadeLength};
    if (manager.fadingBgsHandle == manager.bgsHandle) {
        manager.fadingBgsHandle = 0;
    }
    if (manager.fadingBgsHandle != 0) {
        FadeKit().SetSoundVolume(KitVolume(fade.OutVolume(manager.bgsFadeOutFrom)),
                                 manager.fadingBgsHandle);
    }
    if (manager.bgsHandle != 0) {
        FadeKit().SetSoundVolume(KitVolume(fade.InVolume(manager.bgsFadeInFrom, manager.bgsVolume)),
                                 manager.bgsHandle);
    }
    if (fade.remaining == 0) {
        // Stopped here as well: a sound that left its list entry already would otherwise loop on
        // unheard.
        if (manager.fadingBgsHandle != 0) {
            FadeKit().StopSound(manager.fadingBgsHandle);
        }
        DiscardSoundHandle(ChannelBgs, manager.fadingBgsHandle);
        manager.fadingBgsHandle = 0;
    }
    manager.bgsFadeRemaining = StepCounter(manager.bgsFadeRemaining);
}

// A play started in this call: below -1, so the finished check leaves it for the next call, and
// like any negative delay it becomes -1 at the delay step. Kept in the play's own delay, it stays
// with the play when a deferred stop removes plays ahead of it.
constexpr int32_t StartedThisCall = -2;

// Starts the due plays; a due deferred stop runs and ends the pass.
void StartDuePlays() {
    SoundManager& manager = soundState().soundManager;
    for (size_t i = 0; i < manager.sePlayHandles.size(); ++i) {
        if (manager.sePlayDelays[i] != 0) {
            continue;
        }
        if (manager.sePlayHandles[i] == -1) {
            StopSoundEffects(manager.sePlayTags[i]);
            return;
        }
        FadeKit().StartSound(manager.sePlayHandles[i], platform::PlayOnce, 1);
        manager.sePlayDelays[i] = StartedThisCall;
    }
}

void RemovePlayAt(SoundManager& manager, size_t index) {
    const auto at = static_cast<ptrdiff_t>(index);
    manager.sePlayHandles.erase(manager.sePlayHandles.begin() + at);
    manager.sePlayDelays.erase(manager.sePlayDelays.begin() + at);
    manager.sePlayTags.erase(manager.sePlayTags.begin() + at);
}

void StepSoundEffects() {
    SoundManager& manager = soundState().soundManager;
    StartDuePlays();
    for (size_t i = 0; i < manager.sePlayHandles.size();) {
        const int32_t handle = manager.sePlayHandles[i];
        if (manager.sePlayDelays[i] == -1 && FadeKit().IsSoundPlaying(handle) <= 0) {
            if (manager.sePlayTags[i] != 0) {
                FadeKit().StopSound(handle);
                FadeKit().DeleteSound(handle);
            }
            RemovePlayAt(manager, i);
            DiscardSoundHandle(ChannelSe, handle);
            continue;
        }
        int32_t& delay = manager.sePlayDelays[i];
        if (delay > 0) {
            delay = std::max(0, delay - shellState().shell.FrameStep);
        } else if (delay < 0) {
            // Started, or a negative delay, which counts as started: the play leaves at the next
            // call.
            delay = -1;
        }
        // A due play that a deferred stop kept from starting stays due for the next call.
        ++i;
    }
}

} // namespace

void UpdateSoundFades() {
    SoundManager& manager = soundState().soundManager;
    manager.volumeScale = NewVolumeData() ? 2.5 : 1.0;
    StepBgm();
    StepBgs();
    StepSoundEffects();
}
