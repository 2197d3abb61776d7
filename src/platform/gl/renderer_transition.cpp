// The draws that screen transitions use: a dissolve through a blend image, and a GPU copy of the
// draw target into an image.

#include "platform/gl/draw_counts.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace platform {

namespace {

// An image's part of its texture as origin and size in texture coordinates.
void AreaOf(const ImageEntry& entry, float (&area)[4]) {
    const auto width = static_cast<float>(entry.store->width);
    const auto height = static_cast<float>(entry.store->height);
    area[0] = static_cast<float>(entry.area.x) / width;
    area[1] = static_cast<float>(entry.area.y) / height;
    area[2] = static_cast<float>(entry.area.width) / width;
    area[3] = static_cast<float>(entry.area.height) / height;
}

} // namespace

bool Renderer::DrawImageWithTransition(int x, int y, int image, int blendImage, int border,
                                       int range, bool transparent) {
    const ImageEntry* entry = gpu_->FindImage(image);
    const ImageEntry* blend = gpu_->FindImage(blendImage);
    if (entry == nullptr || blend == nullptr) {
        return false;
    }
    DissolveKey dissolve;
    dissolve.blendTexture = blend->store->texture.Id();
    AreaOf(*entry, dissolve.sourceArea);
    AreaOf(*blend, dissolve.blendArea);
    dissolve.border = static_cast<float>(std::clamp(border, 0, 255));
    dissolve.borderRange = static_cast<float>(std::max(range, 1));
    gpu_->dissolve = dissolve;
    const bool drawn = DrawImage(x, y, image, transparent);
    gpu_->dissolve.reset();
    return drawn;
}

bool Renderer::CopyDrawTargetToImage(int x, int y, int width, int height, int image) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr || !entry->store->isRenderTarget) {
        return false;
    }
    TextureStore& source = gpu_->Target(drawTarget_);
    TextureStore& destination = *entry->store;
    if (&source == &destination) {
        return false;
    }
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min({x + width, source.width, x + entry->area.width});
    const int bottom = std::min({y + height, source.height, y + entry->area.height});
    if (right <= left || bottom <= top) {
        return true;
    }
    Flush();
    // Both keep their top row in row 0, so rows copy as they stand.
    gpu_->BindForDrawing(source);
    gpu_->state.BindTexture2D(destination.texture.Id());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, entry->area.x + left - x, entry->area.y + top - y, left,
                        top, right - left, bottom - top);
    CountFill(static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top),
              static_cast<uint64_t>(destination.width) * static_cast<uint64_t>(destination.height));
    return true;
}

} // namespace platform
