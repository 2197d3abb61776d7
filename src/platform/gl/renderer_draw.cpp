// The draw forms of images: every form becomes the four corners of a quad and the part of the
// image it shows.

#include "platform/gl/blend_rows.h"
#include "platform/gl/renderer.h"
#include "platform/gl/renderer_gpu.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace platform {

namespace {

// Which part of the image a quad shows, in pixels of the image.
struct SourceRect {
    // These are offsets inside the handle's own area, not inside the whole texture: AddImageQuad
    // adds area.x and area.y and only then divides by the store's size. After Mirrored, left may
    // be greater than right, and top greater than bottom.
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// The rectangle starts at 0,0 because the area's origin within the shared texture is added later,
// in AddImageQuad.
SourceRect WholeImage(const ImageEntry& entry) {
    return {0, 0, static_cast<float>(entry.area.width), static_cast<float>(entry.area.height)};
}

// Swapping two edges makes the quad's left corners sample the source's right edge, so the image is
// flipped while the corners stay where they are. For example, {0, 0, 32, 16} with reverseX becomes
// {32, 0, 0, 16}.
SourceRect Mirrored(SourceRect source, bool reverseX, bool reverseY) {
    if (reverseX) {
        std::swap(source.left, source.right);
    }
    if (reverseY) {
        std::swap(source.top, source.bottom);
    }
    return source;
}

// Only the position and the texture coordinates are set here. Colour and alpha keep SpriteVertex's
// defaults until AddTrianglesInRow scales and overwrites them.
SpriteVertex Vertex(PointF position, float u, float v) {
    SpriteVertex vertex;
    vertex.x = position.x;
    vertex.y = position.y;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// The part of a tiled box's own (unturned) plane that lands on a draw target of width × height
// once the box is turned by angle about centre, a pixel wider all round.
RectF TargetSeenFromBox(int width, int height, PointF centre, double angle) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The rectangle starts inverted, at max and lowest, so that the first corner sets all four
    // edges.
    RectF seen{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const PointF corner : {PointF{0, 0}, PointF{w, 0}, PointF{0, h}, PointF{w, h}}) {
        // The target's corners are turned back by -angle into the box's own plane, because the
        // tiles are later turned by +angle about the same centre. An angle of zero skips the turn
        // so that the corners stay exact.
        const PointF back = angle == 0 ? corner : RotateAbout(corner, centre, -angle);
        seen.left = std::min(seen.left, back.x - 1);
        seen.top = std::min(seen.top, back.y - 1);
        seen.right = std::max(seen.right, back.x + 1);
        seen.bottom = std::max(seen.bottom, back.y + 1);
    }
    return seen;
}

} // namespace

// Nearest falls through to the final return, along with any enumerator value that the switch does
// not list.
uint32_t RendererGpu::SamplerOf(DrawFilter drawFilter) const {
    switch (drawFilter) {
    case DrawFilter::Linear:
        return linear.Id();
    case DrawFilter::Anisotropic:
        return anisotropic.Id();
    case DrawFilter::Nearest:
        break;
    }
    return nearest.Id();
}

void RendererGpu::AddTriangles(TextureStore& target, const TextureStore& texture,
                               bool textureAlphaUsed, std::span<SpriteVertex> vertices) {
    // The row depends on the blend mode, on whether the target keeps alpha, and on whether the
    // texture's alpha is used.
    const int rowNumber = ChooseBlendRow(blendMode, target.hasAlpha, textureAlphaUsed);
    if (!addedBrightness) {
        AddTrianglesInRow(target, texture, textureAlphaUsed, rowNumber, brightness, vertices);
        return;
    }
    // A nonzero row can do both passes in one draw, with the two brightnesses added per channel.
    // For example, {255, 128, 0} plus {0, 64, 10} gives {255, 192, 10}.
    if (const int oneRow = RowWithAddedPass(rowNumber, target.hasAlpha); oneRow != 0) {
        const auto& added = *addedBrightness;
        const int sum[3] = {brightness[0] + added[0], brightness[1] + added[1],
                            brightness[2] + added[2]};
        AddTrianglesInRow(target, texture, textureAlphaUsed, oneRow, sum, vertices);
        return;
    }
    // The added pass must see the first one's result: two draws, in order.
    std::vector<SpriteVertex> again(vertices.begin(), vertices.end());
    // AddTrianglesInRow multiplies the vertex colours in place, so the second pass takes the copy
    // made just above and starts again from the unscaled colours.
    AddTrianglesInRow(target, texture, textureAlphaUsed, rowNumber, brightness, vertices);
    AddTrianglesInRow(target, texture, textureAlphaUsed,
                      ChooseBlendRow(BlendMode::Add, target.hasAlpha, textureAlphaUsed),
                      *addedBrightness, again);
}

void RendererGpu::AddTrianglesInRow(TextureStore& target, const TextureStore& texture,
                                    bool textureAlphaUsed, int rowNumber,
                                    std::span<const int, 3> rowBrightness,
                                    std::span<SpriteVertex> vertices) {
    const BlendRow row = BlendRowFor(rowNumber);
    // The opacity comes from blendParameter only in rows that read it as opacity. A parameter of
    // 128 gives about 0.502, and every other row draws at 1.
    const float opacity =
        row.parameterIsOpacity ? static_cast<float>(blendParameter) / 255.0f : 1.0f;
    for (SpriteVertex& vertex : vertices) {
        // Each channel is multiplied by brightness/255, so 255 leaves the colour as it is and 128
        // roughly halves it.
        vertex.red *= static_cast<float>(rowBrightness[0]) / 255.0f;
        vertex.green *= static_cast<float>(rowBrightness[1]) / 255.0f;
        vertex.blue *= static_cast<float>(rowBrightness[2]) / 255.0f;
        // The alpha is overwritten here, not multiplied.
        vertex.alpha = opacity;
        vertex.textureAlphaUsed = textureAlphaUsed ? 1.0f : 0.0f;
    }
    // The mask's textures are made only at the first masked draw.
    const bool masked = mask && mask->enabled;
    if (masked) {
        EnsureMaskTextures();
    }
    // The stencil path applies only to the back screen, which is the only store the stencil is
    // attached to. Masked draws into other targets read the mask texture in the shader instead.
    const bool maskByStencil = masked && &target == backScreen.get();
    if (maskByStencil) {
        UpdateMaskStencil();
    }
    // The key carries each piece of state the draw depends on. The mask texture id is 0 both when
    // the draw is unmasked and when the stencil does the masking.
    const BatchKey key{FramebufferOf(target),
                       target.width,
                       target.height,
                       target.hasAlpha,
                       texture.texture.Id(),
                       SamplerOf(filter),
                       rowNumber,
                       masked && !maskByStencil ? mask->texture.Id() : 0u,
                       dissolve,
                       maskByStencil};
    batch->Add(key, vertices);
}

namespace {

// The quad as two triangles, (1, 2, 4) and (2, 3, 4), with the source part's corners in texture
// coordinates.
bool AddImageQuad(RendererGpu& gpu, int drawTarget, const ImageEntry& entry,
                  const QuadCorners& corners, const SourceRect& source, bool transparent) {
    TextureStore& target = gpu.Target(drawTarget);
    const TextureStore& store = *entry.store;
    // A target cannot show itself while it is being drawn into.
    if (&target == &store) {
        // Nothing is added; callers such as DrawImage pass this false on to their own caller.
        return false;
    }
    // For example, with area.x 64, source.left 0 and a store width of 256, u is 0.25. The same
    // conversion works on a mirrored source, since it only maps edges.
    const auto u = [&](float x) { return (static_cast<float>(entry.area.x) + x) / store.width; };
    const auto v = [&](float y) { return (static_cast<float>(entry.area.y) + y) / store.height; };
    // The corners are read in the order top-left, top-right, bottom-right, bottom-left, and each
    // gets the matching corner of the source.
    const SpriteVertex topLeft = Vertex(corners[0], u(source.left), v(source.top));
    const SpriteVertex topRight = Vertex(corners[1], u(source.right), v(source.top));
    const SpriteVertex bottomRight = Vertex(corners[2], u(source.right), v(source.bottom));
    const SpriteVertex bottomLeft = Vertex(corners[3], u(source.left), v(source.bottom));
    std::array<SpriteVertex, 6> vertices = {topLeft,  topRight,    bottomLeft,
                                            topRight, bottomRight, bottomLeft};
    gpu.AddTriangles(target, store, transparent, vertices);
    return true;
}

} // namespace

bool Renderer::DrawImage(int x, int y, int image, bool transparent) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    // The quad is exactly the area's size, so each texel lands on one target pixel.
    return AddImageQuad(*gpu_, drawTarget_, *entry,
                        StretchedCorners(left, top, left + static_cast<float>(entry->area.width),
                                         top + static_cast<float>(entry->area.height)),
                        WholeImage(*entry), transparent);
}

bool Renderer::DrawImagePart(int x, int y, int sourceX, int sourceY, int width, int height,
                             int image, bool transparent, bool mirror) {
    const ImageEntry* entry = gpu_->FindImage(image);
    // Empty or negative sizes are refused before anything is drawn.
    if (entry == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    // For example, sourceX 8, sourceY 4 and a size of 16×16 give {8, 4, 24, 20} within the area.
    // The mirror flips the part horizontally only.
    const SourceRect source{static_cast<float>(sourceX), static_cast<float>(sourceY),
                            static_cast<float>(sourceX + width),
                            static_cast<float>(sourceY + height)};
    return AddImageQuad(*gpu_, drawTarget_, *entry,
                        StretchedCorners(left, top, left + static_cast<float>(width),
                                         top + static_cast<float>(height)),
                        Mirrored(source, mirror, false), transparent);
}

bool Renderer::DrawImageStretched(int x1, int y1, int x2, int y2, int image, bool transparent) {
    // The integer corners are converted to float and drawn by the float form.
    return DrawImageStretchedF(static_cast<float>(x1), static_cast<float>(y1),
                               static_cast<float>(x2), static_cast<float>(y2), image, transparent);
}

bool Renderer::DrawImageStretchedF(float x1, float y1, float x2, float y2, int image,
                                   bool transparent) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    return AddImageQuad(*gpu_, drawTarget_, *entry, StretchedCorners(x1, y1, x2, y2),
                        WholeImage(*entry), transparent);
}

// The anchor is the image's centre and one rate scales both axes. For a 64×32 image the anchor is
// (32, 16).
bool Renderer::DrawImageRotatedF(float x, float y, double rate, double angle, int image,
                                 bool transparent, bool reverseX, bool reverseY) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    const auto width = static_cast<float>(entry->area.width);
    const auto height = static_cast<float>(entry->area.height);
    return DrawImageRotatedXY(x, y, width / 2, height / 2, rate, rate, angle, image, transparent,
                              reverseX, reverseY);
}

bool Renderer::DrawImageRotatedXY(float x, float y, float anchorX, float anchorY, double rateX,
                                  double rateY, double angle, int image, bool transparent,
                                  bool reverseX, bool reverseY) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    // RotatedCorners places the image's anchor at (x, y) and scales and turns the corners about
    // it.
    const QuadCorners corners =
        RotatedCorners(x, y, anchorX, anchorY, static_cast<float>(entry->area.width),
                       static_cast<float>(entry->area.height), rateX, rateY, angle);
    return AddImageQuad(*gpu_, drawTarget_, *entry, corners,
                        Mirrored(WholeImage(*entry), reverseX, reverseY), transparent);
}

bool Renderer::DrawImageRotatedFastXY(float x, float y, float anchorX, float anchorY, double rateX,
                                      double rateY, double angle, int image, bool transparent,
                                      bool reverseX, bool reverseY) {
    // This form draws exactly as the exact form does.
    return DrawImageRotatedXY(x, y, anchorX, anchorY, rateX, rateY, angle, image, transparent,
                              reverseX, reverseY);
}

bool Renderer::DrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                              float y4, int image, bool transparent) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    // The caller's four points are used as given. The first gets the source's top-left corner and
    // the third its bottom-right, so the points must go round the quad in order.
    return AddImageQuad(*gpu_, drawTarget_, *entry, {{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}},
                        WholeImage(*entry), transparent);
}

bool Renderer::DrawImageTiled(int x1, int y1, int x2, int y2, int offsetX, int offsetY, double rate,
                              double angle, int image, bool transparent) {
    const ImageEntry* entry = gpu_->FindImage(image);
    if (entry == nullptr) {
        return false;
    }
    const RectF box{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                    static_cast<float>(y2)};
    const PointF centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const auto scale = static_cast<float>(rate);
    const SourceRect whole = WholeImage(*entry);
    // The back screen uses the renderer's own size, and any other target uses its handle's area.
    int targetWidth = width_;
    int targetHeight = height_;
    if (const ImageEntry* target = gpu_->FindImage(drawTarget_);
        drawTarget_ != BackScreen && target != nullptr) {
        targetWidth = target->area.width;
        targetHeight = target->area.height;
    }
    // Limiting tiles to this region keeps pieces that could never land on the target out of the
    // batch.
    const RectF seen = TargetSeenFromBox(targetWidth, targetHeight, centre, angle);
    // The offsets and the tile size are scaled by rate. For example, a 32×16 image at rate 2 tiles
    // in 64×32 steps, and an offset of 5 becomes 10.
    for (const TilePiece& piece :
         TileLayout(box, static_cast<float>(offsetX) * scale, static_cast<float>(offsetY) * scale,
                    whole.right * scale, whole.bottom * scale, seen)) {
        const RectF& to = piece.destination;
        QuadCorners corners = StretchedCorners(to.left, to.top, to.right, to.bottom);
        // Each tile's corners turn about the box's centre, so the whole pattern turns as one
        // piece.
        if (angle != 0) {
            for (PointF& corner : corners) {
                corner = RotateAbout(corner, centre, angle);
            }
        }
        // piece.source is multiplied by the image's size, so it is a fraction of the image. For
        // example, 0.5 of a 32-pixel width is 16.
        const SourceRect source{piece.source.left * whole.right, piece.source.top * whole.bottom,
                                piece.source.right * whole.right,
                                piece.source.bottom * whole.bottom};
        // A refused tile does not stop the loop, and the method still returns true.
        AddImageQuad(*gpu_, drawTarget_, *entry, corners, source, transparent);
    }
    return true;
}

} // namespace platform
