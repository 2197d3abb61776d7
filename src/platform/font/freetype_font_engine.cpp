#include "platform/font/face_aliases.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "platform/font/glyph_atlas.h"
#include "platform/font/glyph_bitmap.h"
#include "platform/gl/renderer.h"
#include "platform/os/utf8_walk.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>

namespace platform {

namespace {

// Thicknesses from here on ask for a bold face, or embolden a face that is not bold.
constexpr int BoldThickness = 7;
// Characters below the blank (line ends, tabs) take no room and draw nothing.
constexpr char32_t FirstDrawnCharacter = 0x20;

// Lets a unique_ptr own an FT_Face, so every early return or skipped candidate closes the face it
// opened.
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternCloser>;

struct FontSetCloser {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetCloser>;

// Where a face lives: the font file and the face's index inside it, as a collection file may hold
// several faces.
struct FaceFile {
    std::string path;
    int index = 0;
};

// Fontconfig takes UTF-8 text as FcChar8 pointers; the pointer is valid only while the string
// lives, so temporaries must outlast the call they are passed to.
const FcChar8* FcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Both values are read from the pattern, and the path is copied into the std::string, so the
// result stays usable after the pattern is destroyed.
std::optional<FaceFile> FaceFileOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    int index = 0;
    // A pattern without an index keeps 0, the first face in the file.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return FaceFile{reinterpret_cast<const char*>(file), index};
}

std::string WithoutBlanks(std::string text) {
    // Only spaces are removed; other whitespace stays.
    std::erase(text, ' ');
    return text;
}

int IntegerOf(FcPattern* pattern, const char* object, int otherwise) {
    int value = otherwise;
    // On a missing or non-integer object the call leaves value untouched, so the caller's default
    // comes back.
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// How far a listed face is from the weight and slant asked for, at the normal width.
int Distance(FcPattern* pattern, int weight, int slant) {
    // A wrong slant costs 1000, more than any weight gap, so slant is matched before weight; width
    // counts ten per step. Example: asking regular (80) of a bold, normal-width, roman face (200)
    // gives 120; a condensed face (width 75) adds 250.
    return std::abs(IntegerOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) - weight) +
           (IntegerOf(pattern, FC_SLANT, FC_SLANT_ROMAN) == slant ? 0 : 1000) +
           std::abs(IntegerOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL) * 10;
}

// Scalable faces scale to the exact pixel height; bitmap-only faces choose the fixed strike whose
// height is nearest, and faces with neither fail.
bool SetPixelSize(FT_Face face, int size) {
    if (FT_IS_SCALABLE(face)) {
        return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0;
    }
    if (face->num_fixed_sizes <= 0) {
        return false;
    }
    int nearest = 0;
    // A strike wins only when strictly nearer, so on a tie the earlier one stays; with strikes 12
    // and 16 and a size of 14 the 12 is chosen.
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - size) <
            std::abs(face->available_sizes[nearest].height - size)) {
            nearest = i;
        }
    }
    return FT_Select_Size(face, nearest) == 0;
}

// The baseline's distance from the top of the cell: the face's ascent of a cell size pixels high.
int AscentOf(FT_Face face, int size) {
    // Ascent plus depth in font units, the span that is scaled to fill the cell.
    const int height = face->ascender - face->descender;
    if (FT_IS_SCALABLE(face) && height > 0) {
        // Rounds to the nearest pixel: size 20, ascender 1854, descender -434 gives height 2288
        // and (37080 + 1144) / 2288 = 16.
        return (size * face->ascender + height / 2) / height;
    }
    // Bitmap faces use the selected strike's ascent, which is in 26.6 fixed point; adding 63
    // before the shift rounds up to a whole pixel.
    return static_cast<int>((face->size->metrics.ascender + 63) >> 6);
}

// The slot's bitmap as 8-bit coverage; monochrome fonts keep only full and empty pixels.
GlyphBitmap CoverageOf(const FT_Bitmap& bitmap, bool antialiased) {
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height), 0);
    // The pitch may be larger than the width because of row padding, so rows are stepped by the
    // pitch rather than the width.
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < glyph.height; ++y) {
        // A negative pitch means the rows are stored bottom-up, so the row is read from the other
        // end.
        const int row = bitmap.pitch >= 0 ? y : glyph.height - 1 - y;
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * pitch;
        for (int x = 0; x < glyph.width; ++x) {
            int value = 0;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                // Eight pixels per byte, highest bit first: x = 10 reads byte 1 with mask 0x20.
                value = (source[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY:
                // Scales the grey levels to 0..255; with 256 levels a value stays as it is.
                value = bitmap.num_grays > 1 ? source[x] * 255 / (bitmap.num_grays - 1) : 0;
                break;
            case FT_PIXEL_MODE_BGRA:
                // Colour glyphs contribute only their alpha as coverage.
                value = source[x * 4 + 3];
                break;
            default:
                break;
            }
            if (!antialiased) {
                // Monochrome fonts are thresholded at the midpoint so that no partial coverage
                // remains.
                value = value >= 128 ? 255 : 0;
            }
            glyph.coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.width) +
                           static_cast<size_t>(x)] = static_cast<uint8_t>(value);
        }
    }
    return glyph;
}

// The faces sorted by fontconfig for the language, with the characters each one has: where a
// character missing from a font is looked for.
struct FallbackFaces {
    // Null when fontconfig returned no sorted set; the fallback search then finds nothing.
    FontSetPtr set;
};

class FreeTypeFontEngine;

struct RenderedGlyph {
    GlyphBitmap body;
    // Empty without an edge.
    GlyphBitmap edge;
    int advance = 0;
    // False once the coverage was let go; sizes, places and the advance stay.
    bool hasCoverage = true;
};

// One requested face at one size, with its opened fallback faces, cached character lookups and
// rendered glyphs; it is used through the Font interface.
class FreeTypeFont final : public Font {
public:
    FreeTypeFont(FT_Library library, FacePtr primary, std::string file, const FontRequest& request,
                 std::shared_ptr<const FallbackFaces> fallbacks);

    int MeasureText(std::string_view text) override;
    // The cell height is the requested pixel size.
    int LineHeight() const override { return size_; }
    bool DrawText(Renderer& renderer, const TextPlacement& placement, std::string_view text,
                  Color colour, Color edgeColour) override;
    void SetGlyphCacheSize(int count) override { glyphCacheSize_ = static_cast<size_t>(count); }
    std::string FaceFile() const override { return file_; }

private:
    // Face is a place in faces_ (0 is the font's own face); glyph is the glyph index there. A
    // character that no face has stays at {0, 0}, the own face's missing glyph.
    struct Located {
        uint32_t face = 0;
        uint32_t glyph = 0;
    };

    Located Locate(char32_t character);
    std::optional<uint32_t> FallbackFaceFor(char32_t character);
    // The glyph's measures, kept for the font's life; its coverage maybe let go.
    const RenderedGlyph& Glyph(Located located);
    // The glyph with its coverage, rendered again when it was let go.
    const RenderedGlyph& GlyphWithCoverage(Located located);
    void KeepCoverageCount();
    RenderedGlyph Render(Located located);
    void DrawPass(Renderer& renderer, const TextPlacement& placement, std::string_view text,
                  bool edgePass);

    // Numbers the fonts so that glyph keys in a shared atlas never mix glyphs of two fonts.
    static uint64_t NextFontNumber() {
        static uint64_t next = 1;
        return next++;
    }

    FT_Library library_;
    std::string file_;
    // The primary face always sits at place 0; opened fallbacks follow in the order they were
    // first needed.
    std::vector<FacePtr> faces_;
    // Fallback entry (index in the sorted set) to the face's place in faces_.
    std::map<int, uint32_t> openedFallbacks_;
    std::shared_ptr<const FallbackFaces> fallbacks_;
    std::unordered_map<char32_t, Located> located_;
    // Keyed by face place and glyph index, so characters that share a glyph share one entry.
    std::map<std::pair<uint32_t, uint32_t>, RenderedGlyph> glyphs_;
    size_t glyphCacheSize_ = 256;
    // Coverages rendered since the last time all were let go.
    size_t coveragesHeld_ = 0;
    uint64_t number_ = NextFontNumber();
    int size_;
    int ascent_;
    int edgeSize_;
    bool antialiased_;
    bool bold_;
    bool italic_;
};

FreeTypeFont::FreeTypeFont(FT_Library library, FacePtr primary, std::string file,
                           const FontRequest& request,
                           std::shared_ptr<const FallbackFaces> fallbacks)
    : library_(library), file_(std::move(file)), fallbacks_(std::move(fallbacks)),
      size_(request.size), ascent_(AscentOf(primary.get(), request.size)),
      edgeSize_(request.edgeSize), antialiased_(FontTypeIsAntialiased(request.fontType)),
      bold_(request.thickness >= BoldThickness), italic_(request.italic) {
    // The primary face goes in last, after AscentOf has read it in the initialiser list.
    faces_.push_back(std::move(primary));
}

FreeTypeFont::Located FreeTypeFont::Locate(char32_t character) {
    // Every answer is remembered, misses included, so the fallback search runs once per character.
    if (const auto found = located_.find(character); found != located_.end()) {
        return found->second;
    }
    Located located;
    if (const FT_UInt glyph = FT_Get_Char_Index(faces_[0].get(), character); glyph != 0) {
        located = {0, glyph};
    } else if (const auto face = FallbackFaceFor(character)) {
        // The fallback face was opened only after checking that it has the character, so this
        // index is not 0.
        located = {*face, FT_Get_Char_Index(faces_[*face].get(), character)};
    }
    located_[character] = located;
    return located;
}

std::optional<uint32_t> FreeTypeFont::FallbackFaceFor(char32_t character) {
    const FcFontSet* set = fallbacks_->set.get();
    // The set is in fontconfig's order for sans-serif and the language, so the first face that
    // lists the character is the preferred one.
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, character)) {
            continue;
        }
        // A fallback is opened once; later characters it covers reuse its place.
        if (const auto opened = openedFallbacks_.find(i); opened != openedFallbacks_.end()) {
            return opened->second;
        }
        const auto file = FaceFileOf(set->fonts[i]);
        FT_Face face = nullptr;
        // An entry without a file, or one FreeType cannot open, is skipped and the search goes on
        // down the list.
        if (!file || FT_New_Face(library_, file->path.c_str(), file->index, &face) != 0) {
            continue;
        }
        FacePtr owned(face);
        // The face must take the font's size and actually map the character; otherwise owned
        // closes it when the loop continues.
        if (!SetPixelSize(face, size_) || FT_Get_Char_Index(face, character) == 0) {
            continue;
        }
        faces_.push_back(std::move(owned));
        const auto place = static_cast<uint32_t>(faces_.size() - 1);
        openedFallbacks_[i] = place;
        return place;
    }
    return std::nullopt;
}

// A hit returns the cached entry even when its coverage was let go; only measures are promised
// here.
const RenderedGlyph& FreeTypeFont::Glyph(Located located) {
    const std::pair key{located.face, located.glyph};
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) {
        return found->second;
    }
    // Counting before the insert matters: if the limit is reached, the clear runs over the old
    // entries and the new glyph keeps its coverage.
    KeepCoverageCount();
    return glyphs_.emplace(key, Render(located)).first->second;
}

const RenderedGlyph& FreeTypeFont::GlyphWithCoverage(Located located) {
    // The entry replaced here is the same map node the caller may already hold, so references into
    // glyphs_ stay valid across the re-render.
    RenderedGlyph& glyph = glyphs_[{located.face, located.glyph}];
    if (!glyph.hasCoverage) {
        // Counted before rendering for the same reason as in Glyph, so the fresh coverage is not
        // cleared at once.
        KeepCoverageCount();
        glyph = Render(located);
    }
    return glyph;
}

// The bitmaps wait in the atlas once drawn; the font itself keeps at most the glyph cache size of
// coverages and lets them all go when one more is needed.
void FreeTypeFont::KeepCoverageCount() {
    // With a cache size of 256, the 257th render clears every coverage and the count restarts at
    // 1; with a size of 0 every render clears the others.
    if (coveragesHeld_ >= glyphCacheSize_) {
        for (auto& [key, glyph] : glyphs_) {
            glyph.body.coverage = {};
            glyph.edge.coverage = {};
            glyph.hasCoverage = false;
        }
        coveragesHeld_ = 0;
    }
    ++coveragesHeld_;
}

RenderedGlyph FreeTypeFont::Render(Located located) {
    RenderedGlyph rendered;
    FT_Face face = faces_[located.face].get();
    // Hinting targets the same mode as the rendering: normal for antialiased text, mono otherwise.
    const FT_Int32 target = antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(face, located.glyph, FT_LOAD_DEFAULT | target) != 0) {
        return rendered;
    }
    FT_GlyphSlot slot = face->glyph;
    // Synthetic bold and slant apply only when the face does not already carry that style, so a
    // real bold face is not thickened twice.
    if (bold_ && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) {
        FT_GlyphSlot_Embolden(slot);
    }
    if (italic_ && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
        FT_GlyphSlot_Oblique(slot);
    }
    // Bitmap glyphs are already rendered; outlines are rasterised here, and a failure leaves an
    // empty glyph with advance 0.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
        return rendered;
    }
    rendered.body = CoverageOf(slot->bitmap, antialiased_);
    rendered.body.left = slot->bitmap_left;
    // Turns the distance above the baseline into a distance below the cell top: ascent 16 and a
    // bitmap top of 12 give 4.
    rendered.body.top = ascent_ - slot->bitmap_top;
    // The advance is in 26.6 fixed point and is rounded to whole pixels: 600 becomes (600 + 32) >>
    // 6 = 9.
    rendered.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (edgeSize_ > 0) {
        // The edge is made from the finished body, after bold and slant, by GrowGlyphEdge with the
        // edge size.
        rendered.edge = GrowGlyphEdge(rendered.body, edgeSize_);
    }
    return rendered;
}

int FreeTypeFont::MeasureText(std::string_view text) {
    int width = 0;
    size_t offset = 0;
    // NextUtf8Character moves offset forward, which is what ends the loop.
    while (offset < text.size()) {
        const char32_t character = NextUtf8Character(text, offset);
        if (character >= FirstDrawnCharacter) {
            // Only advances are summed, with no kerning, in unscaled pixels; a glyph not yet seen
            // is rendered to learn its advance.
            width += Glyph(Locate(character)).advance;
        }
    }
    return width;
}

void FreeTypeFont::DrawPass(Renderer& renderer, const TextPlacement& placement,
                            std::string_view text, bool edgePass) {
    // The atlas is shared by all fonts that draw with this renderer.
    GlyphAtlas& atlas = GlyphAtlas::Of(renderer);
    int penX = 0;
    size_t offset = 0;
    while (offset < text.size()) {
        const char32_t character = NextUtf8Character(text, offset);
        if (character < FirstDrawnCharacter) {
            continue;
        }
        const Located located = Locate(character);
        // Measures come from the cache whether or not the coverage is still held; coverage is
        // needed only when the atlas lacks the glyph.
        const RenderedGlyph& glyph = Glyph(located);
        const GlyphBitmap& bitmap = edgePass ? glyph.edge : glyph.body;
        // The edge and the body of one glyph are separate atlas entries.
        const GlyphKey key{number_, located.face, located.glyph, edgePass};
        int image = atlas.Find(key);
        // Blanks have nothing to draw and stay out of the atlas.
        if (image == NoHandle && bitmap.width > 0 && bitmap.height > 0) {
            // Coverage is fetched only on an atlas miss, so glyphs already uploaded never need to
            // be rendered again.
            const RenderedGlyph& drawn = GlyphWithCoverage(located);
            image = atlas.ImageOf(key, edgePass ? drawn.edge : drawn.body);
        }
        // A glyph the atlas could not take is not drawn, but the pen still advances past it.
        if (image != NoHandle) {
            const float glyphX = static_cast<float>(penX + bitmap.left);
            const float glyphY = static_cast<float>(bitmap.top);
            const auto scaleX = static_cast<float>(placement.scaleX);
            const auto scaleY = static_cast<float>(placement.scaleY);
            if (placement.angle != 0.0) {
                // Rotation is about the placement's centre: the centre is scaled to find the
                // pivot, and the glyph is given as its offset from that centre in unscaled pixels.
                renderer.DrawImageRotatedXY(placement.x + placement.centreX * scaleX,
                                            placement.y + placement.centreY * scaleY,
                                            placement.centreX - glyphX, placement.centreY - glyphY,
                                            placement.scaleX, placement.scaleY, placement.angle,
                                            image, true);
            } else if (placement.scaleX == 1.0 && placement.scaleY == 1.0) {
                // Unscaled, unrotated text snaps the start to whole pixels so that glyphs are
                // copied without resampling.
                renderer.DrawImage(static_cast<int>(std::floor(placement.x)) + penX + bitmap.left,
                                   static_cast<int>(std::floor(placement.y)) + bitmap.top, image,
                                   true);
            } else {
                // Scaled text stretches each glyph's rectangle, whose corners are scaled from the
                // text's origin.
                renderer.DrawImageStretchedF(
                    placement.x + glyphX * scaleX, placement.y + glyphY * scaleY,
                    placement.x + (glyphX + static_cast<float>(bitmap.width)) * scaleX,
                    placement.y + (glyphY + static_cast<float>(bitmap.height)) * scaleY, image,
                    true);
            }
        }
        // The pen runs in unscaled pixels; each drawing branch applies the placement's scale
        // itself.
        penX += glyph.advance;
    }
}

bool FreeTypeFont::DrawText(Renderer& renderer, const TextPlacement& placement,
                            std::string_view text, Color colour, Color edgeColour) {
    int red = 255;
    int green = 255;
    int blue = 255;
    // The current brightness is read so the colours are multiplied into it and it can be restored
    // after the passes.
    renderer.GetDrawBrightness(red, green, blue);
    // The edges of every character first, so that no edge covers a neighbour's body.
    if (edgeSize_ > 0) {
        // Each channel is scaled by the current brightness: colour 255 under brightness 128 draws
        // at 128.
        renderer.SetDrawBrightness(edgeColour.r * red / 255, edgeColour.g * green / 255,
                                   edgeColour.b * blue / 255);
        DrawPass(renderer, placement, text, true);
    }
    renderer.SetDrawBrightness(colour.r * red / 255, colour.g * green / 255, colour.b * blue / 255);
    DrawPass(renderer, placement, text, false);
    // Puts back the brightness the caller had, so drawing text leaves the renderer's state as it
    // found it.
    renderer.SetDrawBrightness(red, green, blue);
    return true;
}

// Owns the FreeType and fontconfig state that all fonts it creates depend on.
class FreeTypeFontEngine final : public FontEngine {
public:
    FreeTypeFontEngine() {
        // A failure in either call leaves a null handle, which CreateFont checks before use.
        FT_Init_FreeType(&library_);
        config_ = FcInitLoadConfigAndFonts();
    }
    ~FreeTypeFontEngine() override {
        // The fontconfig sets held here are released before the configuration they came from;
        // fonts still holding the fallback list keep their own reference.
        fallbacks_.reset();
        privateFiles_.clear();
        FcConfigDestroy(config_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFontEngine(const FreeTypeFontEngine&) = delete;
    FreeTypeFontEngine& operator=(const FreeTypeFontEngine&) = delete;

    // The size argument is ignored; presence is tested at regular weight, roman slant.
    bool IsFontInstalled(const std::string& face, int) override {
        if (face.empty()) {
            return false;
        }
        if (ExactFace(face, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN)) {
            return true;
        }
        const auto& standIns = StandInFacesOf(face);
        return std::any_of(standIns.begin(), standIns.end(), [&](const std::string& standIn) {
            return ExactFace(standIn, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN).has_value();
        });
    }

    std::unique_ptr<Font> CreateFont(const FontRequest& request) override {
        if (library_ == nullptr || config_ == nullptr || request.size < 1) {
            return nullptr;
        }
        // Thickness picks one of only two weights, the same cut-off that decides synthetic bold in
        // the font.
        const int weight = request.thickness >= BoldThickness ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
        const int slant = request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
        const std::optional<FaceFile> file = Resolve(request.face, weight, slant);
        FT_Face face = nullptr;
        if (!file || FT_New_Face(library_, file->path.c_str(), file->index, &face) != 0) {
            return nullptr;
        }
        FacePtr owned(face);
        // On failure owned closes the face as it leaves scope.
        if (!SetPixelSize(face, request.size)) {
            return nullptr;
        }
        return std::make_unique<FreeTypeFont>(library_, std::move(owned), file->path, request,
                                              Fallbacks());
    }

    void SetLanguage(const std::string& language) override {
        if (language != language_) {
            language_ = language;
            // Only the cached list is dropped; fonts already made keep the list they were given,
            // and the next CreateFont sorts again.
            fallbacks_.reset();
        }
    }

    // Fontconfig's own list leaves out some faces (bitmap fonts, by the system's rules), so the
    // private faces are also kept here with every family name they list.
    bool AddPrivateFontFile(const std::string& path) override {
        FontSetPtr faces(FcFontSetCreate());
        // A face id of -1 asks for every face in the file, so collection files add all their
        // faces.
        FcFreeTypeQueryAll(FcText(path), static_cast<unsigned>(-1), nullptr, nullptr, faces.get());
        // A file with no face FreeType recognises is refused and nothing is added to the
        // configuration.
        if (faces->nfont == 0) {
            return false;
        }
        privateFiles_.push_back({path, std::move(faces)});
        FcConfigAppFontAddFile(config_, FcText(path));
        // The sorted fallback list no longer reflects the fonts available, so it is rebuilt on the
        // next CreateFont.
        fallbacks_.reset();
        return true;
    }

    bool RemovePrivateFontFile(const std::string& path) override {
        // Removes the first entry with that exact path.
        const auto found = std::find_if(privateFiles_.begin(), privateFiles_.end(),
                                        [&](const PrivateFile& file) { return file.path == path; });
        if (found == privateFiles_.end()) {
            return false;
        }
        privateFiles_.erase(found);
        // Fontconfig forgets application fonts only all at once.
        FcConfigAppFontClear(config_);
        for (const PrivateFile& kept : privateFiles_) {
            FcConfigAppFontAddFile(config_, FcText(kept.path));
        }
        fallbacks_.reset();
        return true;
    }

private:
    // A face that lists the family among its names, nearest to the weight and slant. Names compare
    // without regard to case and blanks, as fontconfig lists them.
    std::optional<FaceFile> ExactFace(const std::string& family, int weight, int slant) {
        // Ranked by distance, then path, then face index, so min_element picks the nearest face
        // and breaks ties the same way on every call.
        std::vector<std::tuple<int, std::string, int>> ranked;
        const auto rank = [&](FcPattern* face) {
            if (const auto file = FaceFileOf(face)) {
                ranked.emplace_back(Distance(face, weight, slant), file->path, file->index);
            }
        };
        // Private faces are checked by their own family list, since fontconfig's listing may leave
        // some of them out.
        for (const PrivateFile& file : privateFiles_) {
            for (int i = 0; i < file.faces->nfont; ++i) {
                if (ListsFamily(file.faces->fonts[i], family)) {
                    rank(file.faces->fonts[i]);
                }
            }
        }
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
        // The object set names the fields Distance and FaceFileOf read; the variadic list must end
        // with a null pointer.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                                static_cast<char*>(nullptr));
        FontSetPtr listed(FcFontList(config_, pattern.get(), objects));
        FcObjectSetDestroy(objects);
        // A private face that fontconfig also lists is ranked twice, which does not change which
        // one is nearest.
        for (int i = 0; listed != nullptr && i < listed->nfont; ++i) {
            rank(listed->fonts[i]);
        }
        if (ranked.empty()) {
            return std::nullopt;
        }
        const auto& best = *std::min_element(ranked.begin(), ranked.end());
        return FaceFile{std::get<1>(best), std::get<2>(best)};
    }

    // Family names are listed at indices 0, 1, 2 and so on; the loop ends at the first index with
    // no name.
    static bool ListsFamily(FcPattern* face, const std::string& family) {
        FcChar8* listed = nullptr;
        for (int n = 0; FcPatternGetString(face, FC_FAMILY, n, &listed) == FcResultMatch; ++n) {
            if (FcStrCmpIgnoreCase(FcText(WithoutBlanks(reinterpret_cast<const char*>(listed))),
                                   FcText(WithoutBlanks(family))) == 0) {
                return true;
            }
        }
        return false;
    }

    // The face itself, else its stand-ins in order, else whatever fontconfig substitutes.
    std::optional<FaceFile> Resolve(const std::string& face, int weight, int slant) {
        if (!face.empty()) {
            if (auto file = ExactFace(face, weight, slant)) {
                return file;
            }
        }
        for (const std::string& standIn : StandInFacesOf(face)) {
            if (auto file = ExactFace(standIn, weight, slant)) {
                return file;
            }
        }
        // The last step always asks fontconfig for its best match, steered by the language, weight
        // and slant, and fails only when FcFontMatch gives nothing.
        PatternPtr pattern(FcPatternCreate());
        if (!face.empty()) {
            FcPatternAddString(pattern.get(), FC_FAMILY, FcText(face));
        }
        AddLanguage(pattern.get());
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
        FcPatternAddInteger(pattern.get(), FC_SLANT, slant);
        // Configuration rules are applied first, then defaults for whatever the pattern still
        // lacks, the order fontconfig expects before matching.
        FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
        if (!match) {
            return std::nullopt;
        }
        return FaceFileOf(match.get());
    }

    void AddLanguage(FcPattern* pattern) const {
        if (!language_.empty()) {
            FcPatternAddString(pattern, FC_LANG, FcText(language_));
        }
    }

    // Built once and shared by every font until the language or the private files change.
    std::shared_ptr<const FallbackFaces> Fallbacks() {
        if (fallbacks_ == nullptr) {
            PatternPtr pattern(FcPatternCreate());
            FcPatternAddString(pattern.get(), FC_FAMILY, FcText("sans-serif"));
            AddLanguage(pattern.get());
            FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result = FcResultNoMatch;
            auto faces = std::make_shared<FallbackFaces>();
            // With trimming off, every face stays in the list, even those adding no new
            // characters, so FallbackFaceFor can still reach them.
            faces->set.reset(FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
            fallbacks_ = std::move(faces);
        }
        return fallbacks_;
    }

    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    std::string language_;
    struct PrivateFile {
        std::string path;
        FontSetPtr faces;
    };
    std::vector<PrivateFile> privateFiles_;
    std::shared_ptr<const FallbackFaces> fallbacks_;
};

} // namespace

// Callers get the engine only through the FontEngine interface.
std::unique_ptr<FontEngine> MakeFreeTypeFontEngine() {
    return std::make_unique<FreeTypeFontEngine>();
}

} // namespace platform
