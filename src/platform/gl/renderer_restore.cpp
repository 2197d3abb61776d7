// Making every GL object of the renderer again after its context was replaced: the handles, the
// views into textures and everything held in memory stay; only the GL names change.

#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"

#include <epoxy/gl.h>
#include <limits>
#include <set>

namespace platform {

namespace {

// Each texture once, however many handles show it.
std::set<TextureStore*> ImageStores(RendererGpu& gpu) {
    std::set<TextureStore*> stores;
    for (auto& [handle, entry] : gpu.images) {
        stores.insert(entry.store.get());
    }
    for (auto& [handle, movie] : gpu.movies) {
        stores.insert(movie.store.get());
    }
    return stores;
}

// The names of the old context mean nothing now, or worse, the names of new objects: every one is
// let go before the first new object is made. Deleting them is harmless in the context where they
// never were, as in a lost one.
void ReleaseGlObjects(RendererGpu& gpu, const std::set<TextureStore*>& stores) {
    for (TextureStore* store : stores) {
        store->framebuffer = GlFramebuffer();
        store->texture = GlTexture();
    }
    gpu.backScreen.reset();
    gpu.white.reset();
    gpu.spareTargets.clear();
    gpu.batch.reset();
    gpu.quad.reset();
    gpu.sprite.reset();
    gpu.filters.reset();
    gpu.nearest = GlSampler();
    gpu.linear = GlSampler();
    gpu.anisotropic = GlSampler();
    gpu.scratch = GlTexture();
    gpu.scratchFramebuffer = GlFramebuffer();
    gpu.scratchWidth = 0;
    gpu.scratchHeight = 0;
    if (gpu.mask) {
        gpu.mask->texture = GlTexture();
        gpu.mask->stencil = GlTexture();
    }
    // Deleting programs that the context never had leaves errors behind; they are not the
    // rebuild's. A lost context may answer errors for ever, hence the bound.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    gpu.state = GlStateCache();
}

} // namespace

bool Renderer::RecreateGpuObjects(std::string& error) {
    RendererGpu& gpu = *gpu_;
    // The frame held back and the draws collected name the old objects; the next frame is drawn
    // whole.
    gpu.frame.Abandon();
    if (gpu.batch) {
        gpu.batch->ForgetPending();
    }
    // The glyph atlas's pages would come back empty while it believes them full: it goes, as when
    // every image is deleted, and is made afresh when next used.
    attachment_.reset();

    const std::set<TextureStore*> stores = ImageStores(gpu);
    ReleaseGlObjects(gpu, stores);
    if (!BuildGpu(gpu, width_, height_, error)) {
        return false;
    }
    // Render targets start as new ones do; images made from files or pixels start transparent
    // until their owners load them again, but for those made from CPU images that still exist.
    for (TextureStore* store : stores) {
        const auto source = gpu.cpuImages.find(store->cpuSource);
        const bool sourceKept = source != gpu.cpuImages.end() &&
                                source->second.width == store->width &&
                                source->second.height == store->height;
        store->texture = GlTexture::Create();
        FillTexture(gpu.state, *store, sourceKept ? source->second.pixels.data() : nullptr);
    }
    // The mask's cells are held in memory and go back in with its first masked draw; the movies'
    // frames go back in at once.
    for (auto& [handle, movie] : gpu.movies) {
        movie.shownFrameMicroseconds = std::numeric_limits<int64_t>::min();
    }
    UpdateMovieImages();
    NoteTextureChange();
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(glError) + " while making the images again";
        return false;
    }
    return true;
}

} // namespace platform
