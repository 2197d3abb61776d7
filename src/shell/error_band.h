#pragma once
// The band across the middle of the game screen in which the error reporter shows a report.

#include <functional>
#include <string>
#include <vector>

namespace platform {
class GameScreen;
}

struct ErrorBandText {
    std::string text;
    int y = 0;
};

// The texts of the band and their rows. The message and the detail are cut in two at half their
// length in bytes when they measure screenWidth or more; the location is never cut.
std::vector<ErrorBandText>
LayoutErrorBandTexts(const std::string& message, const std::string& detail,
                     const std::string& location, int screenWidth,
                     const std::function<int(const std::string&)>& measureWidth);

// Sets the default font for the band, paints the band over what the screen holds, writes the texts
// in white and presents the screen. Leaves the blend mode off and the brightness full.
void DrawErrorBand(platform::GameScreen& screen, const std::string& message,
                   const std::string& detail, const std::string& location);
