/*
 * Copies text for the F2 key. A highlighted choice passed in wins; otherwise the newest text
 * picture under the mouse is used. The compiled text is turned into plain text before it goes to
 * the clipboard, and nothing happens while either setting is off.
 */
#include "picture/newest_text_copy.h"

#include "data/helpers.h"
#include "picture/picture_properties.h"
#include "picture/picture_state.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"

#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int32_t kMouseOverProperty = 8;

std::optional<std::string> TextPictureUnderCursor() {
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    // The list is searched from the end, so the last matching picture in it is the one taken.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        // A drawnOpacity of 1 or more excludes pictures never drawn (-1) and ones last drawn
        // invisibly or off-screen (0).
        if (it->isText && it->drawnOpacity >= 1 &&
            GetPictureProperty(*it, kMouseOverProperty) == 1) {
            return PictureTextOf(it->textRenderer);
        }
    }
    return std::nullopt;
}

} // namespace

void CopyNewestTextToClipboard(std::optional<std::string> highlightedChoice) {
    const GameIniSettings& settings = shellState().gameIni;
    // Both settings must be at least 1.
    if (settings.SelectedText_to_ClipBoard_F2 < 1 || settings.ClipBoard_Use < 1) {
        return;
    }
    std::optional<std::string> compiled = std::move(highlightedChoice);
    if (!compiled) {
        compiled = TextPictureUnderCursor();
    }
    if (!compiled) {
        return;
    }
    std::string plain;
    CompiledTextToPlainText(plain, *compiled);
    CopyTextToClipboard(plain);
}
