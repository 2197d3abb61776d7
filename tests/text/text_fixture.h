#pragma once
// A fresh context with a font of fixed advance (a one-byte character is half the font size wide,
// a longer one the whole size; a handle is the size it was made for) whose draws are recorded,
// text links that record the window sounds, and the running game's text size at 20.

#include "app/context.h"
#include "text/glyph_services.h"
#include "text/upcalls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct RecordedGlyph {
    std::string text;
    float x = 0;
    float y = 0;
    int32_t font = 0;
    platform::Color colour;
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ctx().shell.ScreenWidth = 640;
        ctx().shell.ScreenHeight = 480;
        game().message.TextSize = 20;
        game().message.RubySize = 10;
        drawn().clear();
        sounds().clear();
        SetGlyphServices({&FontHandle, &Measure, nullptr, &Record, nullptr, nullptr});
        InstallTextUpcalls({[](int32_t entry) { sounds().push_back(entry); }});
    }
    void TearDown() override { ResetContext(); }

    static ActiveGameState& game() { return ctx().activeGameState; }
    static std::vector<RecordedGlyph>& drawn() {
        static std::vector<RecordedGlyph> glyphs;
        return glyphs;
    }
    static std::vector<int32_t>& sounds() {
        static std::vector<int32_t> entries;
        return entries;
    }

    static int32_t FontHandle(int32_t, int32_t size, int32_t, int32_t, int32_t) { return size; }
    static int32_t Measure(std::string_view text, int32_t font) {
        int32_t width = 0;
        for (size_t i = 0; i < text.size();) {
            const auto lead = static_cast<uint8_t>(text[i]);
            const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            width += n == 1 ? font / 2 : font;
            i += n;
        }
        return width;
    }
    static int32_t Record(platform::Renderer*, const GlyphDraw& request) {
        drawn().push_back(
            {std::string(request.text), request.x, request.y, request.font, request.colour});
        return 0;
    }

    // The texts of the recorded draws, joined.
    static std::string DrawnText() {
        std::string text;
        for (const RecordedGlyph& glyph : drawn()) {
            text += glyph.text;
        }
        return text;
    }
};
