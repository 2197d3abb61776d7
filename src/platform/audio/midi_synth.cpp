/*
 * Loads FluidSynth's functions on first use into a table of function pointers, then wraps one
 * synthesiser and at most one player behind the MidiSynth interface. Songs are parsed for their
 * tempo map and kept by id as shared, unchanging copies. Play builds a fresh player from a song's
 * bytes, installs a callback that shifts note keys, and seeks by turning milliseconds into ticks.
 * The mixer's thread calls AddTo, which renders from the synthesiser and scales by the master
 * gain. Each MidiSynth call and AddTo lock the same mutex, so the player only changes between
 * renders.
 */
#include "platform/audio/midi_synth.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_file.h"
#include "platform/os/files.h"
#include "platform/os/shared_library.h"

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>

namespace platform {

namespace {

// FluidSynth and what it pulls in (sound servers, glib, OpenMP) load when the first synthesiser
// is made, on the thread that makes it, rather than delaying every start.
// clang-format off
#define ZEFT_FLUID_FUNCTIONS(X)                                                                    \
    X(delete_fluid_midi_event) X(delete_fluid_player) X(delete_fluid_settings)                     \
    X(delete_fluid_synth) X(fluid_midi_event_get_channel) X(fluid_midi_event_get_key)              \
    X(fluid_midi_event_get_type) X(fluid_midi_event_get_velocity)                                  \
    X(fluid_midi_event_set_channel) X(fluid_midi_event_set_key) X(fluid_midi_event_set_type)       \
    X(fluid_midi_event_set_velocity) X(fluid_player_add_mem) X(fluid_player_get_current_tick)      \
    X(fluid_player_play) X(fluid_player_seek) X(fluid_player_set_loop)                             \
    X(fluid_player_set_playback_callback) X(fluid_player_set_tempo) X(fluid_player_stop)           \
    X(fluid_set_log_function) X(fluid_settings_setint) X(fluid_settings_setnum)                    \
    X(fluid_settings_setstr) X(fluid_synth_all_sounds_off) X(fluid_synth_handle_midi_event)        \
    X(fluid_synth_sfload) X(fluid_synth_write_float) X(new_fluid_midi_event) X(new_fluid_player)   \
    X(new_fluid_settings) X(new_fluid_synth)
// clang-format on

struct FluidCalls {
// Each listed name becomes a member pointer typed from the library's own declaration of that
// function, starting null.
#define ZEFT_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    ZEFT_FLUID_FUNCTIONS(ZEFT_FLUID_POINTER)
#undef ZEFT_FLUID_POINTER
    bool complete = true;
    // OpenMP's, for the threads that load a SoundFont's samples.
    void (*setThreadCount)(int) = nullptr;

    FluidCalls() {
        void* library = OpenSharedLibrary(ZEFT_SONAME_FLUIDSYNTH);
// The bind is evaluated before the && so every name is still attempted after one fails; complete
// stays true only if all of them bind.
#define ZEFT_FLUID_BIND(name) complete = BindSharedFunction({library}, #name, name) && complete;
        ZEFT_FLUID_FUNCTIONS(ZEFT_FLUID_BIND)
#undef ZEFT_FLUID_BIND
        if (library != nullptr) {
            // Looked up apart from the table and left null when absent, so a library without
            // OpenMP still counts as complete.
            setThreadCount =
                reinterpret_cast<void (*)(int)>(FindSharedSymbol({library}, "omp_set_num_threads"));
        }
    }
};

// A function-local static is built once, on the first call, by whichever thread makes that call;
// later calls share it.
const FluidCalls& Fluid() {
    static const FluidCalls calls;
    return calls;
}

// Channel 10 when counted from one, the General MIDI drum channel, whose keys pick instruments
// rather than pitches.
constexpr int32_t DrumChannel = 9;
constexpr int32_t SilentDecibels = -127;

// The system's SoundFonts lie outside the game folder, which the file layer confines its names
// to; they are the installation's own files, so their links are followed.
bool IsSystemSoundFont(const char* path) {
    // stat follows symbolic links, so a link to a regular file passes, while a missing path or a
    // directory fails.
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool EndsWithSf2(const std::string& name) {
    // The length test needs a name before the extension, so ".sf2" alone is refused; the compare
    // ignores case, so "Music.SF2" matches.
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".sf2") == 0;
}

struct Song {
    std::vector<uint8_t> bytes;
    MidiTempoMap tempo;
};

class FluidMidiSynth final : public MidiSynth, public MixSource {
public:
    // The settings are given before the synthesiser is made from them; rate_ keeps the rate so
    // AddTo can refuse any other output rate.
    FluidMidiSynth(AudioMixer& mixer, int32_t rate) : mixer_(mixer) {
        settings_ = Fluid().new_fluid_settings();
        Fluid().fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        // The player advances with the samples we render, not with a clock of its own.
        Fluid().fluid_settings_setstr(settings_, "player.timing-source", "sample");
        Fluid().fluid_settings_setint(settings_, "synth.lock-memory", 0);
        // The synthesiser's own default is quiet beside sampled music.
        Fluid().fluid_settings_setnum(settings_, "synth.gain", 0.8);
        synth_ = Fluid().new_fluid_synth(settings_);
        rate_ = rate;
    }
    // The mixer is told to drop this source before anything AddTo uses is deleted.
    ~FluidMidiSynth() override {
        mixer_.SetMixSource(nullptr);
        DropPlayer();
        Fluid().delete_fluid_synth(synth_);
        Fluid().delete_fluid_settings(settings_);
    }
    FluidMidiSynth(const FluidMidiSynth&) = delete;
    FluidMidiSynth& operator=(const FluidMidiSynth&) = delete;

    // Takes no lock: OpenMidiSynth calls it once, before the synthesiser is handed to the mixer.
    bool LoadSoundFont(const std::string& path) {
        // The samples load on this thread alone: OpenMP's helper threads would only spin on after
        // the load, beside a start-up that needs the processor.
        if (Fluid().setThreadCount != nullptr) {
            Fluid().setThreadCount(1);
        }
        // A synthesiser that failed to be made fails the load, and OpenMidiSynth then returns
        // null.
        return synth_ != nullptr &&
               Fluid().fluid_synth_sfload(synth_, path.c_str(), 1) != FLUID_FAILED;
    }

    bool AddSong(int32_t id, const std::vector<uint8_t>& bytes) override {
        // Parsing runs before the lock so the mixer's thread waits only for the insertion; a file
        // the tempo reader refuses is never stored.
        std::optional<MidiTempoMap> tempo = ReadMidiTempoMap(bytes);
        if (!tempo) {
            return false;
        }
        std::lock_guard guard(lock_);
        // An id already present is replaced; if the old song is playing, playing_ keeps its copy
        // alive.
        songs_[id] = std::make_shared<const Song>(Song{bytes, *tempo});
        return true;
    }
    void DeleteSong(int32_t id) override {
        std::lock_guard guard(lock_);
        songs_.erase(id);
    }
    void ClearSongs() override {
        std::lock_guard guard(lock_);
        songs_.clear();
    }

    void Play(int32_t id, int32_t startMs, int32_t keyShift) override {
        std::lock_guard guard(lock_);
        // The current player is dropped first, so a Play with an unknown id still stops the music.
        DropPlayer();
        const auto found = songs_.find(id);
        if (found == songs_.end()) {
            return;
        }
        player_ = Fluid().new_fluid_player(synth_);
        if (player_ == nullptr ||
            Fluid().fluid_player_add_mem(player_, found->second->bytes.data(),
                                         found->second->bytes.size()) != FLUID_OK) {
            DropPlayer();
            return;
        }
        keyShift_ = keyShift;
        Fluid().fluid_player_set_playback_callback(player_, &FluidMidiSynth::HandleEvent, this);
        // A loop count of -1 repeats the song until the player is stopped.
        Fluid().fluid_player_set_loop(player_, -1);
        // The stored master tempo is applied to each new player, since SetMasterTempo reaches only
        // the player that exists at that moment.
        Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
        playing_ = found->second;
        if (startMs > 0) {
            // The start is converted through this song's own tempo map and capped at its last
            // event's tick; a start of 0 or less plays from the beginning.
            Fluid().fluid_player_seek(
                player_, static_cast<int>(std::min<int64_t>(playing_->tempo.MsToTicks(startMs),
                                                            playing_->tempo.lastTick)));
        }
        Fluid().fluid_player_play(player_);
        // Cleared so that a Play after a Pause is heard.
        paused_ = false;
    }
    void Stop() override {
        std::lock_guard guard(lock_);
        DropPlayer();
    }
    void Pause() override {
        std::lock_guard guard(lock_);
        // The player is kept but AddTo stops rendering, so its sample-driven clock stands still;
        // sounding notes are cut so they do not hang.
        if (player_ != nullptr && !paused_) {
            paused_ = true;
            Fluid().fluid_synth_all_sounds_off(synth_, -1);
        }
    }
    void Restart() override {
        std::lock_guard guard(lock_);
        // Rendering resumes at the player's current tick; with no player, AddTo still returns
        // early.
        paused_ = false;
    }
    void SetMasterTempo(float factor) override {
        std::lock_guard guard(lock_);
        // A factor of 0 becomes 0.001 and 5000 becomes 1000; the value is kept even without a
        // player, for the next Play.
        tempo_ = std::clamp<double>(factor, 0.001, 1000.0);
        if (player_ != nullptr) {
            Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
        }
    }
    void SetMasterVolume(int32_t decibels) override {
        std::lock_guard guard(lock_);
        // For example -6 dB gives 10^(-0.3), about 0.501; +3 dB is capped at 0 and gives 1.0; -127
        // dB gives 0.
        gain_ = decibels <= SilentDecibels ? 0.0 : std::pow(10.0, std::min(decibels, 0) / 20.0);
    }
    int32_t PositionMs() override {
        std::lock_guard guard(lock_);
        if (player_ == nullptr || playing_ == nullptr) {
            return 0;
        }
        // The tick goes through the song's own tempo map, so the master tempo factor does not
        // change the milliseconds reported.
        return static_cast<int32_t>(
            playing_->tempo.TicksToMs(Fluid().fluid_player_get_current_tick(player_)));
    }
    int32_t LengthMs(int32_t id) override {
        std::lock_guard guard(lock_);
        const auto found = songs_.find(id);
        if (found == songs_.end()) {
            return 0;
        }
        const double ms = found->second->tempo.TicksToMs(found->second->tempo.lastTick);
        // Capped at the largest int32 so that a very long song does not overflow the cast.
        return static_cast<int32_t>(std::min(ms, 2147483647.0));
    }

    void AddTo(float* out, size_t frames, int32_t outputRate) override {
        std::lock_guard guard(lock_);
        // With a paused player or a different output rate nothing is rendered, and the caller's
        // buffer is left as it was.
        if (player_ == nullptr || paused_ || outputRate != rate_) {
            return;
        }
        // Resizing to the same frame count on later calls allocates nothing, so the buffers are
        // reused from render to render.
        left_.resize(frames);
        right_.resize(frames);
        // Left and right are rendered apart, with a stride of 1, then interleaved into out and
        // added to what is already there.
        Fluid().fluid_synth_write_float(synth_, static_cast<int>(frames), left_.data(), 0, 1,
                                        right_.data(), 0, 1);
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] += static_cast<float>(left_[i] * gain_);
            out[2 * i + 1] += static_cast<float>(right_[i] * gain_);
        }
    }

private:
    // Shifts the keys of notes outside the drum channel; a copy is shifted, as the player plays
    // the same events again on every loop.
    static int HandleEvent(void* data, fluid_midi_event_t* event) {
        // data is the this that Play registered along with the callback.
        auto& self = *static_cast<FluidMidiSynth*>(data);
        const int type = Fluid().fluid_midi_event_get_type(event);
        // Note off, note on and polyphonic key pressure are the event types that carry a key.
        const bool note = type == 0x80 || type == 0x90 || type == 0xA0;
        if (self.keyShift_ == 0 || !note ||
            Fluid().fluid_midi_event_get_channel(event) == DrumChannel) {
            return Fluid().fluid_synth_handle_midi_event(self.synth_, event);
        }
        fluid_midi_event_t* shifted = Fluid().new_fluid_midi_event();
        Fluid().fluid_midi_event_set_type(shifted, type);
        Fluid().fluid_midi_event_set_channel(shifted, Fluid().fluid_midi_event_get_channel(event));
        Fluid().fluid_midi_event_set_key(
            shifted, std::clamp(Fluid().fluid_midi_event_get_key(event) + self.keyShift_, 0, 127));
        Fluid().fluid_midi_event_set_velocity(shifted,
                                              Fluid().fluid_midi_event_get_velocity(event));
        const int result = Fluid().fluid_synth_handle_midi_event(self.synth_, shifted);
        // The copy belongs to this callback and is freed once the synthesiser has handled it; the
        // original stays with the player.
        Fluid().delete_fluid_midi_event(shifted);
        return result;
    }

    // Safe to call without a player; it always clears playing_, which releases this object's share
    // of the song.
    void DropPlayer() {
        if (player_ != nullptr) {
            Fluid().fluid_player_stop(player_);
            Fluid().delete_fluid_player(player_);
            player_ = nullptr;
            // Notes still ringing from the old player are cut.
            Fluid().fluid_synth_all_sounds_off(synth_, -1);
        }
        playing_ = nullptr;
    }

    AudioMixer& mixer_;
    std::mutex lock_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    int32_t rate_ = 44100;
    std::map<int32_t, std::shared_ptr<const Song>> songs_;
    // Shared with the list: a song deleted from it while it plays stays whole until it stops.
    std::shared_ptr<const Song> playing_;
    int32_t keyShift_ = 0;
    double tempo_ = 1.0;
    double gain_ = 1.0;
    bool paused_ = false;
    std::vector<float> left_;
    std::vector<float> right_;
};

} // namespace

std::string FindSoundFont(const std::string& gameFolder) {
    for (const FolderEntry& entry : ListFolder(gameFolder)) {
        // FluidSynth opens the file by its name: only a plain file, never a pipe or a link.
        if (entry.isFile && EndsWithSf2(entry.name)) {
            // The name is appended straight to gameFolder, so gameFolder must already end with a
            // separator.
            return gameFolder + entry.name;
        }
    }
    // The system paths are tried in this fixed order, and the first one that is a regular file
    // wins.
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        if (IsSystemSoundFont(path)) {
            return path;
        }
    }
    return {};
}

bool LoadMidiSynthLibrary() {
    return Fluid().complete;
}

std::unique_ptr<MidiSynth> OpenMidiSynth(AudioMixer& mixer, const std::string& soundFont) {
    if (soundFont.empty() || !Fluid().complete) {
        return nullptr;
    }
    // Only warnings, information and debug messages are silenced; errors keep the library's
    // default handling.
    Fluid().fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    Fluid().fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    Fluid().fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    // The synthesiser is made at the mixer's output rate, so the rate check in AddTo lets
    // rendering through.
    auto synth = std::make_unique<FluidMidiSynth>(mixer, mixer.OutputRate());
    if (!synth->LoadSoundFont(soundFont)) {
        return nullptr;
    }
    // The synthesiser is registered only after its SoundFont has loaded; on a failed load the
    // unique_ptr destroys it instead.
    mixer.SetMixSource(synth.get());
    return synth;
}

} // namespace platform
