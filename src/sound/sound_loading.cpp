// Loading sounds into the caches, and freeing them.

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/archive/file_layer.h"
#include "data/data_file_reader.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "sound/loop_tags.h"
#include "sound/midi_player.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Sound files larger than this are taken as unreadable.
constexpr int64_t MaxSoundFileBytes = int64_t{1} << 30;

// Null when the file will not open (handle 0) or its size is negative or above 1 GiB; the handle
// is closed on every path that opened it.
std::optional<std::vector<uint8_t>> ReadWholeGameFile(const std::string& path) {
    const int32_t file = OpenReadFile(path);
    if (file == 0) {
        return std::nullopt;
    }
    const int64_t size = ReadFileSizeByHandle(file);
    if (size < 0 || size > MaxSoundFileBytes) {
        DeleteHandle(file);
        return std::nullopt;
    }
    // In steps: a close request ends the game during the read of a large file.
    std::vector<uint8_t> bytes =
        ReadFileIntoList<std::vector<uint8_t>>(file, static_cast<size_t>(size));
    DeleteHandle(file);
    return bytes;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Matches anywhere in the name: "a.midi.ogg" counts as MIDI, while "a.Mid" does not.
bool NameIsMidi(const std::string& name) {
    return Contains(name, ".mid") || Contains(name, ".MID");
}

// ".mid" or ".MID" starting within the last five characters.
bool PathEndsMidi(const std::string& path) {
    // Tries each start from max(size - 5, 0) while four characters fit: for "x.mid" it tries
    // positions 0 and 1, and "a.mid2" still matches at 1.
    for (size_t at = path.size() >= 5 ? path.size() - 5 : 0; at + 4 <= path.size(); ++at) {
        const std::string_view part(path.data() + at, 4);
        if (part == ".mid" || part == ".MID") {
            return true;
        }
    }
    return false;
}

// BGM and BGS keep their loop information and stay packed; SE are decoded and play once.
void SetChannelLoadSettings(int32_t channel) {
    platform::SoundKit& kit = *soundState().kit;
    const bool music = channel != ChannelSe;
    kit.SetIgnoreSoundLoopInfo(music ? 0 : 1);
    kit.SetSoundStorageType(music ? platform::StoragePacked : platform::StorageDecoded);
}

void Report(const char16_t* message, const std::string& detail, bool withLocation) {
    // Only the first-use MIDI scan and a missing spare file leave out the event location.
    ReportError(true, GetCatalogText(message), detail,
                withLocation ? FormatEventLocation() : std::string());
}

// Every record of the BGM list has its flag, however far the list has grown.
int32_t& MidiFlag(int32_t id) {
    // Ids outside the flags share this dummy, reset to 0 on each call, so writes to it are lost.
    static int32_t outside = 0;
    SoundManager& manager = soundState().soundManager;
    if (id >= 0 && id < SoundListCount(ChannelBgm)) {
        // Only ids inside the current BGM list grow the flags before the lookup.
        GrowMidiFlagsWithBgmList(manager);
    }
    std::vector<int32_t>& flags = manager.bgmMidiFlags;
    if (id < 0 || static_cast<size_t>(id) >= flags.size()) {
        outside = 0;
        return outside;
    }
    return flags[static_cast<size_t>(id)];
}

} // namespace

// Returns false only when the BGM entry is flagged MIDI, when the file is missing, when a MIDI
// name is on BGS or SE, or when the kit fails. A disabled channel, id -1, a spare entry and a
// cached handle all count as loaded.
bool LoadSound(int32_t channel, int32_t id) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    // The sound command can name channels 3 to 15, which have no list.
    if (id == -1 || !ChannelEnabled(channel) || channel < ChannelBgm || channel > ChannelSe) {
        return true;
    }
    // A flag of 1 from the first-use scan or from a spare load means MIDI; such entries never get
    // a kit handle here.
    if (channel == ChannelBgm && MidiFlag(id) == 1) {
        return false;
    }
    if (id >= DefinedSoundCount(channel)) {
        return true;
    }
    SetChannelLoadSettings(channel);
    // operator[] makes the slot at 0 for a new id, so the test above and the store below share it.
    int32_t& cached = manager.soundHandles[static_cast<size_t>(channel)][id];
    if (cached != 0) {
        return true;
    }
    const std::string name = SoundFileName(channel, id);
    const std::string path = DataFolderPath() + name;
    std::optional<std::vector<uint8_t>> bytes = ReadWholeGameFile(path);
    if (!bytes) {
        if (name.empty()) {
            Report(u"音声ファイル読み込みエラー",
                   FormatText(GetCatalogText(u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが"
                                             u"空欄です。ファイル名を設定してください。"),
                              channel + 1, id),
                   true);
        } else {
            Report(u"音声ファイル読み込みエラー",
                   FormatText(GetCatalogText(u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません"), channel + 1,
                              id, path.c_str()),
                   true);
        }
        return false;
    }
    // Checked after the read, so a MIDI name on BGS or SE is reported only when the file exists.
    if (channel != ChannelBgm && NameIsMidi(name)) {
        Report(channel == ChannelBgs ? u"音声ファイル読み込みエラー  BGSにMIDIが設定されています"
                                     : u"音声ファイル読み込みエラー　SEにMIDIが設定されています",
               name, true);
        return false;
    }
    const int32_t handle = state.kit->LoadSoundFromMemory(*bytes);
    if (handle == -1) {
        return false;
    }
    cached = handle;
    // The base rate that SetPlayingSpeed scales by percent, kept by handle.
    manager.baseFrequencies[handle] = state.kit->GetSoundFrequency(handle);
    if (channel != ChannelSe) {
        ScanLoopTags(handle, *bytes);
    }
    return true;
}

void PrepareSoundsOnFirstUse() {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    if (manager.bgmMidiFlags.empty()) {
        manager.InitSoundTables();
    }
    const int32_t defined = DefinedSoundCount(ChannelBgm);
    for (int32_t id = 0; id < defined; ++id) {
        const std::string name = SoundFileName(ChannelBgm, id);
        const std::string path = DataFolderName() + name;
        if (!PathEndsMidi(path)) {
            continue;
        }
        std::optional<std::vector<uint8_t>> bytes =
            ReadWholeGameFile(shellState().shell.ExecutableFolder + path);
        if (!bytes) {
            Report(
                u"MIDI読み込みエラー",
                FormatText(GetCatalogText(u"[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n"),
                           1, id, name.c_str()),
                false);
            // -1 is not 1, so LoadSound still reaches the kit path for this entry, where a file
            // that is still missing is reported.
            MidiFlag(id) = -1;
            continue;
        }
        if (state.MidiAvailable == 1) {
            MidiAddListFromMemory(*bytes, id + 1);
        }
        // Flagged 1 even without the player, so LoadSound treats the entry as MIDI and never loads
        // it through the kit.
        MidiFlag(id) = 1;
    }
    manager.firstUseDone = true;
}

// Loads a file named by an event into a spare entry. BGM and BGS share one path cache (channel / 2
// is 0 for both, 1 for SE). MIDI files on BGM go to the MIDI player under spareId + 1, and other
// files go to the kit.
void LoadSoundFile(int32_t channel, int32_t spareId, const std::string& fileName) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    const std::string path = DataFolderName() + fileName;
    auto& cache = state.fileNameCaches[static_cast<size_t>(channel / 2)];
    const bool midi = channel != ChannelSe && PathEndsMidi(path);
    if (midi) {
        if (channel == ChannelBgm) {
            MidiFlag(spareId) = 1;
        }
    } else {
        if (channel == ChannelBgm) {
            MidiFlag(spareId) = 0;
        }
        // A non-MIDI path that is already cached needs no reload; the flag is reset to 0 first, so
        // the spare entry stops counting as MIDI.
        if (cache.contains(path)) {
            return;
        }
    }
    if (Contains(path, ".png") || Contains(path, ".PNG") || Contains(path, ".jpg") ||
        Contains(path, ".JPG")) {
        Report(u"音声ファイル読み込みエラー　強制終了の可能性があります",
               FormatText(GetCatalogText(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります"),
                          path.c_str()),
               true);
    }
    std::optional<std::vector<uint8_t>> bytes =
        ReadWholeGameFile(shellState().shell.ExecutableFolder + path);
    if (!bytes) {
        if (!path.empty()) {
            Report(u"音声ファイル読み込みエラー",
                   FormatText(GetCatalogText(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n"), path.c_str()),
                   false);
        }
        return;
    }
    SetChannelLoadSettings(channel);
    // The bytes are added to the MIDI player as song spareId + 1; no kit handle or cache entry is
    // made.
    if (channel == ChannelBgm && MidiFlag(spareId) == 1) {
        MidiAddListFromMemory(*bytes, spareId + 1);
        return;
    }
    if (channel == ChannelBgm) {
        // A sampled file in a spare BGM entry removes any MIDI song that the entry held before.
        MidiDeleteListItem(spareId + 1);
    }
    const int32_t handle = state.kit->LoadSoundFromMemory(*bytes);
    if (handle == -1) {
        return;
    }
    // Keyed by the folder-relative path, the same key the early return above tests.
    cache[path] = handle;
    manager.baseFrequencies[handle] = state.kit->GetSoundFrequency(handle);
    if (channel == ChannelBgm) {
        ScanLoopTags(handle, *bytes);
    }
}

// With all at 0, frees only list sounds that are neither playing nor, for SE, waiting in the play
// list. Any other value frees every list sound, then every kit sound and both path caches. Returns
// true on every path.
bool FreeIdleSounds(int32_t all) {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    for (int32_t channel = ChannelBgm; channel <= ChannelSe; ++channel) {
        auto& handles = manager.soundHandles[static_cast<size_t>(channel)];
        auto& cache = state.fileNameCaches[static_cast<size_t>(channel / 2)];
        const int32_t count = SoundListCount(channel);
        for (int32_t id = 0; id < count; ++id) {
            const auto found = handles.find(id);
            const int32_t handle = found == handles.end() ? 0 : found->second;
            if (handle == 0) {
                continue;
            }
            if (all == 0) {
                const bool inPlayList =
                    channel == ChannelSe &&
                    std::ranges::find(manager.sePlayHandles, handle) != manager.sePlayHandles.end();
                if (state.kit->IsSoundPlaying(handle) != 0 || inPlayList) {
                    continue;
                }
            }
            state.kit->DeleteSound(handle);
            manager.baseFrequencies[handle] = 0;
            found->second = 0;
            // Cache entries that point at the freed handle go too, so a later LoadSoundFile
            // reloads the path.
            std::erase_if(cache, [handle](const auto& entry) { return entry.second == handle; });
        }
    }
    if (all != 0) {
        // Frees what the list walk cannot reach, such as sounds loaded from spare files, before
        // the path caches are emptied.
        state.kit->DeleteAllSounds();
        for (auto& cache : state.fileNameCaches) {
            cache.clear();
        }
    }
    return true;
}
