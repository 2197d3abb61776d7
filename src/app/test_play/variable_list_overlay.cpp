/*
 * Draws the variable list onto an OverlayFrame while the game waits, walking the sections from
 * ListSections in order, with each section's entry count taken from its System database type. A
 * ListCursor moves down the rows and then across the columns. When a column would start at or
 * beyond PageWidth, VariablePages draws the page's progress bar and waits for a page turn, and the
 * frame is cleared for the next page. VariablePages holds the screen size, the remembered
 * horizontal offset, the count of entries drawn and the hold counter shared by every wait.
 */
#include "app/test_play/variable_list_overlay.h"

#include "app/context.h"
#include "app/test_play/overlay_frame.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "shell/text_conversion.h"
#include "variables/variable_store.h"

#include <algorithm>
#include <vector>

namespace {

constexpr platform::Color kVariableWhite{255, 255, 255};
constexpr platform::Color kSectionYellow{255, 255, 111};
constexpr platform::Color kProgressOutline{225, 225, 255};
constexpr platform::Color kProgressFill{125, 125, 255};
// Column width, and also the unit that PageWidth rounds to.
constexpr int32_t kColumnWidth = 320;
constexpr int32_t kRowHeight = 10;
// A held button turns its first page on the 31st poll in a row.
constexpr int32_t kDecideHoldPolls = 30;
constexpr int32_t kNumberNameWidth = 36;
constexpr int32_t kTextNameWidth = 40;
// A string value is cut to 32 bytes before its name is added, then the whole text is cut to the
// display width of 40.
constexpr size_t kTextValueBytes = 32;

// System database types of the lists' names: 14 + g for variable group g, then the string
// variables, the system variables and the system strings.
constexpr int32_t kGroupNameType = 14;
constexpr int32_t kStringNameType = 4;
constexpr int32_t kSystemValueNameType = 6;
constexpr int32_t kSystemStringNameType = 5;

std::string NameOf(int32_t type, int32_t index) {
    return GetDataName(ctx().SystemDatabase, type, index, 0);
}

std::string NumberEntry(const char16_t* format, int32_t lead, int32_t index, int32_t value,
                        int32_t type) {
    const std::string name = TruncateToDisplayWidth(NameOf(type, index), kNumberNameWidth, true);
    return FormatText(OverlayText(format).c_str(), lead, index, value, name.c_str());
}

std::string TextEntry(const char16_t* format, int32_t index, VariableId id, int32_t type) {
    std::string value = GetStringVariable(ctx().variableStore, id);
    if (value.size() > kTextValueBytes) {
        value.resize(kTextValueBytes);
    }
    const std::string shown =
        TruncateToDisplayWidth(value + "(" + NameOf(type, index) + ")", kTextNameWidth, true);
    return FormatText(OverlayText(format).c_str(), index, shown.c_str());
}

// A null label means no heading. section picks the entry format in VariableListEntryText, and
// nameType gives both the entry count and the names.
struct Section {
    const char16_t* label;
    int32_t section;
    int32_t group;
    int32_t nameType;
};

std::vector<Section> ListSections() {
    std::vector<Section> sections;
    const size_t groups = ctx().variableStore.variableGroups.size();
    for (size_t g = 0; g < groups; ++g) {
        const int32_t group = static_cast<int32_t>(g);
        // Only group 0 is labelled, so every variable group is listed under one heading.
        sections.push_back(
            {g == 0 ? u"■通常変数-----" : nullptr, 0, group, kGroupNameType + group});
    }
    sections.push_back({u"■文字列変数---", 1, 0, kStringNameType});
    sections.push_back({u"■ｼｽﾃﾑ変数-----", 2, 0, kSystemValueNameType});
    sections.push_back({u"■ｼｽﾃﾑ文字列(読み取り専用)---", 3, 0, kSystemStringNameType});
    return sections;
}

// Where the next item goes: the next row while it stays above the limit, else the top of the
// next column.
struct ListCursor {
    int32_t x = 0;
    int32_t y = 0;
    // Called before each item is drawn, so the first item goes one row below the location header
    // at y 0. With height 480 and margin 28, rows run while y + 10 < 452: y reaches 450, and the
    // next item starts a new column at y 0.
    void Place(int32_t screenHeight, int32_t bottomMargin) {
        if (y + kRowHeight < screenHeight - bottomMargin) {
            y += kRowHeight;
        } else {
            x += kColumnWidth;
            y = 0;
        }
    }
};

class VariablePages {
public:
    // The offset is read once, and items are drawn shifted left by it.
    VariablePages(OverlayFrame& frame, int64_t total) : frame_(frame), total_(total) {
        const Context& context = ctx();
        width_ = context.shell.ScreenWidth;
        height_ = context.shell.ScreenHeight;
        offset_ = context.run.VariableListOffset;
    }

    void DrawText(const ListCursor& at, const std::string& text, platform::Color colour) {
        platform::DrawTextDefaultFont(frame_.Screen(), at.x - offset_, at.y, text, colour);
    }

    void DrawProgressBar() {
        if (total_ > 0) {
            platform::Renderer& renderer = frame_.Screen().Drawing();
            renderer.SetBlendMode(platform::BlendMode::Alpha, 190);
            renderer.DrawShapeBox(5, height_ - 10, width_ - 5, height_, kProgressOutline, false);
            const int64_t span = width_ - 10;
            // The fill covers only this page's share of the total. Width 640, total 200, 100 shown
            // before and 150 now fills x 320 to 477; the products are 64-bit.
            renderer.DrawShapeBox(static_cast<int32_t>(span * shownAtBreak_ / total_ + 5),
                                  height_ - 10, static_cast<int32_t>(span * shown_ / total_ + 5),
                                  height_, kProgressFill, true);
            renderer.SetBlendMode(platform::BlendMode::None, 255);
        }
        // Updated even when total is 0, so the next page's share starts where this one ended.
        shownAtBreak_ = shown_;
    }

    // False when the window is being closed.
    bool WaitForDecide() {
        return frame_.WaitOnPage([this](const InputState& input) {
            return VariableListTurnsPage(input, decideHold_) ? OverlayPoll::Done
                                                             : OverlayPoll::Stay;
        });
    }

    void CountShown() { ++shown_; }

private:
    OverlayFrame& frame_;
    int64_t total_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t offset_ = 0;
    int64_t shown_ = 0;
    int64_t shownAtBreak_ = 0;
    // Belongs to the whole list: once a hold has turned a page, each further held poll turns one.
    int32_t decideHold_ = 0;
};

int32_t PageWidth() {
    const ShellGlobals& shell = ctx().shell;
    const int32_t scale = std::max(1, shell.WindowScale);
    // The screen width is rounded down to a multiple of the scale, 20 is added, and the sum is
    // rounded down to whole columns, never below one. 630 at scale 1 gives 640 (two columns), and
    // 300 gives 320.
    return std::max(kColumnWidth,
                    (shell.ScreenWidth / scale * scale + 20) / kColumnWidth * kColumnWidth);
}

void DrawLocationHeader(VariablePages& pages) {
    const RunLoopLocation& where = ctx().currentLocation;
    pages.DrawText({0, 0},
                   FormatText(OverlayText(u"Ev%d CommonEv%d %d行").c_str(), where.MapEventId,
                              where.CommonEventId, where.Line),
                   kVariableWhite);
}

} // namespace

std::string VariableListEntryText(int32_t section, int32_t group, int32_t index) {
    VariableStore& store = ctx().variableStore;
    switch (section) {
    case 0:
        // Group variables are read at 2,000,000 + 100,000 × group + index, so group 1, index 5
        // reads 2,100,005.
        return NumberEntry(u"■V%d-%.2i:%5d(%s)", group, index,
                           GetVariable(store, 2000000 + 100000 * group + index),
                           kGroupNameType + group);
    case 1:
        // String, system and system-string entries read 3,000,000, 9,000,000 and 9,900,000 plus
        // the index.
        return TextEntry(u"●S%.2i:%s", index, 3000000 + index, kStringNameType);
    case 2: {
        const std::string name =
            TruncateToDisplayWidth(NameOf(kSystemValueNameType, index), kNumberNameWidth, true);
        return FormatText(OverlayText(u"★Sys%.2i:%5d(%s)").c_str(), index,
                          GetVariable(store, 9000000 + index), name.c_str());
    }
    default:
        return TextEntry(u"※SysS%.2i:%s", index, 9900000 + index, kSystemStringNameType);
    }
}

bool VariableListTurnsPage(const InputState& input, int32_t& hold) {
    // A fresh press turns the page at once and leaves the hold count as it was.
    if (input.decideNew || input.mouseLeftNew) {
        return true;
    }
    if (input.decideHeld || input.mouseLeftHeld) {
        // Pre-increment: the 31st held poll makes 31 > 30, and the count keeps growing, so every
        // held poll after that turns too.
        return ++hold > kDecideHoldPolls;
    }
    hold = 0;
    return false;
}

void ShowVariableList(bool first) {
    Context& context = ctx();
    if (!context.shell.TestPlayMode) {
        return;
    }
    // Without first, the offset remembered from an earlier opening is kept.
    if (first) {
        context.run.VariableListOffset = 0;
    }
    OverlayFrame frame;
    if (!frame.Open()) {
        return;
    }
    const std::vector<Section> sections = ListSections();
    const Database& system = context.SystemDatabase;
    // The sum of every section's count is the progress bar's whole, using the same counts that the
    // loop below walks.
    int64_t total = 0;
    for (const Section& section : sections) {
        total += GetDataCount(system, section.nameType);
    }
    VariablePages pages(frame, total);
    const int32_t pageWidth = PageWidth();
    const int32_t height = context.shell.ScreenHeight;

    frame.DrawPageBackground();
    DrawLocationHeader(pages);
    ListCursor at;
    for (const Section& section : sections) {
        if (section.label != nullptr) {
            // Headings keep a bottom margin of 8 and entries 28, which keeps entries clear of the
            // 10-pixel bar at the bottom.
            at.Place(height, 8);
            pages.DrawText(at, OverlayText(section.label), kSectionYellow);
        }
        const int32_t count = GetDataCount(system, section.nameType);
        for (int32_t i = 0; i < count; ++i) {
            at.Place(height, 28);
            // A column starting at or past the page width ends the page; Place has already set y
            // to 0, so only x goes back.
            if (at.x >= pageWidth) {
                pages.DrawProgressBar();
                if (!pages.WaitForDecide()) {
                    // A closing window ends the list without drawing further.
                    return;
                }
                at.x = 0;
                // Later pages have no location header.
                frame.DrawPageBackground();
            }
            pages.DrawText(at, VariableListEntryText(section.section, section.group, i),
                           kVariableWhite);
            pages.CountShown();
        }
    }
    pages.DrawProgressBar();
    // The last page's turn ends the list whether or not the window is closing.
    pages.WaitForDecide();
}
