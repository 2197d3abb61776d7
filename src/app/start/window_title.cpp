/*
 * Builds the main window's title for start-up: either the game's title with its suffix and the
 * function-key hints, or a progress gauge of filled and empty marks with a software-mode marker.
 * The catalog text's placeholders are filled in one by one with ReplaceAll. Each title is stored
 * in the shell state before it is set on the window, if a window exists. Only a progress title
 * then processes the window messages.
 */
#include "app/start/window_title.h"

#include "catalog/catalog.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "platform/window/window.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

#include <string>

namespace {

// The gauge's length: progress p gives p filled marks and 4 - p empty ones, so progress 1 shows
// one filled and three empty.
constexpr int kGaugeSteps = 4;

// A count of zero or less gives an empty string. So progress 5 gives five filled marks and no
// empty ones.
std::string Repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

std::string FirstTitle() {
    const GameBasicSettings& settings = gameData().basicSettings;
    // The first title fills <TITLE> and <TITLE_PLUS> from the basic settings and empties <SOFT>,
    // so it never carries the software-mode marker.
    std::string title = GetCatalogText(u"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更");
    title = ReplaceAll(std::move(title), "<TITLE>", settings.GameTitle());
    title = ReplaceAll(std::move(title), "<TITLE_PLUS>", settings.TitleSuffix());
    return ReplaceAll(std::move(title), "<SOFT>", "");
}

std::string ProgressTitle(int progress) {
    std::string title = GetCatalogText(u"起動中です、初期化処理を行っています");
    title += " <GUAGE>  <SOFT>";
    const std::string gauge = Repeated(GetCatalogText(u"■ "), progress) +
                              Repeated(GetCatalogText(u"□ "), kGaugeSteps - progress);
    // The marker appears for any SoftModeFlag of 1 or more.
    const std::string soft =
        shellState().gameIni.SoftModeFlag >= 1 ? GetCatalogText(u"【ソフトウェアモード】") : "";
    title = ReplaceAll(std::move(title), "<GUAGE>", gauge);
    return ReplaceAll(std::move(title), "<SOFT>", soft);
}

void SetWindowTitle(const std::string& title) {
    // Stored whether or not the window is open yet.
    shellState().windowTitle = title;
    if (platform::Window* window = MainWindow()) {
        window->SetWindowTitle(title);
    }
}

} // namespace

void UpdateWindowTitle(int progress) {
    // Only -1 picks the game title and returns without processing messages. Every other value,
    // even one outside 0 to 4, builds a gauge.
    if (progress == -1) {
        SetWindowTitle(FirstTitle());
        return;
    }
    SetWindowTitle(ProgressTitle(progress));
    // Start-up goes on for a while: let the new title show now.
    if (platform::Window* window = MainWindow()) {
        window->ProcessWindowMessages();
    }
}
