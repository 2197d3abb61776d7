// The screen mask: cells kept in memory, mirrored into a one-channel texture that the sprite
// shader reads while masking is on.

#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"
#include "platform/image/image_decoder.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace platform {

namespace {

// A mask image pixel counts as light when the mean of its red, green and blue is at least this.
// For example, (200, 100, 90) has a mean of 130, so it is light.
constexpr uint8_t kLightLevel = 128;

void UploadMask(GlStateCache& state, MaskBuffer& mask) {
    // The stencil is marked stale even when no textures exist yet, so that it is refilled once
    // they are made.
    mask.stencilCurrent = false;
    // Textures not made yet take the cells when they are.
    if (mask.texture.Id() == 0) {
        return;
    }
    state.BindTexture2D(mask.texture.Id());
    // Each cell is one byte, so rows of any width, such as 3 bytes, must not be padded to 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mask.width, mask.height, GL_RED, GL_UNSIGNED_BYTE,
                    mask.cells.data());
}

// Depth and stencil in one texture attached to the back screen; only the stencil is used.
GlTexture AttachStencil(GlStateCache& state, uint32_t framebuffer, int width, int height) {
    GlTexture stencil = GlTexture::Create();
    // Leaving both the texture and the back screen's framebuffer bound is done through the state
    // cache, so the cache stays in step.
    state.BindTexture2D(stencil.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    state.BindFramebuffer(framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil.Id(),
                           0);
    return stencil;
}

// Cells hold 0 or 255 so that the shader reads 0 or 1.
uint8_t Cell(bool set) {
    // Cells holding 0 or 255 are what make the shader read 0 or 1.
    return set ? 255 : 0;
}

} // namespace

void RendererGpu::UpdateMaskStencil() {
    if (mask->stencilCurrent) {
        return;
    }
    // Each value holds the depth in its upper 24 bits and the stencil in its lowest 8.
    std::vector<uint32_t> values(mask->cells.size());
    // Depth is left at 0, and the stencil is 1 where a cell is set.
    std::transform(mask->cells.begin(), mask->cells.end(), values.begin(),
                   [](uint8_t cell) { return cell != 0 ? 1u : 0u; });
    state.BindTexture2D(mask->stencil.Id());
    // Each value is 4 bytes, so alignment 4 adds no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mask->width, mask->height, GL_DEPTH_STENCIL,
                    GL_UNSIGNED_INT_24_8, values.data());
    mask->stencilCurrent = true;
    // Counting the change stops a recorded frame from being repeated with a stale stencil.
    NoteTextureChange();
}

void Renderer::CreateMaskBuffer() {
    // Draws already collected keep the old mask. Any previous mask is deleted first.
    Flush();
    DeleteMaskBuffer();
    MaskBuffer& mask = gpu_->mask.emplace();
    mask.width = width_;
    mask.height = height_;
    // The mask takes the renderer's size, which the stencil path relies on to match the back
    // screen. Every cell starts clear, and no textures are made until the first masked draw.
    mask.cells.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

void RendererGpu::EnsureMaskTextures() {
    if (mask->texture.Id() == 0) {
        MakeMaskTextures();
    }
}

void RendererGpu::MakeMaskTextures() {
    mask->texture = GlTexture::Create();
    state.BindTexture2D(mask->texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, mask->width, mask->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 mask->cells.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The stencil stays stale here, so UpdateMaskStencil copies the cells before the first masked
    // back-screen draw.
    mask->stencil = AttachStencil(state, FramebufferOf(*backScreen), mask->width, mask->height);
    mask->stencilCurrent = false;
}

void Renderer::DeleteMaskBuffer() {
    if (!gpu_->mask) {
        return;
    }
    Flush();
    // Binding the back screen makes the detach below act on its framebuffer, so the stencil is no
    // longer attached when its texture goes.
    gpu_->BindForDrawing(*gpu_->backScreen);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    // The cache forgets both ids before mask.reset() drops the textures.
    gpu_->state.TextureDeleted(gpu_->mask->texture.Id());
    gpu_->state.TextureDeleted(gpu_->mask->stencil.Id());
    gpu_->mask.reset();
}

bool Renderer::MaskBufferExists() const {
    return gpu_->mask.has_value();
}

void Renderer::EnableMaskBuffer(bool on) {
    // Without a mask this has no effect. The flag is read when triangles are added, so it only
    // changes later draws.
    if (gpu_->mask) {
        gpu_->mask->enabled = on;
    }
}

bool Renderer::MaskBufferEnabled() const {
    return gpu_->mask && gpu_->mask->enabled;
}

void Renderer::FillMaskBuffer(int value) {
    if (!gpu_->mask) {
        return;
    }
    // Draws already made keep the mask they were made with.
    Flush();
    // Any nonzero value sets every cell.
    std::fill(gpu_->mask->cells.begin(), gpu_->mask->cells.end(), Cell(value != 0));
    UploadMask(gpu_->state, *gpu_->mask);
}

int Renderer::CreateMaskImageFromFileImage(std::span<const uint8_t> file) {
    const auto decoded = DecodeImage(file);
    if (!decoded) {
        return NoHandle;
    }
    // The handle is taken only after decoding succeeds, so a bad file uses no handle.
    const int handle = NewHandle();
    if (handle == NoHandle) {
        return NoHandle;
    }
    MaskImage& image = gpu_->maskImages[handle];
    image.width = decoded->pixels.width;
    image.height = decoded->pixels.height;
    image.cells.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    const std::vector<uint8_t>& pixels = decoded->pixels.pixels;
    // Four bytes are read per pixel, and a trailing partial pixel is skipped. Cells here hold 0 or
    // 1, not the 0 or 255 of the mask buffer.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int mean = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
        image.cells.push_back(mean >= kLightLevel ? 1 : 0);
    }
    return handle;
}

bool Renderer::GetMaskImageSize(int maskImage, int& width, int& height) const {
    const auto found = gpu_->maskImages.find(maskImage);
    if (found == gpu_->maskImages.end()) {
        return false;
    }
    width = found->second.width;
    height = found->second.height;
    return true;
}

// Only modes 0 and 1 are accepted: mode 0 sets cells where the image is light, and mode 1 sets
// them where it is dark.
bool Renderer::DrawMaskImage(int x, int y, int maskImage, int mode) {
    const auto found = gpu_->maskImages.find(maskImage);
    if (!gpu_->mask || found == gpu_->maskImages.end() || (mode != 0 && mode != 1)) {
        return false;
    }
    Flush();
    const MaskImage& image = found->second;
    MaskBuffer& mask = *gpu_->mask;
    // In 64 bits, so that far-off positions cannot overflow.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // The image is clipped to the mask. For example, with x of -5, an image width of 20 and a mask
    // width of 10, columns run from 0 to 10, and column 0 reads image column 5.
    const int64_t right = std::min<int64_t>(int64_t{x} + image.width, mask.width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + image.height, mask.height);
    for (int64_t row = top; row < bottom; ++row) {
        for (int64_t column = left; column < right; ++column) {
            const bool light =
                image.cells[static_cast<size_t>((row - y) * image.width + (column - x))] != 0;
            mask.cells[static_cast<size_t>(row * mask.width + column)] =
                Cell(mode == 0 ? light : !light);
        }
    }
    // The whole mask is uploaded, not just the rectangle that changed.
    UploadMask(gpu_->state, mask);
    return true;
}

void Renderer::DeleteAllMaskImages() {
    // The mask buffer itself and its cells stay as they are.
    gpu_->maskImages.clear();
}

std::span<const uint8_t> Renderer::MaskCells() const {
    if (!gpu_->mask) {
        return {};
    }
    // The span views the cells' memory directly. It stays valid until the mask is deleted or
    // created again.
    return gpu_->mask->cells;
}

} // namespace platform
