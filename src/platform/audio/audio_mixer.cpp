/*
 * Mixes any number of sounds, addressed by integer handles, into one stereo float stream at the
 * output rate. Each Sound owns its decoder, its position in its own frames and its loop area. Mix,
 * under the lock, turns each playing sound's volume, gain and pan into left and right factors and
 * calls Sound::AddTo, which reads through ReadSource either straight into the shared scratch
 * buffer or in chunks through a resampler; any MixSource adds its share last. The kit calls look
 * sounds up by handle under the same lock, while loading and filter making run outside it and take
 * it again only to store their result.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/resampler.h"
#include "platform/audio/resampling_filter.h"
#include "platform/audio/sound_decoder.h"
#include "platform/audio/volume_curve.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace platform {

namespace {

// Playback rates beyond these are taken as these: the resampler needs a sane ratio.
constexpr int32_t MinPlaybackRate = 100;
constexpr int32_t MaxPlaybackRate = 768000;
// Frames decoded at a time for the resampler.
constexpr size_t ChunkFrames = 512;

// A frequency of 0 or below means the sound's own rate; e.g. frequency -1 with own rate 22050
// gives 22050, and frequency 50 gives 100.
int32_t PlaybackRateOf(int32_t frequency, int32_t ownRate) {
    return std::clamp(frequency > 0 ? frequency : ownRate, MinPlaybackRate, MaxPlaybackRate);
}

// The resampling filter a sound playing at rate needs, made here on the caller's thread: made
// on the sound thread, a new table would hold up the device's callback.
std::shared_ptr<const ResamplingFilter> FilterFor(int32_t rate, int32_t outputRate) {
    // No filter is made when the rates match, as AddTo then mixes the sound without a resampler.
    return rate == outputRate ? nullptr : ResamplingFilterFor(rate, outputRate);
}

int64_t MsToFrames(int64_t milliseconds, int32_t rate) {
    // Bounding milliseconds keeps milliseconds * rate within int64_t for any rate up to
    // MaxSoundRate; e.g. 1500 ms at 44100 gives 66150 frames. Negative input gives negative
    // frames: MoveTo clamps them to 0, and ReadSource jumps to 0 for a loop point below 1.
    const int64_t limit = std::numeric_limits<int64_t>::max() / 1000 / MaxSoundRate;
    return std::clamp<int64_t>(milliseconds, -limit, limit) * rate / 1000;
}

// A mono sound feeds both sides; of more channels the first two are played. The width is a
// constant in each copy, so that the loop runs on vectors.
template <size_t Width>
void AddVoiceOf(float* out, const float* voice, size_t frames, size_t width, float left,
                float right) {
    // Width 0 is the copy for three or more channels, which keeps the width given at run time.
    if constexpr (Width > 0) {
        width = Width;
    }
    // Index of the right-hand sample within a frame: 0 for mono, so the one sample feeds both
    // sides; with 6 channels frame i reads samples 6i and 6i+1.
    const size_t second = width > 1 ? 1 : 0;
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] += voice[i * width] * left;
        out[2 * i + 1] += voice[i * width + second] * right;
    }
}

void AddVoice(float* out, const float* voice, size_t frames, size_t width, float left,
              float right) {
    if (width == 1) {
        AddVoiceOf<1>(out, voice, frames, width, left, right);
    } else if (width == 2) {
        AddVoiceOf<2>(out, voice, frames, width, left, right);
    } else {
        AddVoiceOf<0>(out, voice, frames, width, left, right);
    }
}

} // namespace

// One loaded sound: its decoder and play state, counted in frames at its own rate, and the buffers
// that carry decoded frames to the resampler. The mixer's methods touch it only while holding the
// mixer's lock.
struct AudioMixer::Sound {
    // Makes a decoder of its own for the sound or a duplicate of it.
    std::function<std::unique_ptr<SoundDecoder>()> open;
    std::unique_ptr<SoundDecoder> decoder;
    std::unique_ptr<Resampler> resampler;
    // Keeps the resampler's table for the playback rate made (see FilterFor).
    std::shared_ptr<const ResamplingFilter> filter;
    // Interleaved samples per frame, as the decoder reports them.
    int32_t channels = 1;
    int32_t ownRate = 0;
    int64_t totalFrames = 0;
    // Next frame the decoder yields, kept within 0..totalFrames by MoveTo.
    int64_t position = 0;
    // Frame a looping play jumps back to; below 1 means the start. Taken from the file's loop area
    // unless loop info is ignored.
    int64_t loopPoint = -1;
    // Frame where a loop ends; 0 or below means the sound's end (see LoopLimit).
    int64_t loopEnd = -1;
    // 0..255, an index into the mixer's amplitudes_.
    int32_t volume = 255;
    double gain = 1.0;
    // -255..255; positive values weaken the left side, negative ones the right.
    int32_t pan = 0;
    // Requested playback rate; 0 or below plays at ownRate (see PlaybackRateOf).
    int32_t frequency = -1;
    bool playing = false;
    bool looping = false;
    // Decoded frames that the resampler has not consumed yet.
    std::vector<float> pending;
    // Frames of pending already handed to the resampler; once pendingUsed * channels reaches
    // pending.size(), AddTo refills.
    size_t pendingUsed = 0;

    int32_t PlaybackRate() const { return PlaybackRateOf(frequency, ownRate); }
    // The frame reading stops at: loopEnd while looping if set, capped at totalFrames; e.g.
    // loopEnd 800 of 1000 frames gives 800 while looping and 1000 when playing once.
    int64_t LoopLimit() const {
        return looping && loopEnd > 0 ? std::min(loopEnd, totalFrames) : totalFrames;
    }
    // Pending frames belong to the old position, so they are dropped; a failed seek stops the
    // sound instead of playing from an unknown place.
    void MoveTo(int64_t frame) {
        position = std::clamp<int64_t>(frame, 0, totalFrames);
        if (!decoder->Seek(position)) {
            playing = false;
        }
        pending.clear();
        pendingUsed = 0;
    }

    // Reads up to frames frames in the sound's own channels, following the loop area; fewer when
    // a sound that plays once ends (it then stops).
    size_t ReadSource(float* out, size_t frames) {
        size_t done = 0;
        bool jumped = false;
        // With loopEnd 800, position 790 and 20 frames wanted, the first pass reads 10, the second
        // gets 0 and jumps to the loop point, and the third reads the other 10.
        while (done < frames && playing) {
            const int64_t limit = LoopLimit();
            const size_t want = static_cast<size_t>(
                std::clamp<int64_t>(limit - position, 0, int64_t(frames - done)));
            const size_t got =
                want == 0 ? 0 : decoder->Read(out + done * static_cast<size_t>(channels), want);
            done += got;
            position += static_cast<int64_t>(got);
            // Any progress clears jumped, so only an empty pass right after a jump ends a looping
            // play.
            if (got > 0) {
                jumped = false;
                continue;
            }
            // A jump that yields nothing again would spin: an empty loop area ends the play.
            if (!looping || jumped) {
                playing = false;
                break;
            }
            MoveTo(loopPoint > 0 ? loopPoint : 0);
            jumped = true;
        }
        return done;
    }

    // Adds frames output frames at the output rate to the stereo mix out, weighed by gains; fewer
    // when the sound ends. Scratch holds the samples of a sound that needs no resampling.
    void AddTo(float* out, size_t frames, int32_t outputRate, StereoGains gains,
               std::vector<float>& scratch) {
        const int32_t rate = PlaybackRate();
        const auto width = static_cast<size_t>(channels);
        // Equal rates map frames one to one, so the sound is read into scratch and added with no
        // resampler or pending buffer.
        if (rate == outputRate) {
            scratch.resize(frames * width);
            const size_t read = ReadSource(scratch.data(), frames);
            AddVoice(out, scratch.data(), read, width, gains.left, gains.right);
            return;
        }
        // Made at the first resampled call, with the sound's channel count.
        if (!resampler) {
            resampler = std::make_unique<Resampler>(channels);
        }
        // Set on every call, since SetSoundFrequency may have changed the rate since the last one.
        resampler->SetRates(rate, outputRate);
        size_t made = 0;
        while (made < frames) {
            // Refills only once every pending frame has been consumed; a read of 0 means the sound
            // ended, and the rest of out is left as it was.
            if (pendingUsed * width >= pending.size()) {
                pending.resize(ChunkFrames * width);
                const size_t read = ReadSource(pending.data(), ChunkFrames);
                pending.resize(read * width);
                pendingUsed = 0;
                if (read == 0) {
                    break;
                }
            }
            // inFrames and outFrames go in as the frames on hand and the room left, and come back
            // as what the resampler consumed and produced, which advance pendingUsed and made.
            size_t inFrames = pending.size() / width - pendingUsed;
            size_t outFrames = frames - made;
            resampler->ProcessAdding(pending.data() + pendingUsed * width, inFrames, out + made * 2,
                                     outFrames, gains);
            pendingUsed += inFrames;
            made += outFrames;
            // A pass that neither consumes nor produces would repeat forever.
            if (inFrames == 0 && outFrames == 0) {
                break;
            }
        }
    }
};

// The amplitude table is filled before any Mix can read it.
AudioMixer::AudioMixer(int32_t outputRate) : outputRate_(outputRate) {
    FillAmplitudes();
}

void AudioMixer::FillAmplitudes() {
    for (size_t volume = 0; volume < amplitudes_.size(); ++volume) {
        amplitudes_[volume] = VolumeAmplitude(static_cast<int32_t>(volume), curve_);
    }
}

AudioMixer::~AudioMixer() = default;

int32_t AudioMixer::OutputRate() const {
    std::lock_guard guard(lock_);
    return outputRate_;
}

void AudioMixer::SetOutputRate(int32_t rate) {
    std::lock_guard guard(lock_);
    outputRate_ = rate;
}

void AudioMixer::SetSilentOutput(bool silent) {
    std::lock_guard guard(lock_);
    silent_ = silent;
}

void AudioMixer::SetMixSource(MixSource* source) {
    std::lock_guard guard(lock_);
    source_ = source;
}

void AudioMixer::Mix(float* out, size_t frames) {
    std::lock_guard guard(lock_);
    // Zeroing first makes out the sum of this call alone.
    std::fill(out, out + frames * 2, 0.0f);
    for (auto& [handle, sound] : sounds_) {
        if (!sound->playing) {
            continue;
        }
        // Clamped again so the index stays inside the 256-entry table.
        const double amplitude =
            amplitudes_[static_cast<size_t>(std::clamp(sound->volume, 0, 255))] * sound->gain;
        // Panning weakens only one side: pan 128 gives left the amplitude * 127/255, about half,
        // and right the full amplitude; pan 0 leaves both full.
        const auto left =
            static_cast<float>(amplitude * (sound->pan > 0 ? (255 - sound->pan) / 255.0 : 1.0));
        const auto right =
            static_cast<float>(amplitude * (sound->pan < 0 ? (255 + sound->pan) / 255.0 : 1.0));
        sound->AddTo(out, frames, outputRate_, {left, right}, scratch_);
    }
    // The extra source is added after every sound, at the same rate and under the same lock.
    if (source_ != nullptr) {
        source_->AddTo(out, frames, outputRate_);
    }
}

AudioMixer::Sound* AudioMixer::Find(int32_t handle) {
    const auto found = sounds_.find(handle);
    return found == sounds_.end() ? nullptr : found->second.get();
}

// Callers hold the lock. Once the counter reaches INT32_MAX, every later load fails with -1.
int32_t AudioMixer::Add(std::unique_ptr<Sound> sound) {
    if (nextHandle_ == std::numeric_limits<int32_t>::max()) {
        return -1; // handles are never reused
    }
    const int32_t handle = nextHandle_++;
    sounds_[handle] = std::move(sound);
    return handle;
}

void AudioMixer::SetIgnoreSoundLoopInfo(int32_t ignore) {
    std::lock_guard guard(lock_);
    ignoreLoopInfo_ = ignore != 0;
}

void AudioMixer::SetSoundStorageType(int32_t kind) {
    std::lock_guard guard(lock_);
    storage_ = kind;
}

// The settings are copied under the lock, so one load uses one consistent set even if they change
// while it decodes.
int32_t AudioMixer::LoadSoundFromMemory(const std::vector<uint8_t>& bytes) {
    bool ignoreLoopInfo = false;
    int32_t storage = StorageDecoded;
    int32_t outputRate = 0;
    {
        std::lock_guard guard(lock_);
        ignoreLoopInfo = ignoreLoopInfo_;
        storage = storage_;
        outputRate = outputRate_;
    }
    // Decoding runs outside the lock, so that the device keeps playing meanwhile.
    auto shared = std::make_shared<const std::vector<uint8_t>>(bytes);
    std::unique_ptr<SoundDecoder> decoder = OpenSoundDecoder(shared);
    if (!decoder) {
        return -1;
    }
    auto sound = std::make_unique<Sound>();
    // Packed storage keeps the file's bytes and decodes while playing, each duplicate through its
    // own decoder; otherwise the whole sound is decoded now, and every decoder, this one included,
    // reads the shared samples.
    if (storage == StoragePacked) {
        sound->open = [shared] { return OpenSoundDecoder(shared); };
    } else {
        std::shared_ptr<const DecodedSamples> decoded = DecodeWhole(*decoder, bytes.size());
        if (!decoded) {
            return -1;
        }
        sound->open = [decoded] { return OpenMemoryDecoder(decoded); };
        // The probing decoder is replaced so that playback reads the decoded samples.
        decoder = OpenMemoryDecoder(decoded);
    }
    sound->channels = decoder->Channels();
    sound->ownRate = decoder->SampleRate();
    sound->totalFrames = decoder->TotalFrames();
    // frequency is still -1 here, so the filter is for the sound's own rate against the copied
    // output rate.
    sound->filter = FilterFor(sound->PlaybackRate(), outputRate);
    if (!ignoreLoopInfo) {
        const FileLoopArea loop = decoder->LoopArea();
        sound->loopPoint = loop.start;
        sound->loopEnd = loop.end;
    }
    sound->decoder = std::move(decoder);
    // The lock is taken again only to store the sound.
    std::lock_guard guard(lock_);
    return Add(std::move(sound));
}

int32_t AudioMixer::DuplicateSound(int32_t handle) {
    std::lock_guard guard(lock_);
    const Sound* original = Find(handle);
    if (original == nullptr) {
        return -1;
    }
    // The copy shares open and the filter but gets a fresh decoder, and it starts stopped at frame
    // 0 with looping off; volume, gain, pan, frequency and the loop area carry over.
    auto copy = std::make_unique<Sound>();
    copy->open = original->open;
    copy->decoder = original->open();
    if (!copy->decoder) {
        return -1;
    }
    copy->channels = original->channels;
    copy->ownRate = original->ownRate;
    copy->totalFrames = original->totalFrames;
    copy->loopPoint = original->loopPoint;
    copy->loopEnd = original->loopEnd;
    copy->volume = original->volume;
    copy->gain = original->gain;
    copy->pan = original->pan;
    copy->frequency = original->frequency;
    copy->filter = original->filter;
    return Add(std::move(copy));
}

int32_t AudioMixer::DeleteSound(int32_t handle) {
    std::lock_guard guard(lock_);
    // 0 when a sound was removed, -1 when the handle named none.
    return sounds_.erase(handle) == 1 ? 0 : -1;
}

void AudioMixer::DeleteAllSounds() {
    std::lock_guard guard(lock_);
    sounds_.clear();
}

int32_t AudioMixer::GetSoundFrequency(int32_t handle) {
    std::lock_guard guard(lock_);
    const Sound* sound = Find(handle);
    // Reports the sound's own rate, not a rate set through SetSoundFrequency.
    return sound == nullptr ? -1 : sound->ownRate;
}

int32_t AudioMixer::IsSoundPlaying(int32_t handle) {
    std::lock_guard guard(lock_);
    const Sound* sound = Find(handle);
    return sound == nullptr ? -1 : (sound->playing ? 1 : 0);
}

int32_t AudioMixer::StartSound(int32_t handle, int32_t playType, int32_t fromStart) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    sound->looping = playType == PlayLooping;
    // Also rewinds a sound that sits at its end, so a plain restart plays it again; the resampler
    // is reset so no samples from the old position bleed in.
    if (fromStart != 0 || sound->position >= sound->totalFrames) {
        sound->MoveTo(0);
        if (sound->resampler) {
            sound->resampler->Reset();
        }
    }
    // With silent output a sound that plays once never starts, so it reads as finished at once;
    // looping sounds still count as playing.
    sound->playing = !(silent_ && !sound->looping);
    return 0;
}

int32_t AudioMixer::StopSound(int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    sound->playing = false;
    return 0;
}

int32_t AudioMixer::SetSoundVolume(int32_t volume, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    sound->volume = std::clamp(volume, 0, 255);
    return 0;
}

int32_t AudioMixer::SetSoundPan(int32_t pan, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    sound->pan = std::clamp(pan, -255, 255);
    return 0;
}

int32_t AudioMixer::SetSoundFrequency(int32_t frequency, int32_t handle) {
    int32_t ownRate = 0;
    int32_t outputRate = 0;
    {
        std::lock_guard guard(lock_);
        const Sound* sound = Find(handle);
        if (sound == nullptr) {
            return -1;
        }
        ownRate = sound->ownRate;
        outputRate = outputRate_;
    }
    // Outside the lock, so that the device keeps playing while a new table is made.
    std::shared_ptr<const ResamplingFilter> filter =
        FilterFor(PlaybackRateOf(frequency, ownRate), outputRate);
    // The sound is looked up again because it may have been deleted while the filter was made;
    // since handles are not reused, the handle cannot then name another sound.
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    // Stored as given; PlaybackRateOf clamps it wherever it is read.
    sound->frequency = frequency;
    sound->filter = std::move(filter);
    return 0;
}

int32_t AudioMixer::SetSoundPositionMs(int64_t milliseconds, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    // Times outside the sound land at 0 or at its end through MoveTo.
    sound->MoveTo(MsToFrames(milliseconds, sound->ownRate));
    return 0;
}

int64_t AudioMixer::GetSoundPositionMs(int32_t handle) {
    std::lock_guard guard(lock_);
    const Sound* sound = Find(handle);
    // Frames to milliseconds, rounding down: 66150 frames at 44100 gives 1500.
    return sound == nullptr ? -1 : sound->position * 1000 / sound->ownRate;
}

int64_t AudioMixer::GetSoundLengthMs(int32_t handle) {
    std::lock_guard guard(lock_);
    const Sound* sound = Find(handle);
    return sound == nullptr ? -1 : sound->totalFrames * 1000 / sound->ownRate;
}

int32_t AudioMixer::SetSoundLoopPointMs(int64_t milliseconds, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    // Stored unclamped; ReadSource jumps to 0 for a value below 1.
    sound->loopPoint = MsToFrames(milliseconds, sound->ownRate);
    return 0;
}

int32_t AudioMixer::SetSoundLoopPointSamples(int64_t sample, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    // In the sound's own frames, stored without checks.
    sound->loopPoint = sample;
    return 0;
}

int32_t AudioMixer::SetSoundLoopEndSamples(int64_t sample, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    sound->loopEnd = sample;
    return 0;
}

void AudioMixer::SelectVolumeCurve(int32_t curve) {
    std::lock_guard guard(lock_);
    curve_ = curve;
    // Refilled under the lock, so Mix never reads a table that is partly on the old curve.
    FillAmplitudes();
}

int32_t AudioMixer::LoadSoundFromDecoder(std::function<std::unique_ptr<SoundDecoder>()> open) {
    // Opening decodes a little, outside the lock.
    std::unique_ptr<SoundDecoder> decoder = open ? open() : nullptr;
    if (!decoder) {
        return -1;
    }
    auto sound = std::make_unique<Sound>();
    sound->open = std::move(open);
    sound->channels = decoder->Channels();
    sound->ownRate = decoder->SampleRate();
    sound->totalFrames = decoder->TotalFrames();
    // OutputRate takes the lock itself, so it must run before the lock below is held; a second
    // lock of the std::mutex by the same thread would deadlock.
    sound->filter = FilterFor(sound->PlaybackRate(), OutputRate());
    sound->decoder = std::move(decoder);
    std::lock_guard guard(lock_);
    return Add(std::move(sound));
}

int32_t AudioMixer::SetSoundGain(double gain, int32_t handle) {
    std::lock_guard guard(lock_);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    // Clamped to 0..1, so gain can only weaken a sound.
    sound->gain = std::clamp(gain, 0.0, 1.0);
    return 0;
}

} // namespace platform
