/*
 * Turns a decoder of more than two channels into a stereo one, with a fixed left and right gain
 * for each channel taken from its speaker. The wrapper uses the speakers the wrapped decoder
 * names, or else the Vorbis order, and turns them into gains once at construction. Each Read
 * weighs every wide frame into one stereo frame, while seeking, rate, length and loop area pass
 * straight through.
 */
#include "platform/audio/stereo_downmix.h"

#include <algorithm>

namespace platform {

namespace {

constexpr float MinusThreeDecibels = 0.70710678f;

std::array<float, 2> GainsOf(Speaker speaker) {
    switch (speaker) {
    case Speaker::FrontLeft:
        return {1.0f, 0.0f};
    case Speaker::FrontRight:
        return {0.0f, 1.0f};
    case Speaker::BackLeft:
    case Speaker::SideLeft:
        return {MinusThreeDecibels, 0.0f};
    case Speaker::BackRight:
    case Speaker::SideRight:
        return {0.0f, MinusThreeDecibels};
    case Speaker::LowFrequency:
        return {0.0f, 0.0f};
    case Speaker::FrontCentre:
    case Speaker::BackCentre:
    case Speaker::Other:
        break;
    }
    // Centre, back centre, Other and any value the cases miss go to both sides at about -3 dB.
    return {MinusThreeDecibels, MinusThreeDecibels};
}

class StereoDownmix final : public SoundDecoder {
public:
    explicit StereoDownmix(std::unique_ptr<SoundDecoder> wide) : wide_(std::move(wide)) {
        std::vector<Speaker> speakers = wide_->Speakers();
        // An empty list, or one whose length differs from the channel count, falls back to the
        // Vorbis order, so there is one gain per channel read.
        if (speakers.size() != static_cast<size_t>(wide_->Channels())) {
            speakers = VorbisSpeakers(wide_->Channels());
        }
        gains_ = DownmixGains(speakers);
    }

    int32_t Channels() const override { return 2; }
    int32_t SampleRate() const override { return wide_->SampleRate(); }
    int64_t TotalFrames() const override { return wide_->TotalFrames(); }
    FileLoopArea LoopArea() const override { return wide_->LoopArea(); }
    bool Seek(int64_t frame) override { return wide_->Seek(frame); }

    size_t Read(float* out, size_t frames) override {
        const size_t width = gains_.size();
        // buffer_ is kept between calls so each Read reuses its storage for the wide frames, width
        // floats each.
        buffer_.resize(frames * width);
        const size_t read = wide_->Read(buffer_.data(), frames);
        for (size_t i = 0; i < read; ++i) {
            float left = 0;
            float right = 0;
            for (size_t c = 0; c < width; ++c) {
                left += buffer_[i * width + c] * gains_[c][0];
                right += buffer_[i * width + c] * gains_[c][1];
            }
            // The clamp keeps the output in the -1..1 range decoders read in.
            out[2 * i] = std::clamp(left, -1.0f, 1.0f);
            out[2 * i + 1] = std::clamp(right, -1.0f, 1.0f);
        }
        return read;
    }

private:
    std::unique_ptr<SoundDecoder> wide_;
    std::vector<std::array<float, 2>> gains_;
    std::vector<float> buffer_;
};

} // namespace

// The gains are scaled so that channels that all play full and in phase reach full scale, not
// beyond: a mix-down is never louder than its loudest side could be.
std::vector<std::array<float, 2>> DownmixGains(const std::vector<Speaker>& speakers) {
    std::vector<std::array<float, 2>> gains;
    float left = 0;
    float right = 0;
    for (Speaker speaker : speakers) {
        gains.push_back(GainsOf(speaker));
        left += gains.back()[0];
        right += gains.back()[1];
    }
    // Dividing by the larger side's sum brings full in-phase channels to full scale. For 5.1 in
    // Vorbis order each side sums 1 + 0.707 + 0.707 = 2.414, so the front sides become 0.414 and
    // the centre and surrounds 0.293. The floor of 1 stops small layouts being boosted: mono's
    // 0.707 stays.
    const float loudest = std::max({left, right, 1.0f});
    for (std::array<float, 2>& gain : gains) {
        gain[0] /= loudest;
        gain[1] /= loudest;
    }
    return gains;
}

std::vector<Speaker> VorbisSpeakers(int32_t channels) {
    using enum Speaker;
    switch (channels) {
    case 1:
        return {FrontCentre};
    case 2:
        return {FrontLeft, FrontRight};
    case 3:
        return {FrontLeft, FrontCentre, FrontRight};
    case 4:
        return {FrontLeft, FrontRight, BackLeft, BackRight};
    case 5:
        return {FrontLeft, FrontCentre, FrontRight, BackLeft, BackRight};
    case 6:
        return {FrontLeft, FrontCentre, FrontRight, BackLeft, BackRight, LowFrequency};
    case 7:
        return {FrontLeft, FrontCentre, FrontRight, SideLeft, SideRight, BackCentre, LowFrequency};
    case 8:
        return {FrontLeft, FrontCentre, FrontRight, SideLeft,
                SideRight, BackLeft,    BackRight,  LowFrequency};
    default:
        // More than eight channels are all treated as Other; zero or a negative count gives an
        // empty list.
        return std::vector<Speaker>(static_cast<size_t>(std::max(channels, 0)), Other);
    }
}

std::unique_ptr<SoundDecoder> DownmixToStereo(std::unique_ptr<SoundDecoder> wide) {
    return std::make_unique<StereoDownmix>(std::move(wide));
}

} // namespace platform
