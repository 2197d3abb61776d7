// A game whose text code is Japanese draws its Japanese texts with a Japanese face (IPA Gothic
// stands in for the Windows faces), on the real font engine and renderer.

#include "picture/picture_fixture.h"
#include "platform/font/font_kit.h"
#include "shell/main_window.h"
#include "text/fonts.h"
#include "text/text_renderer.h"

#include <algorithm>
#include <cctype>
#include <gmock/gmock.h>

namespace {

class JapaneseTextTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        SetMainWindow(window.get(), screen.get());
        ctx().basicSettings.settingBytes[17] = 1;
        ctx().activeGameState.message.TextSize = 16;
        ChooseDefaultFont();
    }
    void TearDown() override {
        ClearFontCache();
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }
};

TEST_F(JapaneseTextTest, AJapaneseStringDrawsWithAnIpaFace) {
    const int32_t handle = GetFontHandle(0, 16, 5, 0, FontKindAntialiased);
    ASSERT_GT(handle, 0);
    std::string file = platform::FontFaceFile(handle);
    std::transform(file.begin(), file.end(), file.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_THAT(file, testing::HasSubstr("ipa")) << ctx().fontCache.defaultFontName;

    renderer->SetDrawTarget(platform::BackScreen);
    screen->ClearDrawTarget();
    TextRenderer text;
    text.colourTableStale = 0;
    text.colourTable = {platform::MakeScreenColor(255, 255, 255)};
    text.text = "あいう";
    text.originX = 2;
    text.originY = 4;
    text.showAll = 1;
    ResetTextRenderer(text);
    RenderText(text, false, 0, 1.0, 1.0);
    RenderText(text, true, 0, 1.0, 1.0);
    // Lit pixels in each of the three full-width cells of 16 pixels.
    const auto pixels = screen->ReadPixels();
    for (int cell = 0; cell < 3; ++cell) {
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 2 + 16 * cell; x < 2 + 16 * (cell + 1); ++x) {
                lit += pixels.At(x, y)[0] > 128;
            }
        }
        EXPECT_GT(lit, 10) << "cell " << cell;
    }
}

} // namespace
