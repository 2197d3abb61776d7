// Playing, changing and stopping the sounds of the three channels.

#include "data/database_access.h"
#include "data/game_data.h"
#include "sound/midi_player.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Returned by PlaySoundFile when the request stopped everything or changed the playing BGM or BGS
// in place, apart from -1 (bad channel or text) and from a spare id of 0 or more.
constexpr int32_t NothingLeftToPlay = -10;
// Each channel's list has this many spare entries after its defined ones, used in turn by
// spareSoundCursors.
constexpr int32_t SpareEntries = 10;

platform::SoundKit& Kit() {
    return *soundState().kit;
}

// 0 read as 100.
int32_t PercentOr100(int32_t value) {
    return value == 0 ? 100 : value;
}

// Returns a reference so callers can overwrite the entry; operator[] inserts a 0 entry for an id
// not seen before.
int32_t& CachedHandle(int32_t channel, int32_t id) {
    return soundState().soundManager.soundHandles[static_cast<size_t>(channel)][id];
}

int32_t MidiFlagOf(int32_t id) {
    const std::vector<int32_t>& flags = soundState().soundManager.bgmMidiFlags;
    // An id outside the table reads as 0 and takes the non-MIDI path.
    return id >= 0 && static_cast<size_t>(id) < flags.size() ? flags[static_cast<size_t>(id)] : 0;
}

bool IsDefinedEntry(int32_t channel, int32_t id) {
    return id >= 0 && id < DefinedSoundCount(channel);
}

// The sound's own rate scaled by a speed in percent.
int32_t ScaledFrequency(int32_t handle, int32_t speed) {
    // Looked up with operator[], so a handle with no recorded rate gets an entry. Example: 44100
    // Hz at speed 150 gives MulDiv(44100, 150, 100) = 66150.
    return MulDiv(soundState().soundManager.baseFrequencies[handle], speed, 100);
}

// The loop point of a starting BGM or BGS: item 3 in ms, else the file's loop tag, else the start.
void ApplyLoopStart(int32_t handle, int32_t loopItem) {
    SoundManager& manager = soundState().soundManager;
    if (loopItem != 0) {
        Kit().SetSoundLoopPointMs(loopItem, handle);
    } else if (manager.loopStarts.contains(handle) && manager.loopStarts[handle] != 0) {
        // contains is tested first so that a handle with no tag does not get an entry from the
        // lookup.
        Kit().SetSoundLoopPointSamples(manager.loopStarts[handle], handle);
    } else {
        // With neither an item nor a tag, the loop point is set to the start explicitly.
        Kit().SetSoundLoopPointMs(0, handle);
    }
}

// Erases the same index from all three parallel vectors so they stay aligned; a caller walking the
// vectors must not advance its index after this.
void RemovePlay(SoundManager& manager, size_t index) {
    const auto at = static_cast<ptrdiff_t>(index);
    manager.sePlayHandles.erase(manager.sePlayHandles.begin() + at);
    manager.sePlayDelays.erase(manager.sePlayDelays.begin() + at);
    manager.sePlayTags.erase(manager.sePlayTags.begin() + at);
}

void StopBgm(int32_t fade) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    // The current target becomes the fade-out start, so the old sound ramps down from where it
    // was.
    manager.bgmFadeOutFrom = manager.bgmVolume;
    manager.bgmIsMidi = false;
    manager.bgmVolume = 0;
    // Only an immediate stop frees the sound. With a fade, the handle stays cached so it can fade
    // out as fadingBgmHandle, which PlayBgm set just before.
    if (fade == 0 && saved.currentBgmId >= 0) {
        int32_t& cached = CachedHandle(ChannelBgm, saved.currentBgmId);
        // Only defined entries are deleted here. A spare entry shares its handle with the
        // file-name cache, so its list entry is only unlinked.
        if (IsDefinedEntry(ChannelBgm, saved.currentBgmId)) {
            Kit().DeleteSound(cached);
        }
        manager.baseFrequencies[cached] = 0;
        cached = 0;
    }
    saved.currentBgmId = -1;
    manager.bgmHandle = 0;
    // Remaining and total ticks are the fade frames plus one, so a fade of 0 still gives one tick;
    // for example a fade of 30 gives 31.
    manager.bgmFadeRemaining = manager.bgmFadeLength = AddWrapping(fade, 1);
    manager.bgmFadeInFrom = 0;
    saved.bgmFileName.clear();
}

void StartMidiMusic(int32_t id, int32_t fade, int32_t start) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    manager.bgmIsMidi = true;
    manager.bgmHandle = 0;
    manager.bgmFadeOutFrom = manager.bgmVolume;
    MidiSetMasterVolume(-127);
    // Item 2 is the speed in percent, with 0 read as 100. The tempo takes it as a factor, so 120
    // becomes 1.2.
    manager.bgmSpeed = PercentOr100(SoundItemNumber(ChannelBgm, id, 2));
    MidiSetMasterTempo(static_cast<float>(manager.bgmSpeed * 0.01));
    const int32_t listVolume = PercentOr100(SoundItemNumber(ChannelBgm, id, 1));
    // Target volume is the list volume times the master volume over 100; list 80 with master 50
    // gives 40.
    manager.bgmVolume = MulDiv(listVolume, saved.bgmMasterVolume, 100);
    state.bgmListVolume = listVolume;
    manager.bgmFadeInFrom = 0;
    manager.bgmFadeRemaining = manager.bgmFadeLength = AddWrapping(fade, 1);
    // The MIDI player's song ids are list id + 1. The id is kept so PlayBgm and ChangeSameBgm can
    // restart the song at a position.
    manager.midiMusicId = id + 1;
    // Item 3 is handed to the player clamped to -24..24, so a stored 30 becomes 24.
    MidiPlay(id + 1, start, std::clamp(SoundItemNumber(ChannelBgm, id, 3), -24, 24));
    // A target volume of 0 pauses the player at once, and midiPaused records it.
    if (manager.bgmVolume == 0) {
        MidiPause();
        state.midiPaused = true;
    } else {
        state.midiPaused = false;
    }
    saved.bgmFileName = SoundFileName(ChannelBgm, id);
    saved.savedBgmVolume = listVolume;
    saved.savedBgmSpeed = manager.bgmSpeed;
    saved.savedBgmLoopItem = 0;
}

void StartSampledBgm(int32_t id, int32_t fade, int32_t start) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    manager.bgmIsMidi = false;
    if (manager.fadingBgmHandle != 0) {
        DiscardSoundHandle(ChannelBgs, manager.fadingBgmHandle);
    }
    // When the entry fails to load, only the fade and the saved values are set, straight from the
    // list items. currentBgmId keeps the requested id and bgmHandle is left as it was.
    if (!LoadSound(ChannelBgm, id)) {
        manager.bgmFadeRemaining = manager.bgmFadeLength = AddWrapping(fade, 1);
        manager.bgmVolume = SoundItemNumber(ChannelBgm, id, 1);
        saved.savedBgmVolume = manager.bgmVolume;
        saved.savedBgmSpeed = manager.bgmSpeed;
        saved.savedBgmLoopItem = SoundItemNumber(ChannelBgm, id, 3);
        return;
    }
    const int32_t handle = CachedHandle(ChannelBgm, id);
    // Loaded but nothing cached: handled like a stop, so the old sound fades out and no BGM is
    // current.
    if (handle == 0) {
        saved.currentBgmId = -1;
        manager.bgmFadeOutFrom = manager.bgmVolume;
        manager.bgmVolume = 0;
        manager.bgmHandle = 0;
        manager.bgmFadeInFrom = 0;
        state.bgmListVolume = 0;
        saved.bgmFileName.clear();
        return;
    }
    const int32_t listVolume = PercentOr100(SoundItemNumber(ChannelBgm, id, 1));
    manager.bgmHandle = handle;
    manager.bgmFadeOutFrom = manager.bgmVolume;
    manager.bgmVolume = MulDiv(listVolume, saved.bgmMasterVolume, 100);
    state.bgmListVolume = listVolume;
    manager.bgmFadeInFrom = 0;
    manager.bgmFadeRemaining = manager.bgmFadeLength = AddWrapping(fade, 1);

    const int32_t loopItem = SoundItemNumber(ChannelBgm, id, 3);
    ApplyLoopStart(handle, loopItem);
    // The file's loop-end tag applies only when item 3 gives no loop point in ms.
    if (loopItem == 0 && manager.loopEnds.contains(handle) && manager.loopEnds[handle] != 0) {
        Kit().SetSoundLoopEndSamples(manager.loopEnds[handle], handle);
    }
    const int32_t speed = SoundItemNumber(ChannelBgm, id, 2);
    manager.bgmSpeed = speed > 0 ? speed : 100;
    // -1 is passed when item 2 is 0 or negative; any positive speed scales the sound's own rate.
    Kit().SetSoundFrequency(speed > 0 ? ScaledFrequency(handle, speed) : -1, handle);
    // When the new handle is the one still fading out (the same sound asked for again), its volume
    // is not zeroed and, with no start position, it keeps playing without a restart.
    const bool newSound = handle != manager.fadingBgmHandle;
    if (newSound) {
        Kit().SetSoundVolume(0, handle);
    }
    // A start of 1 ms or more seeks first and always restarts; otherwise only a sound that is not
    // already playing is started.
    if (start >= 1) {
        Kit().SetSoundPositionMs(start, handle);
        Kit().StartSound(handle, platform::PlayLooping, 0);
    } else if (newSound) {
        Kit().StartSound(handle, platform::PlayLooping, 1);
    }
    saved.bgmFileName = SoundFileName(ChannelBgm, id);
    saved.savedBgmVolume = listVolume;
    saved.savedBgmSpeed = manager.bgmSpeed;
    saved.savedBgmLoopItem = loopItem;
}

void PlayBgm(int32_t id, int32_t fade, int32_t start) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    // Asking for the current BGM again does no fade. A nonzero start restarts it there, and only
    // the list volume is read again. Equal negative ids do nothing.
    if (id == saved.currentBgmId) {
        if (id < 0) {
            return;
        }
        if (start != 0) {
            if (manager.bgmIsMidi) {
                MidiStop();
                MidiPlay(manager.midiMusicId, start, 0);
            } else {
                Kit().StopSound(manager.bgmHandle);
                Kit().SetSoundPositionMs(start, manager.bgmHandle);
                Kit().StartSound(manager.bgmHandle, platform::PlayLooping, 0);
            }
        }
        state.bgmListVolume = PercentOr100(SoundItemNumber(ChannelBgm, id, 1));
        return;
    }
    // The previous fading sound is silenced and discarded unless it is the sound this request
    // would reuse. DiscardSoundHandle also keeps it while it is the current bgmHandle.
    if (manager.fadingBgmHandle != 0 &&
        (id < 0 || manager.fadingBgmHandle != CachedHandle(ChannelBgm, id))) {
        Kit().SetSoundVolume(0, manager.fadingBgmHandle);
        DiscardSoundHandle(ChannelBgm, manager.fadingBgmHandle);
    }
    // A MIDI song still fading is stopped once the current BGM is sampled.
    if (manager.fadingBgmIsMidi && !manager.bgmIsMidi) {
        MidiStop();
    }
    // The current BGM becomes the fading one before the new request is handled, so a stop or a
    // change can ramp it down.
    manager.fadingBgmHandle = manager.bgmHandle;
    manager.fadingBgmIsMidi = manager.bgmIsMidi;
    if (id == -1) {
        StopBgm(fade);
        return;
    }
    saved.currentBgmId = id;
    // Ids below -1 are recorded as current but play nothing and leave the fade values unchanged.
    if (id < 0) {
        return;
    }
    const int32_t midiFlag = MidiFlagOf(id);
    // Flag 1 plays through the MIDI player only when MIDI is available. Flag -1 (MIDI file
    // missing) plays nothing, and 0 takes the sampled path.
    if (midiFlag == 1) {
        if (state.MidiAvailable != 0) {
            StartMidiMusic(id, fade, start);
        }
        return;
    }
    if (midiFlag != 0) {
        return;
    }
    StartSampledBgm(id, fade, start);
}

void StopBgs(int32_t fade) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    manager.bgsFadeOutFrom = manager.bgsVolume;
    manager.bgsVolume = 0;
    // As for the BGM, only an immediate stop deletes the cached sound, and only for a defined
    // entry.
    if (fade == 0 && saved.currentBgsId >= 0) {
        int32_t& cached = CachedHandle(ChannelBgs, saved.currentBgsId);
        if (IsDefinedEntry(ChannelBgs, saved.currentBgsId)) {
            Kit().DeleteSound(cached);
        }
        cached = 0;
    }
    saved.currentBgsId = -1;
    manager.bgsHandle = 0;
    manager.bgsFadeRemaining = manager.bgsFadeLength = AddWrapping(fade, 1);
    manager.bgsFadeInFrom = 0;
    saved.bgsFileName.clear();
}

// The BGS request came to no sound: the old one fades out.
void BgsToNothing(int32_t fade) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    saved.currentBgsId = -1;
    manager.bgsFadeOutFrom = manager.bgsVolume;
    manager.bgsVolume = 0;
    manager.bgsHandle = 0;
    manager.bgsFadeRemaining = manager.bgsFadeLength = AddWrapping(fade, 1);
    manager.bgsFadeInFrom = 0;
    // The list volume falls back to the last saved one, since no entry was started.
    state.bgsListVolume = saved.savedBgsVolume;
    saved.bgsFileName.clear();
}

void PlayBgs(int32_t id, int32_t fade, int32_t start) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    SavedSoundState& saved = savedSoundState();
    // Unlike the BGM, asking for the current id again does nothing at all, start position
    // included.
    if (id == saved.currentBgsId) {
        return;
    }
    if (manager.fadingBgsHandle != 0 &&
        (id == -1 || (id >= 0 && manager.fadingBgsHandle != CachedHandle(ChannelBgs, id)))) {
        Kit().SetSoundVolume(0, manager.fadingBgsHandle);
        DiscardSoundHandle(ChannelBgs, manager.fadingBgsHandle);
    }
    manager.fadingBgsHandle = manager.bgsHandle;
    if (id == -1) {
        StopBgs(fade);
        return;
    }
    // Ids below -1 fade out the current sound without the deletion that an immediate stop does.
    if (id < -1) {
        BgsToNothing(fade);
        return;
    }
    if (!LoadSound(ChannelBgs, id)) {
        manager.bgsFadeRemaining = manager.bgsFadeLength = AddWrapping(fade, 1);
        manager.bgsVolume = SoundItemNumber(ChannelBgs, id, 1);
        saved.savedBgsVolume = manager.bgsVolume;
        saved.savedBgsSpeed = manager.bgsSpeed;
        saved.savedBgsLoopItem = SoundItemNumber(ChannelBgs, id, 3);
        return;
    }
    const int32_t handle = CachedHandle(ChannelBgs, id);
    if (handle == 0) {
        BgsToNothing(fade);
        return;
    }
    const int32_t storedVolume = SoundItemNumber(ChannelBgs, id, 1);
    saved.currentBgsId = id;
    manager.bgsHandle = handle;
    manager.bgsFadeOutFrom = manager.bgsVolume;
    manager.bgsFadeInFrom = 0;
    // At least 1, so a started BGS keeps a nonzero target. Example: list 40 with master 1 gives
    // MulDiv 0, raised to 1.
    manager.bgsVolume = std::max(1, MulDiv(PercentOr100(storedVolume), saved.bgsMasterVolume, 100));
    manager.bgsFadeRemaining = manager.bgsFadeLength = AddWrapping(fade, 1);
    state.bgsListVolume = PercentOr100(storedVolume);

    const int32_t loopItem = SoundItemNumber(ChannelBgs, id, 3);
    ApplyLoopStart(handle, loopItem);
    const int32_t speed = SoundItemNumber(ChannelBgs, id, 2);
    // Any nonzero item 2 is taken as the speed.
    manager.bgsSpeed = speed != 0 ? speed : 100;
    Kit().SetSoundFrequency(speed != 0 ? ScaledFrequency(handle, speed) : -1, handle);
    if (start >= 1) {
        Kit().SetSoundPositionMs(start, handle);
        Kit().StartSound(handle, platform::PlayLooping, 0);
    } else {
        Kit().StartSound(handle, platform::PlayLooping, 1);
    }
    // The sound starts at volume 0, in step with bgsFadeInFrom 0.
    Kit().SetSoundVolume(0, handle);
    saved.bgsFileName = SoundFileName(ChannelBgs, id);
    // The saved volume is the raw list item, 0 included, not the master-scaled target.
    saved.savedBgsVolume = storedVolume;
    saved.savedBgsSpeed = manager.bgsSpeed;
    saved.savedBgsLoopItem = loopItem;
}

void PlaySe(int32_t id, int32_t fade, int32_t tag) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    // While the SE master volume is 0 or less, nothing is loaded, played or stopped.
    if (savedSoundState().seMasterVolume <= 0) {
        return;
    }
    if (id >= 0) {
        LoadSound(ChannelSe, id);
    }
    if (id == -1) {
        // Id -1 stops the plays of the tag: at once with fade 0, otherwise by queuing a -1 handle
        // with the fade as its delay.
        if (fade == 0) {
            StopSoundEffects(tag);
        } else {
            manager.sePlayHandles.push_back(-1);
            manager.sePlayDelays.push_back(fade);
            manager.sePlayTags.push_back(tag);
        }
        return;
    }
    const int32_t cached = CachedHandle(ChannelSe, id);
    // Tag 0 plays the cached sound itself. Any other tag plays a kit duplicate, so plays of one
    // entry can overlap, and StopSoundEffects deletes each duplicate on its own.
    const int32_t handle = tag == 0 ? cached : Kit().DuplicateSound(cached);
    // A sound that did not load has no duplicate; its play is dropped rather than taken for a
    // deferred stop of its tag.
    if (handle == -1) {
        return;
    }
    manager.sePlayHandles.push_back(handle);
    manager.sePlayDelays.push_back(fade);
    manager.sePlayTags.push_back(tag);
    const int32_t item1 = SoundItemNumber(ChannelSe, id, 1);
    const int32_t master = savedSoundState().seMasterVolume;
    // Item 1 scaled by the master, at least 1; 0 means the master alone. Example: item 50 with
    // master 80 gives 40, and times volumeScale 2.5 gives 100.
    const int32_t volume = item1 != 0 ? std::max(1, MulDiv(item1, master, 100)) : master;
    Kit().SetSoundVolume(TruncToInt(volume * manager.volumeScale), handle);
    const int32_t speed = SoundItemNumber(ChannelSe, id, 2);
    // The rate is looked up under the cached handle, also when a duplicate is playing.
    Kit().SetSoundFrequency(speed != 0 ? ScaledFrequency(cached, speed) : -1, handle);
}

// The file name and up to three values of a PlaySoundFile text.
struct FileRequest {
    std::string name;
    std::optional<int32_t> volume;
    std::optional<int32_t> speed;
    std::optional<int32_t> loopItem;
};

// Skips spaces and tabs, takes one sign, then reads digits up to the first other character; no
// digits gives 0, so " -12x" gives -12.
int32_t ParseDecimal(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
    }
    return static_cast<int32_t>(negative ? 0 - value : value);
}

// Nothing for an empty text or a first line shorter than two characters.
std::optional<FileRequest> ParseFileRequest(std::string text) {
    // Carriage returns are removed first so that CRLF text splits on line feeds alone.
    std::erase(text, '\r');
    const size_t firstBreak = text.find('\n');
    if (text.empty() || firstBreak == 0 || firstBreak == 1) {
        return std::nullopt;
    }
    FileRequest request;
    request.name = text.substr(0, firstBreak);
    // A single line is a name with no values, so the caller's arguments stand.
    if (firstBreak == std::string::npos) {
        return request;
    }
    // Each value line runs to the next line feed; the last one takes the rest of the text.
    const std::string_view rest = std::string_view(text).substr(firstBreak + 1);
    const size_t second = rest.find('\n');
    // Example: "a.ogg\n80\n150\n2000" gives volume 80, speed 150 and loop item 2000; "a.ogg\n80"
    // gives only the volume.
    request.volume = ParseDecimal(rest.substr(0, second));
    if (second == std::string_view::npos) {
        return request;
    }
    const std::string_view afterSecond = rest.substr(second + 1);
    const size_t third = afterSecond.find('\n');
    request.speed = ParseDecimal(afterSecond.substr(0, third));
    if (third != std::string_view::npos) {
        request.loopItem = ParseDecimal(afterSecond.substr(third + 1));
    }
    return request;
}

// The first entry of the channel's file-name cache that holds the handle goes; the handle stays.
void ForgetCachedHandle(int32_t channel, int32_t handle) {
    // channel / 2 maps BGM and BGS to cache 0 and SE to cache 1.
    auto& cache = soundState().fileNameCaches[static_cast<size_t>(channel / 2)];
    const auto found =
        std::ranges::find_if(cache, [handle](const auto& entry) { return entry.second == handle; });
    if (found != cache.end()) {
        cache.erase(found);
    }
}

// Deletes the file's sound from every cache that holds it, so the next load reads the file anew.
void ForgetCachedFile(const std::string& key) {
    for (auto& cache : soundState().fileNameCaches) {
        const auto found = cache.find(key);
        if (found != cache.end()) {
            Kit().DeleteSound(found->second);
            cache.erase(found);
        }
    }
}

bool ChangeSameBgm(int32_t handle, const std::string& name, int32_t fade, int32_t volume,
                   int32_t speed, int32_t start) {
    SoundManager& manager = soundState().soundManager;
    SavedSoundState& saved = savedSoundState();
    // For MIDI the file name decides; for a sampled BGM the found handle must be the current
    // nonzero bgmHandle.
    const bool same =
        manager.bgmIsMidi ? saved.bgmFileName == name : handle != 0 && handle == manager.bgmHandle;
    if (!same) {
        return false;
    }
    // At least one tick. Both fade-from values take the current target, so the one sound moves
    // from its present level to the new one.
    manager.bgmFadeRemaining = manager.bgmFadeLength = std::max(1, AddWrapping(fade, 1));
    manager.bgmFadeOutFrom = manager.bgmFadeInFrom = manager.bgmVolume;
    manager.bgmVolume = MulDiv(volume, saved.bgmMasterVolume, 100);
    manager.bgmSpeed = speed;
    if (manager.bgmIsMidi) {
        MidiSetMasterTempo(static_cast<float>(speed * 0.01));
        if (start != 0) {
            MidiStop();
            MidiPlay(manager.midiMusicId, start, 0);
        }
    } else {
        Kit().SetSoundFrequency(ScaledFrequency(handle, speed), handle);
    }
    // Here the saved volume is the master-scaled target, not the raw list value.
    saved.savedBgmVolume = manager.bgmVolume;
    saved.savedBgmSpeed = manager.bgmSpeed;
    return true;
}

void ChangeSameBgs(int32_t handle, int32_t fade, int32_t volume, int32_t speed) {
    SoundManager& manager = soundState().soundManager;
    SavedSoundState& saved = savedSoundState();
    manager.bgsFadeRemaining = manager.bgsFadeLength = std::max(1, AddWrapping(fade, 1));
    manager.bgsFadeOutFrom = manager.bgsFadeInFrom = manager.bgsVolume;
    manager.bgsVolume = MulDiv(volume, saved.bgsMasterVolume, 100);
    manager.bgsSpeed = speed;
    Kit().SetSoundFrequency(ScaledFrequency(handle, speed), handle);
    saved.savedBgsVolume = manager.bgsVolume;
    saved.savedBgsSpeed = manager.bgsSpeed;
}

void RegisterSpareEntry(int32_t channel, int32_t spareId, int32_t handle,
                        const FileRequest& request, int32_t volume, int32_t speed,
                        int32_t loopItem) {
    SoundState& state = soundState();
    Database& system = gameData().SystemDatabase;
    // The System database type of a channel is channel + 1.
    const int32_t type = channel + 1;
    CachedHandle(channel, spareId) = handle;
    SetDatabaseText(system, type, spareId, 0, request.name);
    SetDatabaseNumber(system, type, spareId, 1, volume);
    SetDatabaseNumber(system, type, spareId, 2, speed);
    if (channel != ChannelSe) {
        SetDatabaseNumber(system, type, spareId, 3, loopItem);
    }
    // Clears the name of the spare entry used before this one, so only the latest spare names its
    // file; with 40 defined entries and cursor 0, entry 49 is cleared.
    int32_t& cursor = state.spareSoundCursors[static_cast<size_t>(channel)];
    const int32_t previous =
        DefinedSoundCount(channel) + (cursor + SpareEntries - 1) % SpareEntries;
    SetDatabaseText(system, type, previous, 0, "");
    // From the last spare entry (or from past it, after a load) back to the first.
    cursor = (cursor + 1) % SpareEntries;
}

} // namespace

void PlayChannelSound(int32_t channel, int32_t id, int32_t fade, int32_t start, int32_t tag) {
    SoundState& state = soundState();
    // 65535 is read as -1, a stop.
    if (id == 65535) {
        id = -1;
    }
    // With the channel off, nothing plays; only an id of -1 or more is recorded as the current BGM
    // or BGS.
    if (!ChannelEnabled(channel)) {
        if (channel == ChannelBgm && id >= -1) {
            savedSoundState().currentBgmId = id;
        } else if (channel == ChannelBgs && id >= -1) {
            savedSoundState().currentBgsId = id;
        }
        return;
    }
    // Preparation runs lazily on the first play after construction or a reset, since
    // ResetSoundTables clears firstUseDone.
    if (!state.soundManager.firstUseDone) {
        PrepareSoundsOnFirstUse();
    }
    if (channel == ChannelBgm) {
        PlayBgm(id, fade, start);
    } else if (channel == ChannelBgs) {
        PlayBgs(id, fade, start);
    } else if (channel == ChannelSe) {
        PlaySe(id, fade, tag);
    }
}

int32_t PlaySoundFile(int32_t channel, int32_t fade, int32_t loopItem, int32_t volume,
                      int32_t speed, int32_t start, std::string text) {
    SoundState& state = soundState();
    // "INITIALIZE" stops the BGM and BGS at once and resets the tables instead of playing a file.
    if (text == "INITIALIZE") {
        PlayChannelSound(ChannelBgm, -1, 0, 0, -1);
        PlayChannelSound(ChannelBgs, -1, 0, 0, -1);
        ResetSoundTables();
        return NothingLeftToPlay;
    }
    if (channel < ChannelBgm || channel > ChannelSe) {
        return -1;
    }
    // Saved before parsing, so a volume line in the text overrides it below.
    state.lastFileVolume = volume;
    // The spare entry is the defined count plus the cursor, so 40 defined with cursor 3 gives 43.
    // The list is lengthened to hold it before parsing, also when parsing then fails.
    const int32_t spareId =
        DefinedSoundCount(channel) + state.spareSoundCursors[static_cast<size_t>(channel)];
    if (GetDataCount(gameData().SystemDatabase, channel + 1) <= spareId) {
        SetDataCount(gameData().SystemDatabase, channel + 1, spareId + 1);
    }
    const std::optional<FileRequest> request = ParseFileRequest(std::move(text));
    if (!request) {
        return -1;
    }
    if (request->volume) {
        volume = *request->volume;
        state.lastFileVolume = volume;
    }
    speed = request->speed.value_or(speed);
    loopItem = request->loopItem.value_or(loopItem);
    const std::string key = DataFolderName() + request->name;
    // A nonzero start deletes the file's cached sound, so it loads fresh.
    if (start != 0) {
        ForgetCachedFile(key);
    }
    LoadSoundFile(channel, spareId, request->name);
    // A file that did not load leaves no cache entry, so a later request tries it again.
    const auto& cache = state.fileNameCaches[static_cast<size_t>(channel / 2)];
    const auto found = cache.find(key);
    const int32_t handle = found == cache.end() ? 0 : found->second;
    SoundManager& manager = state.soundManager;
    // The same BGM file is changed in place, and no spare entry is registered.
    if (channel == ChannelBgm && ChangeSameBgm(handle, request->name, fade, volume, speed, start)) {
        return NothingLeftToPlay;
    }
    if (channel == ChannelBgs && handle == manager.bgsHandle) {
        ChangeSameBgs(handle, fade, volume, speed);
        return NothingLeftToPlay;
    }
    // A still-playing sound of the spare SE entry about to get a new file is kept once in
    // keptSeHandles, so a stop with tag 0 or -1 can still reach it.
    if (channel == ChannelSe) {
        const int32_t playing = CachedHandle(channel, spareId);
        if (playing != 0 && Kit().IsSoundPlaying(playing) == 1 &&
            std::ranges::find(manager.keptSeHandles, playing) == manager.keptSeHandles.end()) {
            manager.keptSeHandles.push_back(playing);
        }
    }
    RegisterSpareEntry(channel, spareId, handle, *request, volume, speed, loopItem);
    return spareId;
}

void EnterSoundFileHandle(int32_t channel, int32_t id, const std::string& fileName) {
    const auto& cache = soundState().fileNameCaches[static_cast<size_t>(channel / 2)];
    const auto found = cache.find(DataFolderName() + fileName);
    CachedHandle(channel, id) = found == cache.end() ? 0 : found->second;
}

void PlaySoundEffect(int32_t id) {
    // Plays with tag -1, which takes the duplicate path in PlaySe.
    if (id < 0 || SoundFileName(ChannelSe, id).empty()) {
        return;
    }
    PlayChannelSound(ChannelSe, id, 0, 0, -1);
}

void StopSoundEffects(int32_t tag) {
    SoundManager& manager = soundState().soundManager;
    for (size_t i = 0; i < manager.sePlayHandles.size();) {
        // Tag -1 matches every play. The index advances only past plays that stay, since
        // RemovePlay shifts later entries down.
        if (tag != -1 && manager.sePlayTags[i] != tag) {
            ++i;
            continue;
        }
        const int32_t handle = manager.sePlayHandles[i];
        Kit().StopSound(handle);
        // Tag-0 plays use the cached sound itself, so only duplicates are deleted.
        if (manager.sePlayTags[i] != 0) {
            Kit().DeleteSound(handle);
        }
        RemovePlay(manager, i);
    }
    // Tag 0 or -1 also stops the cached sound of each SE entry and every kept handle, then empties
    // the kept list.
    if (tag == 0 || tag == -1) {
        const int32_t count = SoundListCount(ChannelSe);
        // Looking up every id adds a 0 entry for each id not yet cached.
        for (int32_t id = 0; id < count; ++id) {
            Kit().StopSound(CachedHandle(ChannelSe, id));
        }
        for (const int32_t handle : manager.keptSeHandles) {
            if (Kit().IsSoundPlaying(handle) == 1) {
                Kit().StopSound(handle);
            }
        }
        manager.keptSeHandles.clear();
    }
}

bool ReleaseSound(int32_t channel, int32_t id) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    if (id < 0 || channel < ChannelBgm || channel > ChannelSe) {
        return false;
    }
    int32_t& cached = CachedHandle(channel, id);
    const int32_t handle = cached;
    // The current BGM or BGS sound is never released; 0 means nothing is cached.
    if (handle == 0 || handle == manager.bgmHandle || handle == manager.bgsHandle) {
        return false;
    }
    Kit().StopSound(handle);
    Kit().DeleteSound(handle);
    manager.baseFrequencies[handle] = 0;
    cached = 0;
    if (id >= DefinedSoundCount(channel)) {
        // The spare entry's file leaves its cache, so that a later play by name loads it again.
        // Found by its handle: only the latest spare entry still names its file.
        ForgetCachedHandle(channel, handle);
    }
    return true;
}

void DiscardSoundHandle(int32_t channel, int32_t handle) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    if (handle == 0) {
        return;
    }
    // A handle that is still current on its channel, or still queued in an SE play, is left alone.
    const bool inUse = (channel == ChannelBgm && handle == manager.bgmHandle) ||
                       (channel == ChannelBgs && handle == manager.bgsHandle) ||
                       (channel == ChannelSe && std::ranges::find(manager.sePlayHandles, handle) !=
                                                    manager.sePlayHandles.end());
    if (inUse) {
        return;
    }
    const int32_t count = SoundListCount(channel);
    // Only the first in-range entry holding the handle is cleared and the sound deleted; a handle
    // held by no in-range entry is not deleted.
    for (auto& [id, cached] : manager.soundHandles[static_cast<size_t>(channel)]) {
        if (id >= 0 && id < count && cached == handle) {
            manager.baseFrequencies[handle] = 0;
            cached = 0;
            Kit().StopSound(handle);
            Kit().DeleteSound(handle);
            break;
        }
    }
    // The cache entry goes whether or not a list entry held the handle.
    ForgetCachedHandle(channel, handle);
}
