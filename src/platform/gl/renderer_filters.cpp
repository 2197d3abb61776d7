// Filters run on the GPU in two passes: from the image into a floating-point scratch texture and
// back into the image, so that the blur's first axis loses no precision.

#include "platform/gl/draw_counts.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"
#include "platform/os/log.h"

#include <epoxy/gl.h>

namespace platform {

namespace {

// Corners of the viewport in GL's units, for the filter passes.
constexpr QuadVertices WholeViewport = {
    {{-1, 1, 0, 0}, {-1, -1, 0, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}}};

bool EnsureScratch(RendererGpu& gpu, int width, int height) {
    if (gpu.scratchWidth >= width && gpu.scratchHeight >= height) {
        return true;
    }
    gpu.state.TextureDeleted(gpu.scratch.Id());
    gpu.state.FramebufferDeleted(gpu.scratchFramebuffer.Id());
    gpu.scratch = GlTexture::Create();
    gpu.state.BindTexture2D(gpu.scratch.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    // Without mipmaps the default filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gpu.scratchFramebuffer = GlFramebuffer::Create();
    gpu.state.BindFramebuffer(gpu.scratchFramebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.scratch.Id(),
                           0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gpu.scratchWidth = gpu.scratchHeight = 0;
        return false;
    }
    gpu.scratchWidth = width;
    gpu.scratchHeight = height;
    return true;
}

// The image's part into the scratch texture's corner, through the program that is in use.
void PassIntoScratch(RendererGpu& gpu, const PixelArea& area) {
    gpu.state.BindFramebuffer(gpu.scratchFramebuffer.Id());
    gpu.state.SetViewport({0, 0, area.width, area.height});
    gpu.quad->Draw(gpu.state, WholeViewport);
    ++gpu.filterDrawCalls;
    const uint64_t pixels = static_cast<uint64_t>(area.width) * static_cast<uint64_t>(area.height);
    CountDrawCall(pixels, pixels);
}

void PassIntoImage(RendererGpu& gpu, TextureStore& store, const PixelArea& area) {
    gpu.BindForDrawing(store);
    gpu.state.SetViewport({area.x, area.y, area.width, area.height});
    gpu.quad->Draw(gpu.state, WholeViewport);
    ++gpu.filterDrawCalls;
    CountDrawCall(static_cast<uint64_t>(area.width) * static_cast<uint64_t>(area.height),
                  static_cast<uint64_t>(store.width) * static_cast<uint64_t>(store.height));
}

FilterSource FromImage(const PixelArea& area) {
    return {area.x, area.y, area.x, area.y, area.x + area.width - 1, area.y + area.height - 1};
}

FilterSource FromScratch(const PixelArea& area) {
    return {-area.x, -area.y, 0, 0, area.width - 1, area.height - 1};
}

} // namespace

bool Renderer::ApplyImageFilter(int image, const ImageFilter& filter) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    Flush();
    RendererGpu& gpu = *gpu_;
    // Made at the first filter rather than with the screen: start-up and most frames need none.
    if (!gpu.filters) {
        std::string reason;
        gpu.filters = FilterPrograms::Build(reason);
        if (!gpu.filters) {
            LogWrite("Renderer: " + reason + "\n");
            return false;
        }
    }
    TextureStore& store = *entry->store;
    const PixelArea area = entry->area;
    if (!EnsureScratch(gpu, area.width, area.height)) {
        return false;
    }
    const std::vector<float> weights = std::holds_alternative<GaussianFilter>(filter)
                                           ? GaussianWeights(std::get<GaussianFilter>(filter))
                                           : std::vector<float>{};
    if (std::holds_alternative<GaussianFilter>(filter) && weights.empty()) {
        return true;
    }
    gpu.state.SetBlend(BlendState{});
    gpu.state.SetAlphaWrite(true);
    gpu.state.BindSampler(0);

    gpu.state.BindTexture2D(store.texture.Id());
    const FilterPrograms& programs = *gpu.filters;
    const FilterSource fromImage = FromImage(area);
    if (std::holds_alternative<GaussianFilter>(filter)) {
        programs.UseBlur(gpu.state, fromImage, false, weights);
    } else if (const auto* hue = std::get_if<HsbFilter>(&filter)) {
        programs.UseHue(gpu.state, fromImage, *hue);
    } else if (const auto* levels = std::get_if<LevelsFilter>(&filter)) {
        programs.UseLevels(gpu.state, fromImage, *levels);
    } else {
        programs.UseInvert(gpu.state, fromImage);
    }
    PassIntoScratch(gpu, area);

    gpu.state.BindTexture2D(gpu.scratch.Id());
    if (std::holds_alternative<GaussianFilter>(filter)) {
        programs.UseBlur(gpu.state, FromScratch(area), true, weights);
    } else {
        programs.UseCopy(gpu.state, FromScratch(area));
    }
    // A target without alpha keeps its alpha at 255.
    gpu.state.SetAlphaWrite(store.hasAlpha);
    PassIntoImage(gpu, store, area);
    return true;
}

} // namespace platform
