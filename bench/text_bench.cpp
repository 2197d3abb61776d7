// Frame time of a full message window's worth of text: 8 lines of 26 Japanese characters with an
// edge, drawn one character per call as the text renderer draws them, on a 640 × 480 screen.
// The glyphs are rasterized once, before the timing starts; each frame measures, draws and
// finishes on the GPU. Runs on SDL's off-screen driver.

#include "bench_screen.h"
#include "platform/font/font_kit.h"
#include "platform/window/screen.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Lines = 8;
constexpr int CharactersPerLine = 26;

// Distinct hiragana and kanji, so that the text has as many glyphs as a real message page.
std::vector<std::string> PageCharacters() {
    std::vector<std::string> characters;
    for (char32_t c = 0x3042; characters.size() < Lines * CharactersPerLine; c += 1) {
        const char32_t code = c < 0x3094 ? c : c - 0x3094 + 0x4E00;
        characters.push_back({static_cast<char>(0xE0 | (code >> 12)),
                              static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (code & 0x3F))});
    }
    return characters;
}

void BM_MessagePage(benchmark::State& state) {
    BenchScreen bench;
    if (!OpenBenchScreen(state, 640, 480, bench)) {
        return;
    }
    platform::GameScreen* screen = bench.screen.get();
    platform::Renderer& renderer = screen->Drawing();
    const int font = platform::CreateFontHandle(
        "ＭＳ ゴシック", 22, 5, platform::FontTypeAntialiasedFineEdge, -1, 2, false, -1);
    const std::vector<std::string> characters = PageCharacters();
    const auto drawPage = [&] {
        for (int line = 0; line < Lines; ++line) {
            int x = 16;
            for (int i = 0; i < CharactersPerLine; ++i) {
                const std::string& c =
                    characters[static_cast<size_t>(line * CharactersPerLine + i)];
                platform::DrawTextWithFont(renderer, x, 16 + line * 28, c, {255, 255, 255}, font,
                                           {0, 0, 0});
                x += platform::MeasureTextWithFont(c, font);
            }
        }
    };
    drawPage();
    renderer.Finish();
    for (auto _ : state) {
        screen->ClearDrawTarget({40, 40, 80});
        drawPage();
        renderer.Finish();
    }
    state.counters["characters_per_frame"] = Lines * CharactersPerLine;
    platform::DeleteAllFonts();
}

} // namespace

BENCHMARK(BM_MessagePage)->Unit(benchmark::kMillisecond)->UseRealTime();
