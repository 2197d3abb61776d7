#pragma once
// The values of the playing BGM and BGS that events read and change while they play: the list
// volume and the speed in percent, and what a new master volume does to the playing sound. Main
// thread only; every change is heard through the fade step (UpdateSoundFades), never at once.

#include <cstdint>

// The list volume in percent of the current BGM or BGS, and its speed in percent; channels
// other than BGM and BGS give 0.
int32_t PlayingVolume(int32_t channel);
int32_t PlayingSpeed(int32_t channel);

// Keeps percent as the channel's list volume and as the saved volume of the running game; the
// playing sound heads from its current target for percent x the channel's master volume / 100,
// over a fade of 3 ticks when none runs (a running fade keeps its timing).
void SetPlayingVolume(int32_t channel, int32_t percent);
// Keeps percent as the channel's speed and plays at it at once: MIDI music through the player's
// tempo, a sampled sound at its own rate x percent / 100.
void SetPlayingSpeed(int32_t channel, int32_t percent);
// A new master volume heard by the playing BGM or BGS: it heads from its current target for the
// list volume x master / 100, over one tick when no fade runs. The caller keeps the master volume.
void HearMasterVolume(int32_t channel, int32_t master);
