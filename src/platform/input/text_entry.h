#pragma once
// Text-entry fields: a line of text the player types, with a cursor and the input method's
// composition, confirmed with Enter or cancelled with Escape. The kit keeps the fields by handle
// and gives the typed input to the active one; the system kit takes it from SDL's text input, the
// scripted kit from the caller. Texts are UTF-8; lengths count characters. Main thread only.

#include "platform/gl/color.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class GameScreen;

// What GetTextEntryState reports.
constexpr int TextEntryRunning = 0;
constexpr int TextEntryConfirmed = 1;
constexpr int TextEntryCancelled = -1;

// The keys that edit a field.
enum class TextEntryKey { Enter, Escape, Backspace, Delete, Left, Right, Home, End };

struct TextEntryField {
    // Characters the text may hold.
    int maxLength = 0;
    bool cancelAllowed = false;
    std::string text;
    // Byte offset of the cursor in text, always at a character's start.
    size_t cursor = 0;
    // What the input method is composing, not yet part of the text, and the part of it that is
    // selected (byte offsets).
    std::string composition;
    size_t selectionStart = 0;
    size_t selectionLength = 0;
    int state = TextEntryRunning;
};

// The colour slots of SetTextEntryColors: 0 the typed text, 1 the cursor, 2 the composition,
// 3 the cursor inside it, 4 the composition's underline, 5 its selected part, 6 the input-mode
// text, 7 to 9 the edges of the typed text, the composition and its selected part; 10 to 16
// belong to a candidate list of the kit's own, which the system's input method draws instead.
constexpr size_t TextEntryColorSlots = 17;
using TextEntryColors = std::array<std::optional<Color>, TextEntryColorSlots>;

class TextEntryKit {
public:
    TextEntryKit();
    virtual ~TextEntryKit() = default;

    // A new field, running and empty; a handle greater than 0. A maximum below 1 counts as 1.
    int CreateTextEntry(int maxLength, bool cancelAllowed);
    // False for an unknown handle. Deleting the active field stops the typed input.
    bool DeleteTextEntry(int handle);
    // Makes the field the one that takes typed input; false for an unknown handle.
    bool ActivateTextEntry(int handle);
    // Running, confirmed or cancelled; an unknown handle reads as cancelled, so that a wait on a
    // lost field ends.
    int GetTextEntryState(int handle) const;
    // The typed text; empty for an unknown handle.
    std::string GetTextEntryText(int handle) const;
    // Replaces the text (cut to the maximum) and puts the cursor at its end.
    bool SetTextEntryText(int handle, std::string_view text);
    // Null for an unknown handle.
    const TextEntryField* Field(int handle) const;
    int ActiveHandle() const { return active_; }

    // Slots without a value keep their colour.
    void SetTextEntryColors(const TextEntryColors& colors);
    const std::array<Color, TextEntryColorSlots>& Colors() const { return colors_; }

    // Typed input for the active field; nothing happens without one or once it has ended.
    void TypeText(std::string_view text);
    void SetComposition(std::string_view text, size_t selectionStart, size_t selectionLength);
    void PressKey(TextEntryKey key);

    // Draws the field in the default font with the top-left corner of its text at (x, y): the
    // text, the composition at the cursor, underlined, and the cursor bar. The candidate list
    // flag asks the system's input method to show its list below the field.
    void DrawTextEntry(GameScreen& screen, int x, int y, int handle, bool candidateList);

protected:
    // The system kit turns the system's text input on and off and places its candidate list.
    virtual void StartTextInput() {}
    virtual void StopTextInput() {}
    // The box (x, y, width, height) in pixels of a game screen of the given size.
    virtual void PlaceCandidateList(int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                                    int /*screenWidth*/, int /*screenHeight*/) {}

private:
    TextEntryField* ActiveField();

    std::map<int, TextEntryField> fields_;
    int nextHandle_ = 1;
    int active_ = 0;
    std::array<Color, TextEntryColorSlots> colors_{};
};

// The fields of the running game, fed by SDL's text input and keyboard events. Made on first use
// and kept for the process; main thread only.
TextEntryKit& SystemTextEntryKit();

// The number of characters in a UTF-8 text, a bad byte counting as one.
size_t Utf8CharacterCount(std::string_view text);

} // namespace platform
