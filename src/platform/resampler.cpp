#include "platform/resampler.h"

#include <speex/speex_resampler.h>
#include <stdexcept>

namespace platform {

namespace {

// The cheapest setting that keeps a tone's images and aliases 70 dB down and its level within a
// few percent up to two thirds of the input's band; mixing many voices makes the filter length
// the mixer's largest cost.
constexpr int kQuality = 1;

} // namespace

struct Resampler::State {
    SpeexResamplerState* speex = nullptr;
    int32_t inRate = 0;
    int32_t outRate = 0;
};

Resampler::Resampler(int32_t channels) : state_(new State), channels_(channels) {}

Resampler::~Resampler() {
    if (state_->speex != nullptr) {
        speex_resampler_destroy(state_->speex);
    }
    delete state_;
}

void Resampler::SetRates(int32_t inRate, int32_t outRate) {
    if (state_->speex == nullptr) {
        int error = 0;
        state_->speex = speex_resampler_init(static_cast<spx_uint32_t>(channels_),
                                             static_cast<spx_uint32_t>(inRate),
                                             static_cast<spx_uint32_t>(outRate), kQuality, &error);
        if (state_->speex == nullptr) {
            throw std::runtime_error("resampler cannot start");
        }
        speex_resampler_skip_zeros(state_->speex);
    } else if (inRate != state_->inRate || outRate != state_->outRate) {
        speex_resampler_set_rate(state_->speex, static_cast<spx_uint32_t>(inRate),
                                 static_cast<spx_uint32_t>(outRate));
    }
    state_->inRate = inRate;
    state_->outRate = outRate;
}

void Resampler::Process(const float* in, size_t& inFrames, float* out, size_t& outFrames) {
    auto inLength = static_cast<spx_uint32_t>(inFrames);
    auto outLength = static_cast<spx_uint32_t>(outFrames);
    speex_resampler_process_interleaved_float(state_->speex, in, &inLength, out, &outLength);
    inFrames = inLength;
    outFrames = outLength;
}

void Resampler::Reset() {
    if (state_->speex != nullptr) {
        speex_resampler_reset_mem(state_->speex);
    }
}

} // namespace platform
