#pragma once
// A fixture for map drawing: the map fixture with tile size 16 on a 160 × 128 game screen of the
// real renderer (10 × 8 tiles), installed as the main screen so that the scene's services draw
// on it. Sheets are written by the test-data writer with one colour per cell, so every expected
// pixel is computed from the cell it comes from.

#include "app/frame/map_draw_values.h"
#include "map/map_test.h"
#include "map/tilemap_drawer.h"
#include "platform/renderer_fixture.h"
#include "shell/main_window.h"
#include "writer/image_file_writer.h"
#include "writer/map_sheet_writer.h"

#include <string>

constexpr int kTile = 16;
constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 128;
constexpr int kBaseSeed = 1;
constexpr int kBaseRows = 8;

inline Pixel AsPixel(const writer::SheetColour& colour) {
    return {colour[0], colour[1], colour[2], colour[3]};
}

// Colour of base tile v of the fixture's base sheet.
inline Pixel BaseTileColour(int v) {
    return AsPixel(writer::SheetCellColour(kBaseSeed, v));
}

class MapDrawTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        Context& c = ctx();
        c.shell.TileSize = kTile;
        c.shell.ScreenWidth = kScreenWidth;
        c.shell.ScreenHeight = kScreenHeight;
        c.shell.ExecutableFolder = folder_.WithSlash();
        c.appState.GameState = 1;
        // No add-on graphics: the fixture has no add-on list.
        c.basicSettings.settingBytes[5] = 0;
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open(
            {.title = "map", .width = kScreenWidth, .height = kScreenHeight}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, kScreenWidth, kScreenHeight, error);
        ASSERT_TRUE(screen) << error;
        renderer = &screen->Drawing();
        SetMainWindow(window.get(), screen.get());
        WriteImage("Tiles.png", writer::BaseTilesetSheet(kTile, kBaseRows, kBaseSeed));
    }
    void TearDown() override {
        SetMainWindow(nullptr, nullptr);
        MapTest::TearDown();
        screen.reset();
        window.reset();
    }

    void WriteImage(const std::string& name, const platform::RgbaImage& image) {
        WriteBytes(name, writer::WritePng(image, true));
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        writer::WriteFileBytes(folder_.Path() / "Data" / name, bytes);
    }

    // Makes a width × height map current without a file: every layer empty, the fixture's base
    // sheet, the chip attributes all 0 (kChipCount chips).
    static void UseMap(int32_t width, int32_t height) {
        GameMap& map = Map();
        map.data = EmptyMap(width, height);
        map.CurrentMapId = 1;
        map.baseSheetName = "Tiles.png";
        map.autotileNames = {};
        map.attributeTable.assign(kChipCount, 0);
        map.CameraX = 0;
        map.CameraY = 0;
    }
    static void SetTile(int32_t layer, int32_t x, int32_t y, int32_t value) {
        TileAt(Map().data, layer, x, y) = value;
    }

    // Clears the screen to black, runs the three passes with no character between them and reads
    // the screen back.
    platform::RgbaImage DrawTiles(TilemapDrawer& drawer, int32_t originX = 0, int32_t originY = 0) {
        screen->ClearDrawTarget();
        drawer.scrollOriginX = originX;
        drawer.scrollOriginY = originY;
        drawer.DrawMapLayers(renderer, CurrentMapDrawValues(), 0, -1);
        drawer.DrawMapLayers(renderer, CurrentMapDrawValues(), 2, -1);
        return screen->ReadPixels();
    }

    static std::string TakeReport() {
        std::string report = ctx().appState.ErrorText;
        ctx().appState.ErrorText.clear();
        return report;
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
    platform::Renderer* renderer = nullptr;
};
