/*
 * Draws the demo's PNGs pixel by pixel into RGBA images and writes them below the data folder. Put
 * clips each pixel to the image, Box and Ellipse fill shapes through it, and Speckle gives a fixed
 * per-pixel pattern for texture and stars. The base sheet holds 64 chips of 32 pixels on an 8 x 8
 * grid, indexed by tile value. The water sheet holds its shapes in rows and its animation frames
 * in columns. The character sheets hold 3 x 4 cells of 32 x 48.
 */
#include "demo_images.h"

#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Side of one chip in pixels, and also the width of a character cell.
constexpr int kTile = 32;
// Columns of the water sheet, one for each animation frame.
constexpr int kWaterFrames = 3;

using Colour = std::array<uint8_t, 4>;

// Alpha 0 clears a chip's pixels, so only the shapes drawn afterwards stay visible.
constexpr Colour kTransparent{0, 0, 0, 0};

// Coordinates outside the image are dropped without error, so shapes may overhang a sheet's edge.
void Put(platform::RgbaImage& image, int x, int y, const Colour& c) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height) {
        writer::SetPixel(image, x, y, c[0], c[1], c[2], c[3]);
    }
}

// A width or height of zero or less draws nothing.
void Box(platform::RgbaImage& image, int x, int y, int w, int h, const Colour& c) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            Put(image, column, row, c);
        }
    }
}

// Fills the pixels whose normalised distance from the centre is at most 1. With rx = ry = 2 that
// is 13 pixels: the centre, four at distance 1, four diagonals at (±1, ±1) with a sum of 0.5, and
// four tips at distance 2.
void Ellipse(platform::RgbaImage& image, int cx, int cy, int rx, int ry, const Colour& c) {
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const double dx = static_cast<double>(x - cx) / rx;
            const double dy = static_cast<double>(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                Put(image, x, y, c);
            }
        }
    }
}

// A small fixed scatter, the same on every run.
bool Speckle(int x, int y, int seed) {
    // The int sum is converted to unsigned for the product and wraps modulo 2^32. The top five
    // bits then give 0 to 31, and only 0, 11 and 22 pass, so about 3 pixels in 32 are speckled.
    return ((x * 73 + y * 151 + seed * 37) * 2654435761u >> 27) % 11 == 0;
}

// Light green with dark speckles; the bush chip draws this too, as its ground.
void Grass(platform::RgbaImage& sheet, int ox, int oy) {
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const bool dark = Speckle(x, y, 1);
            Put(sheet, ox + x, oy + y, dark ? Colour{52, 120, 48, 255} : Colour{86, 162, 70, 255});
        }
    }
}

void DrawBaseTile(platform::RgbaImage& sheet, int v) {
    // Chip v sits at column v % 8 and row v / 8 of the sheet; v = 8 (DemoCaveFloor) lands at pixel
    // (0, 32).
    const int ox = v % 8 * kTile;
    const int oy = v / 8 * kTile;
    // The values without a case of their own fall to the default fill.
    switch (v) {
    case DemoGrass:
        Grass(sheet, ox, oy);
        break;
    case DemoPath:
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                Put(sheet, ox + x, oy + y,
                    Speckle(x, y, 2) ? Colour{170, 144, 96, 255} : Colour{210, 186, 132, 255});
            }
        }
        break;
    case DemoWall:
        Box(sheet, ox, oy, kTile, kTile, {96, 96, 104, 255});
        // Mortar rows every 8 pixels, with joints every 12 pixels shifted by 6 on odd rows to
        // stagger the bricks.
        for (int row = 0; row < 4; ++row) {
            Box(sheet, ox, oy + row * 8, kTile, 1, {60, 60, 66, 255});
            for (int brick = 0; brick < 3; ++brick) {
                Box(sheet, ox + brick * 12 + (row % 2) * 6, oy + row * 8, 1, 8, {60, 60, 66, 255});
            }
        }
        break;
    case DemoWallTop:
        Box(sheet, ox, oy, kTile, kTile, {70, 58, 52, 255});
        Box(sheet, ox, oy + kTile - 4, kTile, 4, {44, 36, 32, 255});
        break;
    case DemoBush:
        Grass(sheet, ox, oy);
        // Blades start at x = 2, 5, ... 29, and their tops step through y = 6, 9, 12 so that all
        // of them reach the chip's bottom.
        for (int blade = 0; blade < 10; ++blade) {
            const int bx = 2 + blade * 3;
            Box(sheet, ox + bx, oy + 6 + blade % 3 * 3, 2, kTile - 6 - blade % 3 * 3,
                {40, 110, 36, 255});
        }
        break;
    case DemoFlowers:
        Box(sheet, ox, oy, kTile, kTile, kTransparent);
        for (int f = 0; f < 5; ++f) {
            const int fx = 5 + f * 6;
            // The flowers stand at y = 6, 17, 8, 19, 10, alternating pink and yellow, each with a
            // light centre pixel.
            const int fy = 6 + (f * 11) % 20;
            const Colour petal = f % 2 == 0 ? Colour{230, 80, 110, 255} : Colour{250, 220, 60, 255};
            Ellipse(sheet, ox + fx, oy + fy, 2, 2, petal);
            Put(sheet, ox + fx, oy + fy, {255, 255, 230, 255});
        }
        break;
    case DemoTrunk:
        Box(sheet, ox, oy, kTile, kTile, kTransparent);
        Box(sheet, ox + 11, oy, 10, kTile - 4, {110, 74, 40, 255});
        // A half-transparent (alpha 160) green ellipse at the trunk's foot.
        Ellipse(sheet, ox + 16, oy + kTile - 5, 9, 3, {40, 90, 36, 160});
        break;
    case DemoTreeTop:
        Box(sheet, ox, oy, kTile, kTile, kTransparent);
        Ellipse(sheet, ox + 16, oy + 16, 15, 15, {34, 104, 44, 255});
        Ellipse(sheet, ox + 12, oy + 11, 6, 5, {60, 140, 60, 255});
        break;
    case DemoCaveFloor:
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                Put(sheet, ox + x, oy + y,
                    Speckle(x, y, 3) ? Colour{58, 50, 62, 255} : Colour{84, 76, 90, 255});
            }
        }
        break;
    default:
        // The shade grows with the value; v = 9 gives (67, 58, 60) and v = 63 gives (229, 166,
        // 60), so the channels stay within 255.
        Box(sheet, ox, oy, kTile, kTile,
            {static_cast<uint8_t>(40 + v * 3), static_cast<uint8_t>(40 + v * 2), 60, 255});
        break;
    }
}

// Shapes 0 to 4 by row: the bank runs round an isolated cell (0), along the left and right sides
// (1), along the top and bottom (2), only in the corners (3), nowhere (4). Waves move with the
// frame.
void DrawWaterShape(platform::RgbaImage& sheet, int shape, int frame) {
    // The frame picks the column and the shape picks the row.
    const int ox = frame * kTile;
    const int oy = shape * kTile;
    const Colour bank{200, 180, 120, 255};
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            // The rows that carry waves step with the frame (y % 8 equal to 0, 2 or 4), and the
            // diagonal stripe shifts 6 pixels per frame.
            const bool wave = (x + 2 * y + frame * 6) % 16 < 2 && y % 8 == frame * 2 % 8;
            Put(sheet, ox + x, oy + y,
                wave ? Colour{170, 210, 250, 255} : Colour{50, 110, 200, 255});
        }
    }
    const int edge = 4;
    const bool sides = shape == 0 || shape == 1;
    const bool ends = shape == 0 || shape == 2;
    if (sides) {
        Box(sheet, ox, oy, edge, kTile, bank);
        Box(sheet, ox + kTile - edge, oy, edge, kTile, bank);
    }
    if (ends) {
        Box(sheet, ox, oy, kTile, edge, bank);
        Box(sheet, ox, oy + kTile - edge, kTile, edge, bank);
    }
    // Shape 4 matches none of the three conditions and stays open water.
    if (shape == 3) {
        for (const int cx : {0, kTile - edge}) {
            for (const int cy : {0, kTile - edge}) {
                Box(sheet, ox + cx, oy + cy, edge, edge, bank);
            }
        }
    }
}

// A figure of 32 x 48 per cell; the columns are the three walking patterns (1 stands), the rows
// the directions down, left, right, up.
void DrawFigure(platform::RgbaImage& sheet, int column, int row, const Colour& body,
                const Colour& hair) {
    const int ox = column * kTile;
    const int oy = row * 48;
    const Colour skin{240, 200, 160, 255};
    const Colour dark{40, 32, 30, 255};
    // The outer columns spread the legs by 2 pixels in opposite directions. The middle column
    // keeps them together, so it is the standing pattern.
    const int step = column == 0 ? -2 : column == 2 ? 2 : 0;
    // The shadow lies near the bottom of the 48-pixel cell, at the figure's feet.
    Ellipse(sheet, ox + 16, oy + 45, 9, 2, {0, 0, 0, 90});
    Box(sheet, ox + 11 + step, oy + 34, 4, 11, dark);
    Box(sheet, ox + 17 - step, oy + 34, 4, 11, dark);
    Box(sheet, ox + 9, oy + 20, 14, 16, body);
    Ellipse(sheet, ox + 16, oy + 13, 8, 8, skin);
    Ellipse(sheet, ox + 16, oy + 8, 8, 4, hair);
    // The eye pixels face the row's direction. Facing up (row 3), a second hair ellipse covers the
    // face.
    switch (row) {
    case 0:
        Put(sheet, ox + 13, oy + 14, dark);
        Put(sheet, ox + 19, oy + 14, dark);
        break;
    case 1:
        Put(sheet, ox + 11, oy + 14, dark);
        break;
    case 2:
        Put(sheet, ox + 21, oy + 14, dark);
        break;
    default:
        Ellipse(sheet, ox + 16, oy + 12, 8, 6, hair);
        break;
    }
}

platform::RgbaImage CharacterSheet(const Colour& body, const Colour& hair) {
    // 96 x 192 pixels, transparent where no figure is drawn.
    platform::RgbaImage sheet = writer::SolidImage(3 * kTile, 4 * 48, 0, 0, 0, 0);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            DrawFigure(sheet, column, row, body, hair);
        }
    }
    return sheet;
}

platform::RgbaImage Sky() {
    platform::RgbaImage sky = writer::SolidImage(640, 480, 0, 0, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool star = Speckle(x, y, 9) && Speckle(y, x, 4);
            // The shade runs from 20 at the top to 79 at the bottom row. A star needs both speckle
            // tests, with x and y swapped in the second, so stars are rarer than the speckles.
            const auto shade = static_cast<uint8_t>(20 + y / 8);
            Put(sky, x, y, star ? Colour{255, 255, 230, 255} : Colour{shade, shade, 70, 255});
        }
    }
    return sky;
}

platform::RgbaImage Mist() {
    platform::RgbaImage mist = writer::SolidImage(640, 480, 0, 0, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const double wave = std::sin(x / 50.0) + std::sin(y / 37.0 + x / 90.0);
            // The two sines add up to a value in [-2, 2], so the grey level stays within 50 to
            // 250.
            const auto level = static_cast<uint8_t>(150 + 50 * wave);
            Put(mist, x, y, {level, level, level, 255});
        }
    }
    return mist;
}

void Write(const std::filesystem::path& path, const platform::RgbaImage& image) {
    writer::WriteFileBytes(path, writer::WritePng(image, true));
}

} // namespace

void WriteDemoImages(const std::filesystem::path& dataFolder) {
    // A 256 x 256 transparent sheet; all 64 values are drawn, the unnamed ones by the default
    // case.
    platform::RgbaImage base = writer::SolidImage(8 * kTile, 8 * kTile, 0, 0, 0, 0);
    for (int v = 0; v < 64; ++v) {
        DrawBaseTile(base, v);
    }
    Write(dataFolder / "MapChip" / "DemoBase.png", base);

    // 96 x 160 pixels: three frames across, five shapes down.
    platform::RgbaImage water = writer::SolidImage(kWaterFrames * kTile, 5 * kTile, 0, 0, 0);
    for (int shape = 0; shape < 5; ++shape) {
        for (int frame = 0; frame < kWaterFrames; ++frame) {
            DrawWaterShape(water, shape, frame);
        }
    }
    Write(dataFolder / "MapChip" / "DemoWater.png", water);

    // The hero's colours come from the header arrays, with opaque alpha added.
    Write(dataFolder / "CharaChip" / "Hero.png",
          CharacterSheet({DemoHeroBody[0], DemoHeroBody[1], DemoHeroBody[2], 255},
                         {DemoHeroHair[0], DemoHeroHair[1], DemoHeroHair[2], 255}));
    Write(dataFolder / "CharaChip" / "Villager.png",
          CharacterSheet({190, 70, 60, 255}, {230, 200, 90, 255}));
    Write(dataFolder / "CharaChip" / "Guard.png",
          CharacterSheet({120, 120, 130, 255}, {30, 30, 30, 255}));
    Write(dataFolder / "Picture" / "Sky.png", Sky());
    Write(dataFolder / "Picture" / "Mist.png", Mist());
}
