// CPU time of one frame of the message window while a full window of Japanese text (6 lines of 26)
// types out: the window's update and its draw pass through the text renderer, the font cache and
// the glyph atlas (warm: the whole text was typed once before the timing starts). Arg 0 is the
// whole frame, cleared and finished on the GPU; arg 1 the window's own work; arg 2 that work with
// the whole text shown. The first frame of a
// message (its layout pass) is not timed. Runs on SDL's off-screen driver.

#include "app/context.h"
#include "bench_game.h"
#include "platform/window/screen.h"
#include "shell/main_window.h"
#include "text/fonts.h"
#include "text/message_window.h"
#include "text/text_state.h"
#include "variables/compiled_text.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr int Lines = 6;
constexpr int CharactersPerLine = 26;

// Distinct hiragana and kanji, as many glyphs as a real message page.
std::string PageSource() {
    std::string source;
    char32_t c = 0x3042;
    for (int line = 0; line < Lines; ++line) {
        for (int i = 0; i < CharactersPerLine; ++i, ++c) {
            const char32_t code = c < 0x3094 ? c : c - 0x3094 + 0x4E00;
            source += static_cast<char>(0xE0 | (code >> 12));
            source += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            source += static_cast<char>(0x80 | (code & 0x3F));
        }
        source += '\n';
    }
    return source;
}

void BM_MessageWindowTyping(benchmark::State& state) {
    BenchScreen bench;
    if (!OpenMessageScreen(state, bench)) {
        return;
    }
    platform::GameScreen* screen = bench.screen.get();
    platform::Renderer& renderer = screen->Drawing();

    MessageWindow message;
    ctx().messageWindow = &message;
    std::string compiled;
    CompileText(compiled, {}, PageSource());
    MessageWindowsState& handover = ctx().messages;
    handover.message.MessageText = compiled;
    handover.message.MessageSource = 1;
    const auto frame = [&] {
        screen->ClearDrawTarget({40, 40, 80});
        UpdateMessageWindow();
        DrawMessageWindow();
        renderer.Finish();
    };
    // Open, then type the whole text once: every glyph is in the atlas.
    int frames = 0;
    for (; frames < 10000 && !(message.open != 0 && FullyTyped(message.renderer)); ++frames) {
        frame();
    }
    // Arg 1 times the window's own work alone: its update and draw pass up to the renderer's
    // hand-over of the batched quads to GL; clearing and waiting for the GPU are left out.
    // Arg 2 likewise with the whole text typed: every glyph drawn each frame.
    const bool windowOnly = state.range(0) >= 1;
    const bool restartTyping = state.range(0) <= 1;
    message.renderer.typingPosition = restartTyping ? 0 : ShowWholeText;
    for (auto _ : state) {
        if (windowOnly) {
            state.PauseTiming();
            screen->ClearDrawTarget({40, 40, 80});
            renderer.Finish();
            state.ResumeTiming();
        }
        if (restartTyping && FullyTyped(message.renderer)) {
            state.PauseTiming();
            message.renderer.typingPosition = 0;
            state.ResumeTiming();
        }
        if (windowOnly) {
            UpdateMessageWindow();
            DrawMessageWindow();
            renderer.Flush();
        } else {
            frame();
        }
    }
    state.counters["characters"] = Lines * CharactersPerLine;
    state.counters["frames_to_type"] = frames;
    CloseMessageScreen();
}

} // namespace

BENCHMARK(BM_MessageWindowTyping)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
