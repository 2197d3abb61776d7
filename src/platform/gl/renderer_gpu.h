#pragma once
// The renderer's GPU objects and draw state, shared by the files that implement Renderer.

#include "platform/gl/blend_mode.h"
#include "platform/gl/draw_geometry.h"
#include "platform/gl/filter_programs.h"
#include "platform/gl/frame_record.h"
#include "platform/gl/gl_objects.h"
#include "platform/gl/gl_state.h"
#include "platform/gl/quad_buffer.h"
#include "platform/gl/renderer.h"
#include "platform/gl/sprite_batch.h"
#include "platform/gl/sprite_program.h"
#include "platform/image/image_cells.h"
#include "platform/movie/movie_decoder.h"
#include "platform/movie/movie_playback.h"
#include "platform/movie/movie_sound.h"
#include "platform/os/timers.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

// One texture, with a framebuffer once something draws into it or filters it. Every texture keeps
// its top row in row 0.
struct TextureStore {
    TextureStore(GlStateCache& cache, int w, int h, bool alpha, bool target);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    GlStateCache& state;
    GlTexture texture;
    GlFramebuffer framebuffer;
    int width;
    int height;
    // Targets only: whether draws keep an alpha channel in it.
    bool hasAlpha;
    bool isRenderTarget;
    // The CPU image it was made from, whose pixels come back after a lost context while it exists.
    int cpuSource = NoHandle;
};

// The screen mask's cells and the texture the sprite shader reads them from. On the back screen,
// which is the mask's size, the cells are also its stencil (1 where set): the stencil test hides
// those pixels before any shading, which costs far less than reading the mask per pixel.
struct MaskBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;
    GlTexture texture;
    bool enabled = true;
    // The back screen's depth-stencil attachment; its stencil is brought up to date with the cells
    // before the first masked draw there after they changed.
    GlTexture stencil;
    bool stencilCurrent = false;
};

struct MaskImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;
};

// An image handle: a texture and the part of it that the handle shows.
struct ImageEntry {
    std::shared_ptr<TextureStore> store;
    PixelArea area;
};

// A movie behind an image handle: its decoder, where it stands in time, and the start time of the
// frame its texture shows.
struct MovieEntry {
    std::unique_ptr<MovieDecoder> decoder;
    MoviePlayback playback;
    std::shared_ptr<TextureStore> store;
    int64_t shownFrameMicroseconds = 0;
    int volume = 10000;
    MovieSound sound;
};

struct RendererGpu {
    GlStateCache state;
    // The plain variant is made with the screen, the others at the first draw that needs them;
    // all go with a lost context.
    std::optional<SpritePrograms> sprite;
    // Made at the first filter.
    std::optional<FilterPrograms> filters;
    std::optional<SpriteBatch> batch;
    std::optional<QuadBuffer> quad;
    GlSampler nearest;
    GlSampler linear;
    GlSampler anisotropic;
    std::shared_ptr<TextureStore> backScreen;
    std::shared_ptr<TextureStore> white;
    // Where filter passes put their intermediate result, in floating point.
    GlTexture scratch;
    GlFramebuffer scratchFramebuffer;
    int scratchWidth = 0;
    int scratchHeight = 0;
    uint64_t filterDrawCalls = 0;
    // Render targets whose handles were deleted, kept for the next target of their size: making
    // one costs the driver far more than clearing one (start-up makes and deletes several).
    std::vector<std::shared_ptr<TextureStore>> spareTargets;

    std::unordered_map<int, ImageEntry> images;
    std::unordered_map<int, RgbaImage> cpuImages;
    std::unordered_map<int, MovieEntry> movies;
    SystemClock systemClock;
    Clock* movieClock = &systemClock;
    AudioMixer* movieMixer = nullptr;
    std::optional<MaskBuffer> mask;
    std::unordered_map<int, MaskImage> maskImages;
    // Set only while a dissolve draw adds its triangles.
    std::optional<DissolveKey> dissolve;

    BlendMode blendMode = BlendMode::None;
    int blendParameter = 255;
    int brightness[3] = {255, 255, 255};
    // The brightness of an Add pass drawn on top of each draw, while one is set.
    std::optional<std::array<int, 3>> addedBrightness;
    DrawFilter filter = DrawFilter::Nearest;
    // The back screen's drawing since the clear that started the frame, until the present.
    FrameRecord frame;
    // The triangles of a frame op that touch the area being drawn; kept to reuse its memory.
    std::vector<SpriteVertex> areaVertices;

    const ImageEntry* FindImage(int handle) const;
    // The sampler that draws with the filter.
    uint32_t SamplerOf(DrawFilter drawFilter) const;
    // The store of the current draw target.
    TextureStore& Target(int drawTarget);
    // Makes the store's framebuffer when it has none yet.
    uint32_t FramebufferOf(TextureStore& store);
    void BindForDrawing(TextureStore& store);
    // The collected draws go out, except those into the back screen while its frame is recorded,
    // which join the record; a draw into another target sends the record first.
    void SendPendingDraws();
    // The recorded drawing of the frame goes out now, and the frame is no longer recorded.
    void SendRecordedDraws();
    // The recorded drawing goes out, inside the area when one is given; the record stays.
    void SendFrameOps(const FrameArea* area = nullptr);
    // Copies the mask's cells into the back screen's stencil when they changed since.
    void UpdateMaskStencil();
    // The mask's texture from its cells, and the back screen's stencil attachment.
    void MakeMaskTextures();
    // Makes them when the mask has none yet: a mask is made at every reset pass and most games
    // never draw through it, while its textures cost a frame's worth of clearing.
    void EnsureMaskTextures();
    // Adds the triangles of a textured draw with the current blend mode and brightness, and with
    // the added pass when one is set.
    void AddTriangles(TextureStore& target, const TextureStore& texture, bool textureAlphaUsed,
                      std::span<SpriteVertex> vertices);
    // The same in the given blend row and brightness.
    void AddTrianglesInRow(TextureStore& target, const TextureStore& texture, bool textureAlphaUsed,
                           int rowNumber, std::span<const int, 3> rowBrightness,
                           std::span<SpriteVertex> vertices);
};

// Every change of any texture's pixels, or of which textures exist, counted over the process: a
// recorded frame repeats the one before only when the count has not moved since.
void NoteTextureChange();
uint64_t TextureChangeCount();

// A texture of the size, filled with the pixels when given (rows from the top) and cleared
// otherwise; null when GL cannot make it that large.
std::shared_ptr<TextureStore> MakeTextureStore(GlStateCache& state, int width, int height,
                                               const uint8_t* pixels, bool hasAlpha,
                                               bool isRenderTarget);
// The store's texture (made already, and bound to no framebuffer yet) gets its size and the pixels,
// or is cleared without them.
void FillTexture(GlStateCache& state, TextureStore& store, const uint8_t* pixels);
// The back screen, the white texture, the sprite program, batch and quad, and the samplers: what a
// renderer needs before its first draw. False with the reason in error when GL cannot give them.
bool BuildGpu(RendererGpu& gpu, int width, int height, std::string& error);

} // namespace platform
