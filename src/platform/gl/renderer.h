#pragma once
// The drawing operations of the game: images as handles, draw targets, the draw forms, shapes,
// blend modes, brightness, filters and read-back. One renderer per GL context, made by the game
// screen; drawing code receives it as a parameter.
//
// Handles are ints that are never reused: a handle that was deleted, or never existed, draws
// nothing, and deleting it again does nothing. Image handles, render targets and CPU images share
// one numbering. Positions are in pixels of the current draw target, y down.
//
// Draws are collected and sent to GL in batches; everything that reads or changes pixels outside a
// draw (clearing, filters, read-back, presenting) sends what is pending first.

#include "platform/gl/blend_mode.h"
#include "platform/gl/color.h"
#include "platform/image/image_filter.h"
#include "platform/image/rgba_image.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// The draw target that is the game screen itself.
constexpr int BackScreen = -2;
// What an operation that makes a handle returns when it fails.
constexpr int NoHandle = -1;

// How images are sampled when drawn scaled or turned, numbered as the drawing steps name them.
// Anisotropic samples as Linear where the driver has no anisotropic filtering; images have no
// smaller levels, so it differs from Linear only where a draw shrinks an image unevenly.
enum class DrawFilter {
    Nearest = 0,
    Linear = 1,
    Anisotropic = 2,
};

struct RendererGpu;
struct SpriteVertex;
class GlStateCache;
class AudioMixer;
class Clock;

// Something that another part of the platform keeps for one renderer (the glyph atlas of the
// fonts). It is destroyed with the renderer, before the renderer's images, and must not draw then;
// deleting all images destroys it as well.
class RendererAttachment {
public:
    virtual ~RendererAttachment() = default;
};

class Renderer {
public:
    // Needs a current GL context; null with the reason in error when the GPU cannot provide the
    // back screen of width × height or the programs.
    static std::unique_ptr<Renderer> Create(int width, int height, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Images. An alpha file, when given, is an image of the same size whose red channel becomes
    // the alpha; reverse mirrors the image left to right. Undecodable or oversized files give
    // NoHandle.
    int CreateImageFromFileImage(std::span<const uint8_t> file,
                                 std::span<const uint8_t> alphaFile = {}, bool reverse = false);
    // New pixels under an existing image handle; its sub-images show them too. False when the file
    // does not decode or has another size.
    bool RecreateImageFromFileImage(std::span<const uint8_t> file, int image,
                                    std::span<const uint8_t> alphaFile = {}, bool reverse = false);
    // An image of the given pixels (rows from the top).
    int CreateImageFromPixels(const RgbaImage& pixels);
    // An image of the size whose every pixel is transparent black, cleared by the GPU rather than
    // uploaded, to be filled with WriteImagePixels.
    int CreateBlankImage(int width, int height);
    // Makes a whole image (no sub-image, no render target) larger, at least as large as it is:
    // its pixels stay where they are, the new part is transparent black, and every sub-image of it
    // keeps showing its part. False, with the image unchanged, when that cannot be.
    bool GrowImage(int image, int width, int height);
    // Puts the pixels into the image with their top-left corner at (x, y) of the image; images that
    // share its texture show them too. False when the handle is not an image or the pixels do not
    // fit inside it.
    bool WriteImagePixels(int image, int x, int y, const RgbaImage& pixels);
    // A view of a part of an image; it stays valid after the source is deleted. The area must lie
    // inside the source.
    int CreateSubImage(int x, int y, int width, int height, int source);
    bool GetImageSize(int image, int& width, int& height) const;
    // An image that can be drawn into; it starts transparent black with alpha, opaque black
    // without.
    int CreateRenderTargetImage(int width, int height, bool withAlpha);
    // Any handle: image, sub-image, render target or CPU image. False for a handle that is not
    // there. A deleted draw target leaves the back screen as target.
    bool DeleteHandle(int handle);
    // Every image, sub-image, render target and mask image; the back screen becomes the target.
    void DeleteAllImages();
    void DeleteAllCpuImages();
    // The images (sub-images and render targets included) that exist now.
    int CountImageHandles() const;

    // CPU images: pixels in memory, as screen captures keep them.
    int CreateCpuImage(int width, int height);
    // The area of the current draw target into the CPU image's top-left corner, cut to both sizes.
    bool CopyDrawTargetToCpuImage(int x, int y, int width, int height, int cpuImage);
    int CreateImageFromCpuImage(int cpuImage);
    // Null for a handle that is not a CPU image.
    const RgbaImage* CpuImagePixels(int cpuImage) const;

    // BackScreen or a render-target image; false, and the target unchanged, for anything else.
    bool SetDrawTarget(int target);
    int GetDrawTarget() const { return drawTarget_; }
    // The parameter (0..255, clamped) is the opacity of the modes that use one. Starts None, 255.
    void SetBlendMode(BlendMode mode, int parameter);
    // Multiplies the colour of the following draws; each 0..255, clamped. Starts at 255.
    void SetDrawBrightness(int red, int green, int blue);
    void GetDrawBrightness(int& red, int& green, int& blue) const;
    // Each following draw is followed by the same draw in Add mode at this brightness (each 0..255,
    // clamped), with the same opacity, until ClearAddedPass. Where the blend mode allows it (Alpha
    // or Add on a target without alpha) both go out as one draw. Starts without.
    void SetAddedPass(int red, int green, int blue);
    void ClearAddedPass();
    // Starts Nearest.
    void SetDrawFilter(DrawFilter filter);
    DrawFilter GetDrawFilter() const;
    // The whole current target, regardless of blend mode and brightness; a target with alpha
    // becomes transparent.
    void ClearDrawTarget(Color colour = {});

    // Draw forms. Transparent draws use the image's alpha; others draw it opaque. False when the
    // handle is not an image.
    bool DrawImage(int x, int y, int image, bool transparent);
    bool DrawImagePart(int x, int y, int sourceX, int sourceY, int width, int height, int image,
                       bool transparent, bool mirror = false);
    // Onto the box from (x1, y1) to (x2, y2); x2 < x1 or y2 < y1 mirrors.
    bool DrawImageStretched(int x1, int y1, int x2, int y2, int image, bool transparent);
    bool DrawImageStretchedF(float x1, float y1, float x2, float y2, int image, bool transparent);
    // The image's centre at (x, y), scaled by rate and turned by angle (radians, clockwise).
    bool DrawImageRotatedF(float x, float y, double rate, double angle, int image, bool transparent,
                           bool reverseX = false, bool reverseY = false);
    // The image's point (anchorX, anchorY) at (x, y), scaled by rateX and rateY about it and turned
    // about it by angle.
    bool DrawImageRotatedXY(float x, float y, float anchorX, float anchorY, double rateX,
                            double rateY, double angle, int image, bool transparent,
                            bool reverseX = false, bool reverseY = false);
    bool DrawImageRotatedFastXY(float x, float y, float anchorX, float anchorY, double rateX,
                                double rateY, double angle, int image, bool transparent,
                                bool reverseX = false, bool reverseY = false);
    // The image's top-left, top-right, bottom-right and bottom-left corners onto the four points,
    // as two triangles: (1, 2, 4) and (2, 3, 4).
    bool DrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, int image, bool transparent);
    // The box from (x1, y1) to (x2, y2) filled with copies of the image scaled by rate, one copy's
    // top-left corner at (x1 + offsetX × rate, y1 + offsetY × rate); the filled box is turned by
    // angle about its centre.
    bool DrawImageTiled(int x1, int y1, int x2, int y2, int offsetX, int offsetY, double rate,
                        double angle, int image, bool transparent);

    // Shapes, in the colour times brightness. A box covers (x1, y1) up to, not including,
    // (x2, y2); corners the other way round are swapped; an outline is one pixel wide.
    void DrawShapeBox(int x1, int y1, int x2, int y2, Color colour, bool filled);
    // From pixel (x1, y1) towards pixel (x2, y2), the end pixel not included.
    void DrawShapeLine(int x1, int y1, int x2, int y2, Color colour, int thickness = 1);
    // The pixels whose distance from the centre pixel, in radii, is at most 1; an outline is
    // thickness pixels wide inside that edge.
    void DrawShapeEllipse(int centreX, int centreY, int radiusX, int radiusY, Color colour,
                          bool filled, int thickness = 1);
    void DrawShapeTriangle(int x1, int y1, int x2, int y2, int x3, int y3, Color colour,
                           bool filled);

    // The screen mask: one cell per pixel of the screen, set (1) or clear (0). While masking is
    // on, draws leave the pixels under set cells as they are, in whichever target they draw;
    // clearing, filters and copies ignore it. Creating the buffer clears every cell and turns
    // masking on; without a buffer the other mask operations do nothing.
    void CreateMaskBuffer();
    void DeleteMaskBuffer();
    bool MaskBufferExists() const;
    void EnableMaskBuffer(bool on);
    bool MaskBufferEnabled() const;
    // Every cell becomes set (value non-zero) or clear.
    void FillMaskBuffer(int value);
    // Mask images: a cell per pixel of the file, set where the pixel is light (the mean of its
    // red, green and blue 128 or more). NoHandle when the file does not decode.
    int CreateMaskImageFromFileImage(std::span<const uint8_t> file);
    bool GetMaskImageSize(int maskImage, int& width, int& height) const;
    // Copies the image's cells into the buffer with its top-left corner at (x, y), cut to the
    // buffer: mode 0 as they are, mode 1 inverted (light cells clear). Other modes draw nothing.
    bool DrawMaskImage(int x, int y, int maskImage, int mode);
    // Deletes every mask image; their handles stay unused.
    void DeleteAllMaskImages();
    // The cells, top row first (255 set, 0 clear); empty without a buffer. For tests.
    std::span<const uint8_t> MaskCells() const;

    // A dissolve: the image drawn at (x, y) as DrawImage does, each pixel weakened by the grey
    // level g (red, 0..255) of the blend image stretched over it: its opacity is clamp((g − e) ÷
    // range, 0, 1) with the edge e = border × (255 + range) ÷ 255 − range, so that border 0 shows
    // the whole image and border 255 none of it. A range below 1 counts as 1.
    bool DrawImageWithTransition(int x, int y, int image, int blendImage, int border, int range,
                                 bool transparent);
    // The area of the current draw target into the image's top-left corner, cut to both sizes:
    // a GPU copy, for an image made by CreateRenderTargetImage. False for another handle.
    bool CopyDrawTargetToImage(int x, int y, int width, int height, int image);

    // Movies. A movie is an image handle whose pixels are the movie's frame at its play position,
    // brought up to date by UpdateMovieImages; sub-images of it show the frames too. It opens
    // paused at 0 with its first frame in place. Its sound is not played. NoHandle when the bytes
    // hold no video that decodes.
    int CreateMovieImageFromFileImage(std::span<const uint8_t> file);
    // Each of these answers -1 for a handle that is no movie, and 0 otherwise.
    int PlayMovie(int image);
    int PauseMovie(int image);
    int SeekMovie(int image, int64_t milliseconds);
    // Speed 1 is the movie's own pace.
    int SetMovieSpeed(int image, double speed);
    // 0..10000; kept for the movie's sound.
    int SetMovieVolume(int volume, int image);
    // Milliseconds from the start; -1 for no movie.
    int64_t GetMoviePosition(int image);
    // 1 playing, 0 paused or at its end, -1 no movie.
    int GetMoviePlayState(int image);
    // Microseconds; -1 for no movie.
    int64_t GetMovieFrameDuration(int image) const;
    int GetMovieFrameCount(int image) const;
    // Puts every movie's frame at its current position into its image: once per drawn frame.
    void UpdateMovieImages();
    // The clock movies play by; the system clock until tests set another. The clock must outlive
    // the renderer or be replaced first.
    void SetMovieClock(Clock& clock);
    // The mixer that movies made from now on play their sound through; the game's mixer until
    // tests set another. The mixer must outlive those movies.
    void SetMovieMixer(AudioMixer& mixer);

    // Runs the filter over the image's pixels (for a sub-image, over its part only). False when
    // the handle is not an image, or when the filters' programs, made at the first filter, cannot
    // be made (logged).
    bool ApplyImageFilter(int image, const ImageFilter& filter);

    // The current draw target's pixels, top row first.
    RgbaImage ReadDrawTarget();

    // Sends the pending draws to GL.
    void Flush();
    // Before the back screen is shown: the frame's draws go to GL. The back screen's drawing from
    // the clear that starts a frame is held back until here, so that a frame that repeats the one
    // before exactly (the same clear and draws, no texture changed since) is not drawn again: the
    // back screen holds its picture already. One that repeats it but for the places of some
    // triangles is drawn only where those were and are. False when nothing had to be drawn.
    bool SendFrame();
    // Flush, then waits until GL has drawn everything: for timing.
    void Finish();
    // The least work that draws triangles: the given vertices (positions in target pixels,
    // texture coordinates 0..1 of the image's texture, colour factors) into the current target in
    // one draw call with the current blend mode. The floor that benchmarks measure the draw forms
    // against.
    bool DrawTrianglesInOneCall(int image, std::span<const SpriteVertex> vertices);
    // GL draw calls made so far, batches and filter passes.
    uint64_t DrawCallCount() const;

    // The renderer's one attachment, null until set; setting replaces the one before.
    RendererAttachment* Attachment() const { return attachment_.get(); }
    void SetAttachment(std::unique_ptr<RendererAttachment> attachment);

    // After the GL context was replaced by a new one, which is current: makes every GL object
    // again, under the same handles. Render targets come back cleared, as new ones start; images
    // come back transparent, for their owners to load again (sub-images stay views of them); the
    // mask, the movies' frames and images made from CPU images that still exist come back whole,
    // and the glyph atlas is made afresh when next used. The draw target, blend mode, brightness
    // and filter stay. False with the reason in error when GL cannot give the objects; the renderer
    // must not draw then.
    bool RecreateGpuObjects(std::string& error);

    // For the game screen: the context's state cache and the back screen's texture.
    GlStateCache& StateCache();
    uint32_t BackScreenTexture() const;

private:
    // The current draw target's pixels into an image of the target's size.
    void ReadDrawTargetInto(RgbaImage& image);
    Renderer(int width, int height, std::unique_ptr<RendererGpu> gpu);
    int NewHandle();

    int width_;
    int height_;
    std::unique_ptr<RendererGpu> gpu_;
    int nextHandle_ = 1;
    int drawTarget_ = BackScreen;
    // Declared last, so that it goes first.
    std::unique_ptr<RendererAttachment> attachment_;
};

} // namespace platform
