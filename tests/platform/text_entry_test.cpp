/*
 * Exercises text-entry fields through ScriptedTextEntryKit, driven by direct calls, and through
 * the kit from SystemTextEntryKit, driven by events pushed into SDL. A field is created with a
 * maximum length in characters and a flag that allows cancelling. It is then activated, which
 * turns text input on, and fed text, editing keys and compositions. Its text, cursor, composition
 * and state are read back.
 */
#include "platform/input/input_injection.h"
#include "platform/input/scripted_text_entry.h"

#include <gtest/gtest.h>

namespace {

using platform::ScriptedTextEntryKit;
using platform::TextEntryKey;

TEST(TextEntryKitTest, TypedTextIsEditedAtTheCursorAndCutToTheMaximumInCharacters) {
    ScriptedTextEntryKit kit;
    // The field holds at most 4 characters and refuses cancelling. Text input stays off until some
    // field is activated.
    const int handle = kit.CreateTextEntry(4, false);
    EXPECT_FALSE(kit.textInputOn);
    ASSERT_TRUE(kit.ActivateTextEntry(handle));
    EXPECT_TRUE(kit.textInputOn);

    kit.TypeText("aあ");
    kit.PressKey(TextEntryKey::Left);
    kit.TypeText("b");
    // Typing "aあ" leaves the cursor at 2, Left moves it to 1, and "b" goes in there. Lengths and
    // the cursor count characters, so the three-byte "あ" counts as one.
    EXPECT_EQ(kit.GetTextEntryText(handle), "abあ");
    // One character of room left: the rest of the typed text is dropped.
    kit.PressKey(TextEntryKey::End);
    kit.TypeText("いうえ");
    EXPECT_EQ(kit.GetTextEntryText(handle), "abあい");

    kit.PressKey(TextEntryKey::Backspace);
    kit.PressKey(TextEntryKey::Home);
    kit.PressKey(TextEntryKey::Delete);
    kit.PressKey(TextEntryKey::Right);
    kit.PressKey(TextEntryKey::Backspace);
    // Backspace at the end removes "い", Home goes to 0, and Delete removes "a". Right then passes
    // "b" and Backspace removes it, leaving "あ" with the cursor back at 0.
    EXPECT_EQ(kit.GetTextEntryText(handle), "あ");
    EXPECT_EQ(kit.Field(handle)->cursor, 0u);
    EXPECT_EQ(kit.GetTextEntryState(handle), platform::TextEntryRunning);
}

TEST(TextEntryKitTest, EnterConfirmsAndEscapeCancelsOnlyWhenAllowed) {
    struct Case {
        const char* what;
        bool cancelAllowed;
        TextEntryKey key;
        int state;
    };
    // Escape ends the field only when it was created with cancelling allowed; otherwise the field
    // keeps running.
    const Case cases[] = {
        {"enter", false, TextEntryKey::Enter, platform::TextEntryConfirmed},
        {"escape allowed", true, TextEntryKey::Escape, platform::TextEntryCancelled},
        {"escape refused", false, TextEntryKey::Escape, platform::TextEntryRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTextEntryKit kit;
        const int handle = kit.CreateTextEntry(10, c.cancelAllowed);
        kit.ActivateTextEntry(handle);
        kit.PressKey(c.key);
        EXPECT_EQ(kit.GetTextEntryState(handle), c.state);
        // An ended field takes no more input.
        kit.TypeText("x");
        EXPECT_EQ(kit.GetTextEntryText(handle), c.state == platform::TextEntryRunning ? "x" : "");
    }
}

TEST(TextEntryKitTest, KeysBelongToTheInputMethodWhileItComposes) {
    ScriptedTextEntryKit kit;
    const int handle = kit.CreateTextEntry(10, true);
    kit.ActivateTextEntry(handle);
    kit.TypeText("a");
    kit.SetComposition("かな", 0, 3);
    // While a composition is shown, Enter and Backspace go to the input method: the field neither
    // confirms nor loses its "a", and the composition stays as it was.
    kit.PressKey(TextEntryKey::Enter);
    kit.PressKey(TextEntryKey::Backspace);
    EXPECT_EQ(kit.GetTextEntryState(handle), platform::TextEntryRunning);
    EXPECT_EQ(kit.Field(handle)->composition, "かな");
    // The composed text arrives typed, which ends the composition.
    kit.TypeText("仮名");
    EXPECT_EQ(kit.GetTextEntryText(handle), "a仮名");
    EXPECT_EQ(kit.Field(handle)->composition, "");
}

TEST(TextEntryKitTest, SetTextCutsToTheMaximumAndDeletingTheActiveFieldStopsTextInput) {
    ScriptedTextEntryKit kit;
    const int first = kit.CreateTextEntry(3, false);
    const int second = kit.CreateTextEntry(0, false);
    EXPECT_NE(first, second);
    // Handles are distinct and above 0; 0 is what ActiveHandle reports when no field is active.
    EXPECT_GT(first, 0);
    kit.SetTextEntryText(first, "abcdef");
    EXPECT_EQ(kit.GetTextEntryText(first), "abc");
    // A maximum below 1 holds one character.
    kit.SetTextEntryText(second, "xy");
    EXPECT_EQ(kit.GetTextEntryText(second), "x");

    kit.ActivateTextEntry(first);
    // Deleting the active field also turns text input off and clears the active handle.
    EXPECT_TRUE(kit.DeleteTextEntry(first));
    EXPECT_FALSE(kit.textInputOn);
    EXPECT_EQ(kit.ActiveHandle(), 0);
    // A lost field reads as cancelled, so that nothing waits on it for ever.
    EXPECT_EQ(kit.GetTextEntryState(first), platform::TextEntryCancelled);
    EXPECT_EQ(kit.GetTextEntryText(first), "");
    EXPECT_FALSE(kit.DeleteTextEntry(first));
    EXPECT_FALSE(kit.ActivateTextEntry(first));
}

TEST(TextEntryKitTest, ColourSlotsWithoutAValueKeepTheirColour) {
    ScriptedTextEntryKit kit;
    platform::TextEntryColors first;
    first.fill(platform::Color{1, 2, 3});
    // `first` gives every slot the same colour, while `second` gives a value to slot 0 only, so
    // slot 16 keeps (1, 2, 3) from the first call.
    kit.SetTextEntryColors(first);
    platform::TextEntryColors second;
    second[0] = platform::Color{9, 9, 9};
    kit.SetTextEntryColors(second);
    EXPECT_EQ(kit.Colors()[0], (platform::Color{9, 9, 9}));
    EXPECT_EQ(kit.Colors()[16], (platform::Color{1, 2, 3}));
}

} // namespace

namespace {

// The system kit, fed by events pushed into SDL as its text input and keyboard send them.
TEST(SystemTextEntryKitTest, FollowsSdlTextInputEditingAndKeys) {
    platform::TextEntryKit& kit = platform::SystemTextEntryKit();
    const int handle = kit.CreateTextEntry(10, true);
    ASSERT_TRUE(kit.ActivateTextEntry(handle));
    ASSERT_TRUE(platform::PushTextInputEvent("ab"));
    ASSERT_TRUE(platform::PushTextEditingEvent("かなx", 1, 1));
    ASSERT_NE(kit.Field(handle), nullptr);
    EXPECT_EQ(kit.Field(handle)->composition, "かなx");
    // SDL counts the selection in characters: "な" is bytes 3 to 5.
    EXPECT_EQ(kit.Field(handle)->selectionStart, 3u);
    EXPECT_EQ(kit.Field(handle)->selectionLength, 3u);
    // An empty editing event ends the composition, so the next text input goes into the field.
    ASSERT_TRUE(platform::PushTextEditingEvent("", 0, 0));
    ASSERT_TRUE(platform::PushTextInputEvent("\\"));
    EXPECT_EQ(kit.GetTextEntryText(handle), "ab\\");
    ASSERT_TRUE(platform::PushKeyEvent(14, true)); // Backspace
    // Each key goes down and then up, and only the press is checked. Backspace removes the
    // backslash and Enter confirms.
    platform::PushKeyEvent(14, false);
    ASSERT_TRUE(platform::PushKeyEvent(28, true)); // Enter
    platform::PushKeyEvent(28, false);
    EXPECT_EQ(kit.GetTextEntryText(handle), "ab");
    EXPECT_EQ(kit.GetTextEntryState(handle), platform::TextEntryConfirmed);
    EXPECT_TRUE(kit.DeleteTextEntry(handle));
}

} // namespace
