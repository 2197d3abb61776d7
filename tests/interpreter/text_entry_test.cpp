/*
 * Tests the text entry source (3) of the string operation. It opens an input field through the
 * scripted kit held in ctx().textEntryKit and makes the event wait across frames. StartList builds
 * a two-command list: the entry, then a variable operation that sets V0 to 1, so V0 shows whether
 * the event has moved past the entry. RunFrame clears the command count and runs one interpreter
 * frame. Tests type into the kit or set the input flags for Escape and automatic Enter, then check
 * the stored text, TextEntryResult, TextEntryState and that the field has closed.
 */
#include "interpreter/interpreter_state.h"
#include "interpreter/string_operation_fixture.h"
#include "interpreter/text_entry_wait.h"
#include "normal_variables.h"
#include "platform/font/font_kit.h"
#include "platform/input/scripted_text_entry.h"
#include "platform/window/default_font.h"
#include "shell/shell_state.h"
#include "text/fonts.h"

#include <functional>

namespace {

// Option bits of the entry command: 0x1000 lets Escape cancel, and 0x2000 fills the field with the
// target's text first. Without 0x1000 the field reports cancelAllowed as false.
constexpr int32_t EntryMayCancel = 0x1000;
constexpr int32_t EntryStartsWithTarget = 0x2000;

class TextEntryTest : public StringOperationTest {
protected:
    void SetUp() override {
        StringOperationTest::SetUp();
        // The kit's default font is the process's: it is given back as it was.
        savedFont = platform::GetDefaultFontSettings();
        RegisterStringOperationCommand();
        ctx().textEntryKit = &kit;
        ctx().input = InputState{};
        // Format 250 with UTF-8 text is the starting point; under it a requested length of 10
        // stays 10.
        SetFormat(250, 1);
    }
    void TearDown() override {
        // The kit is a member and is destroyed with the fixture, so the context's pointer to it is
        // cleared first.
        ctx().textEntryKit = nullptr;
        platform::SetDefaultFontFace(savedFont.face);
        platform::SetDefaultFontSize(savedFont.size);
        platform::SetDefaultFontType(savedFont.type);
        platform::SetDefaultFontThickness(savedFont.thickness);
        StringOperationTest::TearDown();
    }

    // Both values are read by the entry handler: the format number by the length and Escape rules,
    // and the UTF-8 flag by the length rule.
    static void SetFormat(int16_t version, int32_t utf8) {
        ctx().basicSettings.shorts[15] = version;
        ctx().basicSettings.TextIsUtf8 = utf8;
    }
    static int32_t Result() { return ctx().interpreter.TextEntryResult; }

    // A text entry into StrTarget (appending, so that its text becomes the prefix), then V0 = 1.
    void StartList(int32_t options, int32_t maxLength = 10) {
        list = CommandList({Command(StrOpCode, {StrTarget, StrFromEntry | options, maxLength}),
                            Command(121, {V0, 1, 0, 0})});
        context = ContextRunning(list);
    }
    void RunFrame() {
        // The count is set back to 0 before every run, so counts from earlier frames do not carry
        // into this one.
        ctx().interpreterRun.CommandCount = 0;
        RunEventInterpreter(context);
    }

    platform::ScriptedTextEntryKit kit;
    platform::DefaultFontSettings savedFont;
    std::vector<EventCommand> list;
    EventInterpreter context;
};

TEST_F(TextEntryTest, AConfirmedEntryStoresThePrefixAndTheTypedTextAsCompiledText) {
    SetText(StrTarget, "pre");
    StartList(StrOperation(1));
    // The first frame opens the field and stops the event at the entry.
    RunFrame();
    // The field is open and active, the target emptied, and the context waits.
    ASSERT_NE(context.TextEntry, 0);
    const int handle = context.TextEntry;
    EXPECT_EQ(kit.ActiveHandle(), handle);
    EXPECT_TRUE(kit.textInputOn);
    EXPECT_EQ(kit.Field(handle)->maxLength, 10);
    EXPECT_FALSE(kit.Field(handle)->cancelAllowed);
    EXPECT_EQ(context.TextEntryOption, 1);
    EXPECT_EQ(Text(StrTarget), "");
    EXPECT_EQ(ctx().interpreterRun.TextEntryState, 1);
    EXPECT_EQ(Result(), 1);
    // A second frame with no input leaves the event waiting, so V0 is still 0.
    RunFrame();
    EXPECT_EQ(Var(V0), 0);

    // The typed text holds a backslash and a 0x01 byte. On storing, the backslash becomes the
    // block and the 0x01 is dropped, and the "pre" saved when the field opened goes in front.
    kit.TypeText("a\\b\x01"
                 "c");
    kit.PressKey(platform::TextEntryKey::Enter);
    RunFrame();
    EXPECT_EQ(Text(StrTarget), "pre"
                               "a" +
                                   StrBackslashBlock + "bc");
    // TextEntryResult is 1 while the field is open, 0 after a confirmed entry and -1 after a
    // cancel.
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(ctx().interpreterRun.TextEntryState, 0);
    EXPECT_EQ(context.TextEntry, 0);
    EXPECT_EQ(kit.Field(handle), nullptr);
    EXPECT_FALSE(kit.textInputOn);
    // The event goes on in the same frame.
    EXPECT_EQ(Var(V0), 1);
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(TextEntryTest, EachWayOfEndingStoresWhatItShould) {
    struct Case {
        const char* what;
        int32_t options;
        int16_t version;
        std::function<void(platform::TextEntryKit&)> act;
        bool ended;
        std::string stored;
        int32_t result;
    };
    // This sets the interpreter's newly-pressed Escape flag instead of pressing a key in the
    // field.
    const auto escape = [](platform::TextEntryKit&) { ctx().input.escapeNew = 1; };
    // In each row, ended says whether the field closed in the second frame (and so V0 became 1),
    // stored is the target afterwards, and result is TextEntryResult. At format 202, Escape
    // cancels even without the option. At 250, Escape without the option leaves the field open and
    // the target still emptied.
    const Case cases[] = {
        {"the field cancelled", EntryMayCancel, 250,
         [](platform::TextEntryKit& k) { k.PressKey(platform::TextEntryKey::Escape); }, true, "pre",
         -1},
        {"escape that may cancel", EntryMayCancel, 250, escape, true, "pre", -1},
        {"escape that may not cancel", 0, 250, escape, false, "", 1},
        {"escape in old data always cancels", 0, 202, escape, true, "pre", -1},
        {"the automatic Enter", 0, 250, [](platform::TextEntryKit&) { ctx().input.autoEnter = 1; },
         true, "prexy", 0},
        {"nothing pressed", EntryMayCancel, 250, [](platform::TextEntryKit&) {}, false, "", 1},
        // Escape alone cannot end such an entry, but an entry that ends with Escape newly
        // pressed keeps only the prefix.
        {"the automatic Enter with escape", 0, 250,
         [](platform::TextEntryKit&) {
             ctx().input.autoEnter = 1;
             ctx().input.escapeNew = 1;
         },
         true, "pre", -1},
        {"Enter in the field with escape", 0, 250,
         [](platform::TextEntryKit& k) {
             k.PressKey(platform::TextEntryKey::Enter);
             ctx().input.escapeNew = 1;
         },
         true, "pre", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Input, format, target and V0 are reset for each row, and the context is destroyed at the
        // end, so no row sees a field or key from the one before.
        ctx().input = InputState{};
        SetFormat(c.version, 1);
        SetText(StrTarget, "pre");
        SetVar(V0, 0);
        StartList(StrOperation(1) | c.options);
        RunFrame();
        ASSERT_NE(context.TextEntry, 0);
        // Every row types "xy" first, so a confirmed entry stores "prexy" and a cancelled one
        // keeps only "pre".
        kit.TypeText("xy");
        c.act(kit);
        RunFrame();
        EXPECT_EQ(context.TextEntry == 0, c.ended);
        EXPECT_EQ(Var(V0), c.ended ? 1 : 0);
        EXPECT_EQ(Text(StrTarget), c.stored);
        EXPECT_EQ(Result(), c.result);
        // Leave nothing open for the next case.
        DestroyEventInterpreter(context);
    }
}

TEST_F(TextEntryTest, AnEntryRequestedWhileAnotherRunsIsTriedAgain) {
    SetText(StrTarget, "old");
    // While an entry is running, the handler returns false without opening a field or touching the
    // target, so the command is not finished. Once the state is back to 0, the same call opens the
    // field.
    ctx().interpreterRun.TextEntryState = 1;
    EventCommand command = Command(StrOpCode, {StrTarget, StrFromEntry, 10});
    EventInterpreter waiting = ContextFor(command);
    EXPECT_FALSE(StringOperationCommand(waiting));
    EXPECT_EQ(waiting.TextEntry, 0);
    EXPECT_EQ(Text(StrTarget), "old");
    ctx().interpreterRun.TextEntryState = 0;
    EXPECT_TRUE(StringOperationCommand(waiting));
    EXPECT_NE(waiting.TextEntry, 0);
    DestroyEventInterpreter(waiting);
}

TEST_F(TextEntryTest, TheMaximumLengthIsWidenedForNarrowTextsAndLimited) {
    struct Case {
        int32_t requested;
        int16_t version;
        int32_t utf8;
        int expected;
    };
    // A request of 10 stays 10 at format 230 with UTF-8, but becomes 15 at format 229 or with
    // UTF-8 off. A request of 9 with UTF-8 off becomes 13. Requests of 2 and -5 both come out as
    // 4, and 100000 and 4000 are both held to 5000.
    const Case cases[] = {
        {10, 230, 1, 10}, {2, 250, 1, 4},  {10, 229, 1, 15},       {10, 250, 0, 15},
        {9, 200, 0, 13},  {-5, 250, 1, 4}, {100000, 250, 1, 5000}, {4000, 200, 0, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " in format " << c.version);
        SetFormat(c.version, c.utf8);
        EventCommand command = Command(StrOpCode, {StrTarget, StrFromEntry, c.requested});
        EventInterpreter one = ContextFor(command);
        ASSERT_TRUE(StringOperationCommand(one));
        EXPECT_EQ(kit.Field(one.TextEntry)->maxLength, c.expected);
        DestroyEventInterpreter(one);
    }
}

TEST_F(TextEntryTest, TheFieldCanStartWithTheTargetsTextWithItsBackslashesBack) {
    // The target holds a backslash block and a colour block. When the field starts with the
    // target's text, the backslash block appears as a plain backslash and the colour block's bytes
    // go in unchanged.
    SetText(StrTarget, "a" + StrBackslashBlock + "b" + StrColourBlock);
    StartList(EntryStartsWithTarget);
    RunFrame();
    ASSERT_NE(context.TextEntry, 0);
    EXPECT_EQ(kit.GetTextEntryText(context.TextEntry), "a\\b" + StrColourBlock);
    // Assign: no prefix; the target is emptied until the entry ends.
    EXPECT_EQ(Text(StrTarget), "");
    kit.PressKey(platform::TextEntryKey::Backspace);
    kit.PressKey(platform::TextEntryKey::Enter);
    RunFrame();
    // Backspace took the block's last byte; the store drops its 0x01 opener, the rest stays.
    EXPECT_EQ(Text(StrTarget), "a" + StrBackslashBlock + "b" + StrColourBlock.substr(1, 5));
}

TEST_F(TextEntryTest, AContextRemovedWithItsEntryOpenStoresThePrefix) {
    SetText(StrTarget, "pre");
    StartList(StrOperation(1));
    RunFrame();
    const int handle = context.TextEntry;
    ASSERT_NE(handle, 0);
    kit.TypeText("lost");
    // Destroying the context while its field is open ends the entry as a cancel: the typed "lost"
    // is dropped, the saved prefix goes back into the target, and the kit's field and text input
    // are closed.
    DestroyEventInterpreter(context);
    EXPECT_EQ(Text(StrTarget), "pre");
    EXPECT_EQ(Result(), -1);
    EXPECT_EQ(ctx().interpreterRun.TextEntryState, 0);
    EXPECT_EQ(kit.Field(handle), nullptr);
    EXPECT_FALSE(kit.textInputOn);
}

TEST_F(TextEntryTest, TheFieldsFontIsTheMessageFontAtTheWindowScale) {
    struct Case {
        const char* what;
        std::string overrideFace;
        int8_t antialiasSetting;
        std::string face;
        int type;
    };
    const Case cases[] = {
        {"the default face, smoothed", "", 0, "Default Face", platform::FontTypeAntialiased},
        {"the override face, plain", "Override Face", 1, "Override Face", platform::FontTypePlain},
    };
    // The field's font is set through the process-wide default font. Its size is TextSize 18 times
    // WindowScale 2, which is 36, and its thickness is FontThickness. Its face is FontText when
    // that is not empty, and otherwise the font cache's default name. An antialiasSetting of 0
    // gives the antialiased type and 1 the plain one.
    ctx().shell.WindowScale = 2;
    ctx().activeGameState.message.TextSize = 18;
    ctx().activeGameState.fonts.FontThickness = 7;
    ctx().fontCache.defaultFontName = "Default Face";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx().activeGameState.fonts.FontText = c.overrideFace;
        ctx().basicSettings.settingBytes[14] = c.antialiasSetting;
        EventCommand command = Command(StrOpCode, {StrTarget, StrFromEntry, 10});
        EventInterpreter one = ContextFor(command);
        ASSERT_TRUE(StringOperationCommand(one));
        const platform::DefaultFontSettings font = platform::GetDefaultFontSettings();
        EXPECT_EQ(font.size, 36);
        EXPECT_EQ(font.face, c.face);
        EXPECT_EQ(font.thickness, 7);
        EXPECT_EQ(font.type, c.type);
        DestroyEventInterpreter(one);
    }
}

TEST(EnteredTextTest, ControlBytesGoAndBackslashesBecomeBlocks) {
    // Each backslash becomes the three-byte block, so two backslashes give two blocks, and every
    // 0x01 byte is removed, so "\x01x\x01\x01" leaves "x".
    EXPECT_EQ(EnteredTextToCompiled("a\\b"), std::string("a\x01\x02\x01"
                                                         "b",
                                                         5));
    EXPECT_EQ(EnteredTextToCompiled(std::string("\x01x\x01\x01", 4)), "x");
    EXPECT_EQ(EnteredTextToCompiled("\\\\"), std::string("\x01\x02\x01\x01\x02\x01", 6));
    EXPECT_EQ(EnteredTextToCompiled(""), "");
}

} // namespace
