#include "platform/gl/renderer.h"

#include "platform/gl/blend_rows.h"
#include "platform/gl/draw_counts.h"
#include "platform/gl/renderer_gpu.h"
#include "platform/image/image_decoder.h"
#include "platform/os/heap_trim.h"
#include "platform/os/log.h"

#include <algorithm>
#include <climits>
#include <epoxy/gl.h>

namespace platform {

TextureStore::TextureStore(GlStateCache& cache, int w, int h, bool alpha, bool target)
    : state(cache), texture(GlTexture::Create()), width(w), height(h), hasAlpha(alpha),
      isRenderTarget(target) {
    NoteTextureChange();
}

TextureStore::~TextureStore() {
    NoteTextureChange();
    state.TextureDeleted(texture.Id());
    if (framebuffer) {
        state.FramebufferDeleted(framebuffer.Id());
    }
}

namespace {

uint64_t& TextureChanges() {
    static uint64_t changes = 0;
    return changes;
}

int MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

void UploadRows(GlStateCache& state, const TextureStore& store, int x, int y, int width, int height,
                const uint8_t* pixels) {
    state.BindTexture2D(store.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    NoteTextureChange();
}

void EnsureFramebuffer(GlStateCache& state, TextureStore& store) {
    if (store.framebuffer) {
        return;
    }
    store.framebuffer = GlFramebuffer::Create();
    state.BindFramebuffer(store.framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, store.texture.Id(),
                           0);
}

// The whole store, or the area of it.
void ClearStore(GlStateCache& state, TextureStore& store, Color colour,
                const FrameArea* area = nullptr) {
    EnsureFramebuffer(state, store);
    state.BindFramebuffer(store.framebuffer.Id());
    state.SetAlphaWrite(true);
    glClearColor(static_cast<float>(colour.r) / 255.0f, static_cast<float>(colour.g) / 255.0f,
                 static_cast<float>(colour.b) / 255.0f, store.hasAlpha ? 0.0f : 1.0f);
    const uint64_t whole = static_cast<uint64_t>(store.width) * static_cast<uint64_t>(store.height);
    if (area == nullptr) {
        glClear(GL_COLOR_BUFFER_BIT);
        CountFill(whole, whole);
        return;
    }
    // Targets keep their top row in row 0, so the area's rows are GL's rows as they stand.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area->left, area->top, area->right - area->left, area->bottom - area->top);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    CountFill(static_cast<uint64_t>(area->right - area->left) *
                  static_cast<uint64_t>(area->bottom - area->top),
              whole);
}

// The alpha file's red channel as the image's alpha.
bool TakeAlphaFrom(std::span<const uint8_t> alphaFile, DecodedImage& image) {
    const auto alpha = DecodeImage(alphaFile);
    if (!alpha || alpha->pixels.width != image.pixels.width ||
        alpha->pixels.height != image.pixels.height) {
        return false;
    }
    for (size_t i = 3; i < image.pixels.pixels.size(); i += 4) {
        image.pixels.pixels[i] = alpha->pixels.pixels[i - 3];
    }
    image.hasAlpha = true;
    return true;
}

void MirrorRows(RgbaImage& image) {
    const auto width = static_cast<size_t>(image.width);
    for (size_t row = 0; row < static_cast<size_t>(image.height); ++row) {
        auto* pixels = reinterpret_cast<uint32_t*>(image.pixels.data()) + row * width;
        std::reverse(pixels, pixels + width);
    }
}

std::optional<DecodedImage> DecodeForImage(std::span<const uint8_t> file,
                                           std::span<const uint8_t> alphaFile, bool reverse) {
    auto decoded = DecodeImage(file);
    if (!decoded || (!alphaFile.empty() && !TakeAlphaFrom(alphaFile, *decoded))) {
        return std::nullopt;
    }
    if (reverse) {
        MirrorRows(decoded->pixels);
    }
    return decoded;
}

// The most the driver allows, up to the usual 16; without the extension the sampler stays linear.
void AllowAnisotropy(GLuint sampler) {
    if (epoxy_gl_version() < 46 && !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        return;
    }
    GLfloat most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, std::clamp(most, 1.0f, 16.0f));
}

bool Fail(const std::string& what, std::string& error) {
    error = what;
    LogWrite("Renderer: " + error + "\n");
    return false;
}

} // namespace

bool BuildGpu(RendererGpu& gpu, int width, int height, std::string& error) {
    gpu.backScreen = MakeTextureStore(gpu.state, width, height, nullptr, false, true);
    if (!gpu.backScreen) {
        return Fail("a screen of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is not possible",
                    error);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return Fail("the screen's framebuffer is not complete", error);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    gpu.white = MakeTextureStore(gpu.state, 1, 1, white, false, false);
    std::string reason;
    gpu.sprite = SpritePrograms::Build(reason);
    if (!gpu.sprite) {
        return Fail(reason, error);
    }
    gpu.batch.emplace(gpu.state, *gpu.sprite);
    gpu.quad.emplace(gpu.state);
    gpu.nearest = GlSampler::Create();
    gpu.linear = GlSampler::Create();
    gpu.anisotropic = GlSampler::Create();
    for (const auto& [sampler, filter] :
         {std::pair{gpu.nearest.Id(), GL_NEAREST}, std::pair{gpu.linear.Id(), GL_LINEAR},
          std::pair{gpu.anisotropic.Id(), GL_LINEAR}}) {
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    AllowAnisotropy(gpu.anisotropic.Id());
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        return Fail("OpenGL error " + std::to_string(glError) + " while creating the screen",
                    error);
    }
    return true;
}

void NoteTextureChange() {
    ++TextureChanges();
}

uint64_t TextureChangeCount() {
    return TextureChanges();
}

std::shared_ptr<TextureStore> MakeTextureStore(GlStateCache& state, int width, int height,
                                               const uint8_t* pixels, bool hasAlpha,
                                               bool isRenderTarget) {
    if (width <= 0 || height <= 0 || width > MaxTextureSize() || height > MaxTextureSize()) {
        return nullptr;
    }
    auto store = std::make_shared<TextureStore>(state, width, height, hasAlpha, isRenderTarget);
    FillTexture(state, *store, pixels);
    return store;
}

void FillTexture(GlStateCache& state, TextureStore& store, const uint8_t* pixels) {
    state.BindTexture2D(store.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, store.width, store.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (pixels == nullptr) {
        ClearStore(state, store, {});
    }
}

namespace {

void KeepSpareTarget(RendererGpu& gpu, std::shared_ptr<TextureStore> store) {
    // A texture that another handle still shows (a sub-image, or the same store met twice) stays
    // where it is.
    constexpr size_t kSpareTargets = 4;
    if (store == nullptr || !store->isRenderTarget || store.use_count() != 1) {
        return;
    }
    NoteTextureChange();
    if (gpu.spareTargets.size() == kSpareTargets) {
        gpu.spareTargets.erase(gpu.spareTargets.begin());
    }
    gpu.spareTargets.push_back(std::move(store));
}

std::shared_ptr<TextureStore> TakeSpareTarget(RendererGpu& gpu, int width, int height,
                                              bool hasAlpha) {
    for (auto spare = gpu.spareTargets.begin(); spare != gpu.spareTargets.end(); ++spare) {
        TextureStore& store = **spare;
        if (store.width == width && store.height == height && store.hasAlpha == hasAlpha) {
            std::shared_ptr<TextureStore> taken = std::move(*spare);
            gpu.spareTargets.erase(spare);
            // As a new target starts.
            NoteTextureChange();
            ClearStore(gpu.state, *taken, {});
            return taken;
        }
    }
    return nullptr;
}

} // namespace

const ImageEntry* RendererGpu::FindImage(int handle) const {
    const auto found = images.find(handle);
    return found == images.end() ? nullptr : &found->second;
}

TextureStore& RendererGpu::Target(int drawTarget) {
    const ImageEntry* entry = FindImage(drawTarget);
    return entry != nullptr ? *entry->store : *backScreen;
}

uint32_t RendererGpu::FramebufferOf(TextureStore& store) {
    EnsureFramebuffer(state, store);
    return store.framebuffer.Id();
}

void RendererGpu::BindForDrawing(TextureStore& store) {
    state.BindFramebuffer(FramebufferOf(store));
}

void RendererGpu::SendPendingDraws() {
    const uint32_t backFramebuffer = FramebufferOf(*backScreen);
    for (const BatchRun& run : batch->Pending()) {
        if (frame.Recording() && run.key.framebuffer == backFramebuffer) {
            frame.AddRun(run);
            continue;
        }
        SendRecordedDraws();
        batch->Send(run.key, run.vertices);
        if (run.key.framebuffer != backFramebuffer) {
            NoteTextureChange();
        }
    }
    batch->ForgetPending();
}

void RendererGpu::SendFrameOps(const FrameArea* area) {
    for (const FrameOp& op : frame.Ops()) {
        if (op.clear) {
            ClearStore(state, *backScreen, *op.clear, area);
        } else if (area == nullptr) {
            batch->Send(op.key, op.vertices, nullptr);
        } else {
            // The driver would set up every triangle of the run only to cut it to the area; runs
            // that miss it are not sent at all.
            KeepTrianglesTouching(op.vertices, *area, backScreen->width, backScreen->height,
                                  areaVertices);
            if (!areaVertices.empty()) {
                batch->Send(op.key, areaVertices, area);
            }
        }
    }
}

void RendererGpu::SendRecordedDraws() {
    if (frame.Recording()) {
        SendFrameOps();
        frame.Abandon();
    }
}

std::unique_ptr<Renderer> Renderer::Create(int width, int height, std::string& error) {
    auto gpu = std::make_unique<RendererGpu>();
    if (!BuildGpu(*gpu, width, height, error)) {
        return nullptr;
    }
    KeepFreedHeapForReuse();
    return std::unique_ptr<Renderer>(new Renderer(width, height, std::move(gpu)));
}

Renderer::Renderer(int width, int height, std::unique_ptr<RendererGpu> gpu)
    : width_(width), height_(height), gpu_(std::move(gpu)) {}

Renderer::~Renderer() = default;

int Renderer::NewHandle() {
    // Handles are never reused; after the last int there are none left.
    if (nextHandle_ == INT_MAX) {
        return NoHandle;
    }
    return nextHandle_++;
}

int Renderer::CreateImageFromFileImage(std::span<const uint8_t> file,
                                       std::span<const uint8_t> alphaFile, bool reverse) {
    const auto decoded = DecodeForImage(file, alphaFile, reverse);
    if (!decoded) {
        return NoHandle;
    }
    return CreateImageFromPixels(decoded->pixels);
}

bool Renderer::RecreateImageFromFileImage(std::span<const uint8_t> file, int image,
                                          std::span<const uint8_t> alphaFile, bool reverse) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    const auto decoded = DecodeForImage(file, alphaFile, reverse);
    if (!decoded || decoded->pixels.width != entry->area.width ||
        decoded->pixels.height != entry->area.height) {
        return false;
    }
    Flush();
    UploadRows(gpu_->state, *entry->store, entry->area.x, entry->area.y, entry->area.width,
               entry->area.height, decoded->pixels.pixels.data());
    return true;
}

int Renderer::CreateImageFromPixels(const RgbaImage& pixels) {
    if (!ImageSizeAllowed(pixels.width, pixels.height) ||
        pixels.pixels.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        return NoHandle;
    }
    auto store = MakeTextureStore(gpu_->state, pixels.width, pixels.height, pixels.pixels.data(),
                                  true, false);
    const int handle = store ? NewHandle() : NoHandle;
    if (handle != NoHandle) {
        gpu_->images[handle] = {std::move(store), {0, 0, pixels.width, pixels.height}};
    }
    return handle;
}

int Renderer::CreateBlankImage(int width, int height) {
    if (!ImageSizeAllowed(width, height)) {
        return NoHandle;
    }
    auto store = MakeTextureStore(gpu_->state, width, height, nullptr, true, false);
    const int handle = store ? NewHandle() : NoHandle;
    if (handle != NoHandle) {
        gpu_->images[handle] = {std::move(store), {0, 0, width, height}};
    }
    return handle;
}

bool Renderer::GrowImage(int image, int width, int height) {
    const auto found = gpu_->images.find(image);
    if (found == gpu_->images.end()) {
        return false;
    }
    ImageEntry& entry = found->second;
    TextureStore& store = *entry.store;
    if (store.isRenderTarget || entry.area.x != 0 || entry.area.y != 0 ||
        entry.area.width != store.width || entry.area.height != store.height ||
        width < store.width || height < store.height || !ImageSizeAllowed(width, height)) {
        return false;
    }
    if (width == store.width && height == store.height) {
        return true;
    }
    // Queued draws hold texture coordinates of the old size.
    Flush();
    auto grown = MakeTextureStore(gpu_->state, width, height, nullptr, store.hasAlpha, false);
    if (grown == nullptr) {
        return false;
    }
    gpu_->BindForDrawing(store);
    gpu_->state.BindTexture2D(grown->texture.Id());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, store.width, store.height);
    // The larger texture takes the old one's place in the store that every handle of it shares;
    // the old one goes with `grown`.
    std::swap(store.texture, grown->texture);
    std::swap(store.framebuffer, grown->framebuffer);
    std::swap(store.width, grown->width);
    std::swap(store.height, grown->height);
    entry.area.width = width;
    entry.area.height = height;
    NoteTextureChange();
    return true;
}

bool Renderer::WriteImagePixels(int image, int x, int y, const RgbaImage& pixels) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr || x < 0 || y < 0 || pixels.width <= 0 || pixels.height <= 0 ||
        x > entry->area.width - pixels.width || y > entry->area.height - pixels.height ||
        pixels.pixels.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        return false;
    }
    Flush();
    UploadRows(gpu_->state, *entry->store, entry->area.x + x, entry->area.y + y, pixels.width,
               pixels.height, pixels.pixels.data());
    return true;
}

void Renderer::SetAttachment(std::unique_ptr<RendererAttachment> attachment) {
    attachment_ = std::move(attachment);
}

int Renderer::CreateSubImage(int x, int y, int width, int height, int source) {
    const ImageEntry* entry = gpu_->FindImage(source);
    if (entry == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x > entry->area.width - width || y > entry->area.height - height) {
        return NoHandle;
    }
    const int handle = NewHandle();
    if (handle != NoHandle) {
        ImageEntry view{entry->store, {entry->area.x + x, entry->area.y + y, width, height}};
        gpu_->images[handle] = std::move(view);
    }
    return handle;
}

bool Renderer::GetImageSize(int image, int& width, int& height) const {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    width = entry->area.width;
    height = entry->area.height;
    return true;
}

int Renderer::CreateRenderTargetImage(int width, int height, bool withAlpha) {
    if (!ImageSizeAllowed(width, height)) {
        return NoHandle;
    }
    auto store = TakeSpareTarget(*gpu_, width, height, withAlpha);
    if (store == nullptr) {
        store = MakeTextureStore(gpu_->state, width, height, nullptr, withAlpha, true);
    }
    const int handle = store ? NewHandle() : NoHandle;
    if (handle != NoHandle) {
        gpu_->images[handle] = {std::move(store), {0, 0, width, height}};
    }
    return handle;
}

bool Renderer::DeleteHandle(int handle) {
    Flush();
    if (gpu_->cpuImages.erase(handle) != 0 || gpu_->maskImages.erase(handle) != 0) {
        return true;
    }
    gpu_->movies.erase(handle);
    const auto found = gpu_->images.find(handle);
    if (found == gpu_->images.end()) {
        return false;
    }
    std::shared_ptr<TextureStore> store = std::move(found->second.store);
    gpu_->images.erase(found);
    KeepSpareTarget(*gpu_, std::move(store));
    if (drawTarget_ == handle) {
        drawTarget_ = BackScreen;
    }
    return true;
}

void Renderer::DeleteAllImages() {
    Flush();
    // The attachment's images (the glyph atlas's pages) go with the rest: it is dropped too, and
    // made afresh when next used, rather than drawing glyphs from handles that no longer exist.
    attachment_.reset();
    std::vector<std::shared_ptr<TextureStore>> targets;
    for (auto& [handle, entry] : gpu_->images) {
        if (entry.store->isRenderTarget) {
            targets.push_back(std::move(entry.store));
        }
    }
    gpu_->images.clear();
    for (std::shared_ptr<TextureStore>& store : targets) {
        KeepSpareTarget(*gpu_, std::move(store));
    }
    gpu_->maskImages.clear();
    drawTarget_ = BackScreen;
}

void Renderer::DeleteAllCpuImages() {
    gpu_->cpuImages.clear();
}

int Renderer::CountImageHandles() const {
    return static_cast<int>(gpu_->images.size());
}

int Renderer::CreateCpuImage(int width, int height) {
    if (!ImageSizeAllowed(width, height)) {
        return NoHandle;
    }
    const int handle = NewHandle();
    if (handle != NoHandle) {
        RgbaImage& image = gpu_->cpuImages[handle];
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    }
    return handle;
}

bool Renderer::CopyDrawTargetToCpuImage(int x, int y, int width, int height, int cpuImage) {
    const auto found = gpu_->cpuImages.find(cpuImage);
    if (found == gpu_->cpuImages.end()) {
        return false;
    }
    RgbaImage& image = found->second;
    const TextureStore& drawn = gpu_->Target(drawTarget_);
    if (x == 0 && y == 0 && width >= image.width && height >= image.height &&
        drawn.width == image.width && drawn.height == image.height) {
        // The whole target into an image of its size (a screen capture): read straight into it.
        ReadDrawTargetInto(image);
        return true;
    }
    const RgbaImage target = ReadDrawTarget();
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min({x + width, target.width, x + image.width});
    const int bottom = std::min({y + height, target.height, y + image.height});
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            const size_t from = (static_cast<size_t>(row) * target.width + column) * 4;
            const size_t to = (static_cast<size_t>(row - y) * image.width + (column - x)) * 4;
            std::copy_n(target.pixels.begin() + static_cast<ptrdiff_t>(from), 4,
                        image.pixels.begin() + static_cast<ptrdiff_t>(to));
        }
    }
    return true;
}

int Renderer::CreateImageFromCpuImage(int cpuImage) {
    const RgbaImage* pixels = CpuImagePixels(cpuImage);
    const int image = pixels == nullptr ? NoHandle : CreateImageFromPixels(*pixels);
    if (image != NoHandle) {
        gpu_->images[image].store->cpuSource = cpuImage;
    }
    return image;
}

const RgbaImage* Renderer::CpuImagePixels(int cpuImage) const {
    const auto found = gpu_->cpuImages.find(cpuImage);
    return found == gpu_->cpuImages.end() ? nullptr : &found->second;
}

bool Renderer::SetDrawTarget(int target) {
    if (target != BackScreen) {
        const ImageEntry* entry = gpu_->FindImage(target);
        if (entry == nullptr || !entry->store->isRenderTarget || entry->area.x != 0 ||
            entry->area.y != 0 || entry->area.width != entry->store->width ||
            entry->area.height != entry->store->height) {
            return false;
        }
    }
    drawTarget_ = target;
    return true;
}

void Renderer::SetBlendMode(BlendMode mode, int parameter) {
    gpu_->blendMode = mode;
    gpu_->blendParameter = std::clamp(parameter, 0, 255);
}

void Renderer::GetDrawBrightness(int& red, int& green, int& blue) const {
    red = gpu_->brightness[0];
    green = gpu_->brightness[1];
    blue = gpu_->brightness[2];
}

void Renderer::SetDrawBrightness(int red, int green, int blue) {
    gpu_->brightness[0] = std::clamp(red, 0, 255);
    gpu_->brightness[1] = std::clamp(green, 0, 255);
    gpu_->brightness[2] = std::clamp(blue, 0, 255);
}

void Renderer::SetAddedPass(int red, int green, int blue) {
    gpu_->addedBrightness = {std::clamp(red, 0, 255), std::clamp(green, 0, 255),
                             std::clamp(blue, 0, 255)};
}

void Renderer::ClearAddedPass() {
    gpu_->addedBrightness.reset();
}

void Renderer::SetDrawFilter(DrawFilter filter) {
    gpu_->filter = filter;
}

DrawFilter Renderer::GetDrawFilter() const {
    return gpu_->filter;
}

void Renderer::ClearDrawTarget(Color colour) {
    TextureStore& target = gpu_->Target(drawTarget_);
    if (&target == gpu_->backScreen.get()) {
        // Held back with the frame's draws that follow, until the present.
        gpu_->SendPendingDraws();
        gpu_->frame.StartWithClear(colour);
        return;
    }
    Flush();
    ClearStore(gpu_->state, target, colour);
    NoteTextureChange();
}

RgbaImage Renderer::ReadDrawTarget() {
    const TextureStore& target = gpu_->Target(drawTarget_);
    RgbaImage image;
    image.width = target.width;
    image.height = target.height;
    image.pixels.resize(static_cast<size_t>(target.width) * target.height * 4);
    ReadDrawTargetInto(image);
    return image;
}

void Renderer::ReadDrawTargetInto(RgbaImage& image) {
    Flush();
    TextureStore& target = gpu_->Target(drawTarget_);
    gpu_->BindForDrawing(target);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Targets keep their top row in row 0, so GL's bottom-up order is already top-down here.
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
}

void Renderer::Flush() {
    // Whoever asks for the draws to go out now may read the pixels or change textures next.
    gpu_->SendRecordedDraws();
    gpu_->batch->Flush();
    NoteTextureChange();
}

bool Renderer::SendFrame() {
    RendererGpu& gpu = *gpu_;
    gpu.SendPendingDraws();
    if (!gpu.frame.Recording()) {
        return true;
    }
    const uint64_t changes = TextureChangeCount();
    const auto areas =
        gpu.frame.ChangedAreas(changes, gpu.backScreen->width, gpu.backScreen->height);
    if (!areas) {
        gpu.SendFrameOps();
    } else {
        // Outside the areas the frame draws what the back screen holds already.
        for (const FrameArea& area : *areas) {
            gpu.SendFrameOps(&area);
        }
    }
    gpu.frame.EndFrame(changes);
    return !areas || !areas->empty();
}

void Renderer::Finish() {
    Flush();
    glFinish();
}

bool Renderer::DrawTrianglesInOneCall(int image, std::span<const SpriteVertex> vertices) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    Flush();
    TextureStore& target = gpu_->Target(drawTarget_);
    const int row = ChooseBlendRow(gpu_->blendMode, target.hasAlpha, true);
    gpu_->batch->Add({gpu_->FramebufferOf(target), target.width, target.height, target.hasAlpha,
                      entry->store->texture.Id(), gpu_->nearest.Id(), row, 0, std::nullopt, false},
                     vertices);
    Flush();
    return true;
}

uint64_t Renderer::DrawCallCount() const {
    return gpu_->batch->DrawCalls() + gpu_->filterDrawCalls;
}

GlStateCache& Renderer::StateCache() {
    return gpu_->state;
}

uint32_t Renderer::BackScreenTexture() const {
    return gpu_->backScreen->texture.Id();
}

} // namespace platform
