#include "app/frame/text_entry_box.h"

#include "app/context.h"
#include "data/database_access.h"
#include "platform/font/font_kit.h"
#include "platform/input/text_entry.h"
#include "platform/window/default_font.h"
#include "shell/main_window.h"
#include "shell/text_entry_kit.h"

#include <algorithm>

namespace {

// The System DB type that holds the text colours (data n = colour n; items red, green, blue).
constexpr int32_t kTextColourType = 12;

// A colour item; a negative one counts as 0. Each item is read once for its sign and once more
// for its value, as the game data's error reports expect.
int32_t TextColourItem(int32_t colour, int32_t item) {
    const Database& database = ctx().SystemDatabase;
    if (GetDatabaseNumber(database, kTextColourType, colour, item) < 0) {
        return 0;
    }
    return GetDatabaseNumber(database, kTextColourType, colour, item);
}

platform::Color TextColour(int32_t colour) {
    const int32_t blue = TextColourItem(colour, 2);
    const int32_t green = TextColourItem(colour, 1);
    const int32_t red = TextColourItem(colour, 0);
    return platform::MakeScreenColor(red, green, blue);
}

// Slots 1 to 7 take text colours 10, 10, 11, 10, 12, 10, 12, read from the last slot to the
// first; slots 8 to 10 are black and the candidate-list slots keep their colours.
platform::TextEntryColors TextEntryBoxColors() {
    constexpr std::array<int32_t, 7> kSlotColours{10, 10, 11, 10, 12, 10, 12};
    platform::TextEntryColors colors;
    for (size_t slot = kSlotColours.size(); slot-- > 0;) {
        colors[slot] = TextColour(kSlotColours[slot]);
    }
    for (size_t slot = 7; slot < 10; ++slot) {
        colors[slot] = platform::Color{};
    }
    return colors;
}

void SetTextEntryFontKind(int32_t kind) {
    constexpr std::array<int, 4> kFontTypes{
        platform::FontTypePlain, platform::FontTypeAntialiasedFine, platform::FontTypePlainEdge,
        platform::FontTypeAntialiasedFineEdge};
    if (kind >= 0 && kind < static_cast<int32_t>(kFontTypes.size())) {
        platform::SetDefaultFontType(kFontTypes[static_cast<size_t>(kind)]);
    }
}

} // namespace

void DrawTextEntryBox(EventInterpreter& context) {
    EventInterpreter* innermost = &context;
    while (!innermost->Children.empty()) {
        innermost = &innermost->Children.front();
    }
    if (innermost->TextEntry == 0) {
        return;
    }
    Context& c = ctx();
    platform::TextEntryKit& kit = TextEntryKitInUse();
    kit.SetTextEntryColors(TextEntryBoxColors());
    SetTextEntryFontKind(c.activeGameState.message.TextEntryStyle);
    platform::GameScreen* screen = MainScreen();
    if (screen == nullptr) {
        return;
    }
    const int scale = c.shell.WindowScale;
    kit.DrawTextEntry(*screen, c.activeGameState.message.TextEntryPosition[0] * scale,
                      c.activeGameState.message.TextEntryPosition[1] * scale, innermost->TextEntry,
                      true);
}

void DrawTextEntryBoxes() {
    Context& c = ctx();
    DrawTextEntryBox(c.MainInterpreter);
    for (Game_Event& event : c.gameMap.events) {
        if (!event.parallelInterpreters.empty()) {
            DrawTextEntryBox(event.parallelInterpreters.front());
        }
    }
    for (ParallelCommonEntry& entry : c.gameMap.parallelCommonEvents) {
        if (!entry.contexts.empty()) {
            DrawTextEntryBox(entry.contexts.front());
        }
    }
}
