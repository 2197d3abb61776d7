/*
 * Keeps text-entry fields in a map keyed by handle and edits the active one from typed text,
 * input-method composition and editing keys, then draws it with its cursor. Text and cursor are
 * held as UTF-8 bytes while limits count characters, so the helpers above walk characters with
 * NextUtf8Character to turn character counts into byte offsets. Only the field whose handle is
 * active_ and whose state is still running takes input; an active_ of 0 means none, which works
 * because handles start at 1. StartTextInput runs when the kit goes from no active field to one,
 * and StopTextInput runs when the active field is deleted.
 */
#include "platform/input/text_entry.h"

#include "platform/window/default_font.h"
#include "platform/gl/renderer.h"
#include "platform/window/screen.h"
#include "platform/os/utf8_walk.h"

#include <algorithm>

namespace platform {

namespace {

// Width of the cursor bar in pixels.
constexpr int kTextEntryCursorWidth = 2;

// The byte offset after the first count characters of text (the end when it has fewer).
size_t OffsetAfterCharacters(std::string_view text, size_t count) {
    // Walks forward one character per step and stops early at the end of text, so for "aé" (3
    // bytes) and a count of 5 it returns 3, and for a count of 0 it returns 0.
    size_t offset = 0;
    for (size_t i = 0; i < count && offset < text.size(); ++i) {
        NextUtf8Character(text, offset);
    }
    return offset;
}

// The start of the character that ends at offset.
size_t PreviousCharacterStart(std::string_view text, size_t offset) {
    // Walks from the text's start, remembering where each character began, until the walk reaches
    // offset; the last start seen is the answer. For offset 0 the loop never runs and 0 comes
    // back, so Left and Backspace at the start stay put.
    size_t start = 0;
    for (size_t walk = 0; walk < offset;) {
        start = walk;
        NextUtf8Character(text, walk);
    }
    return start;
}

} // namespace

// Each step of NextUtf8Character counts as one character, whatever number of bytes it consumes.
size_t Utf8CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t offset = 0; offset < text.size(); ++count) {
        NextUtf8Character(text, offset);
    }
    return count;
}

TextEntryKit::TextEntryKit() {
    // Every colour slot starts white until SetTextEntryColors sets it.
    colors_.fill(Color{255, 255, 255});
}

int TextEntryKit::CreateTextEntry(int maxLength, bool cancelAllowed) {
    // nextHandle_ only grows, so handles are never reused and a deleted field's handle stays
    // unknown; starting at 1 leaves 0 free to mean no active field.
    const int handle = nextHandle_++;
    TextEntryField& field = fields_[handle];
    field.maxLength = std::max(maxLength, 1);
    field.cancelAllowed = cancelAllowed;
    return handle;
}

bool TextEntryKit::DeleteTextEntry(int handle) {
    if (fields_.erase(handle) == 0) {
        return false;
    }
    // Deleting any other field leaves the active one and the system's text input as they are.
    if (active_ == handle) {
        active_ = 0;
        StopTextInput();
    }
    return true;
}

bool TextEntryKit::ActivateTextEntry(int handle) {
    if (!fields_.contains(handle)) {
        return false;
    }
    // Text input starts only on the change from no active field; switching from one field to
    // another keeps it running.
    if (active_ == 0) {
        StartTextInput();
    }
    active_ = handle;
    return true;
}

int TextEntryKit::GetTextEntryState(int handle) const {
    const TextEntryField* field = Field(handle);
    return field != nullptr ? field->state : TextEntryCancelled;
}

std::string TextEntryKit::GetTextEntryText(int handle) const {
    const TextEntryField* field = Field(handle);
    return field != nullptr ? field->text : std::string();
}

bool TextEntryKit::SetTextEntryText(int handle, std::string_view text) {
    auto found = fields_.find(handle);
    if (found == fields_.end()) {
        return false;
    }
    TextEntryField& field = found->second;
    // The cut counts characters, not bytes, so a multibyte character is not split: with maxLength
    // 2, "héllo" keeps "hé".
    field.text = std::string(
        text.substr(0, OffsetAfterCharacters(text, static_cast<size_t>(field.maxLength))));
    field.cursor = field.text.size();
    return true;
}

const TextEntryField* TextEntryKit::Field(int handle) const {
    auto found = fields_.find(handle);
    return found != fields_.end() ? &found->second : nullptr;
}

void TextEntryKit::SetTextEntryColors(const TextEntryColors& colors) {
    for (size_t slot = 0; slot < TextEntryColorSlots; ++slot) {
        if (colors[slot].has_value()) {
            colors_[slot] = *colors[slot];
        }
    }
}

TextEntryField* TextEntryKit::ActiveField() {
    auto found = fields_.find(active_);
    // A field that was confirmed or cancelled counts as inactive, so typed input, composition and
    // keys are dropped once it has ended.
    if (found == fields_.end() || found->second.state != TextEntryRunning) {
        return nullptr;
    }
    return &found->second;
}

void TextEntryKit::TypeText(std::string_view text) {
    TextEntryField* field = ActiveField();
    if (field == nullptr) {
        return;
    }
    const size_t limit = static_cast<size_t>(field->maxLength);
    // room is the number of characters still allowed; the min keeps the subtraction from wrapping
    // if text ever held more than the limit. With maxLength 5 and 3 characters held, room is 2,
    // and typing "abc" inserts only "ab" at the cursor.
    const size_t room = limit - std::min(Utf8CharacterCount(field->text), limit);
    const std::string_view taken = text.substr(0, OffsetAfterCharacters(text, room));
    field->text.insert(field->cursor, taken);
    field->cursor += taken.size();
    // Committed text ends any composition in progress.
    field->composition.clear();
}

void TextEntryKit::SetComposition(std::string_view text, size_t selectionStart,
                                  size_t selectionLength) {
    TextEntryField* field = ActiveField();
    if (field == nullptr) {
        return;
    }
    field->composition = std::string(text);
    // The selection is clamped into the composition's bytes: a start of 10 on a 4-byte composition
    // becomes 4, and the length then becomes 0.
    field->selectionStart = std::min(selectionStart, text.size());
    field->selectionLength = std::min(selectionLength, text.size() - field->selectionStart);
}

void TextEntryKit::PressKey(TextEntryKey key) {
    TextEntryField* field = ActiveField();
    // While the input method composes, the keys are its own.
    if (field == nullptr || !field->composition.empty()) {
        return;
    }
    std::string& text = field->text;
    switch (key) {
    case TextEntryKey::Enter:
        field->state = TextEntryConfirmed;
        break;
    case TextEntryKey::Escape:
        // Without cancelAllowed, Escape does nothing and the field keeps running.
        if (field->cancelAllowed) {
            field->state = TextEntryCancelled;
        }
        break;
    case TextEntryKey::Backspace:
        if (field->cursor > 0) {
            // Erases the whole character before the cursor, however many bytes it takes.
            const size_t start = PreviousCharacterStart(text, field->cursor);
            text.erase(start, field->cursor - start);
            field->cursor = start;
        }
        break;
    case TextEntryKey::Delete:
        if (field->cursor < text.size()) {
            size_t end = field->cursor;
            // end moves past one character, so Delete removes the whole character at the cursor.
            NextUtf8Character(text, end);
            text.erase(field->cursor, end - field->cursor);
        }
        break;
    case TextEntryKey::Left:
        field->cursor = PreviousCharacterStart(text, field->cursor);
        break;
    case TextEntryKey::Right:
        // The guard stops Right from walking past the end of the text.
        if (field->cursor < text.size()) {
            NextUtf8Character(text, field->cursor);
        }
        break;
    case TextEntryKey::Home:
        field->cursor = 0;
        break;
    case TextEntryKey::End:
        field->cursor = text.size();
        break;
    }
}

void TextEntryKit::DrawTextEntry(GameScreen& screen, int x, int y, int handle, bool candidateList) {
    const TextEntryField* field = Field(handle);
    if (field == nullptr) {
        return;
    }
    const int height = GetDefaultFontSettings().size;
    // The text is split at the cursor so the composition can be drawn between the two halves
    // without being part of the text.
    const std::string before = field->text.substr(0, field->cursor);
    const std::string after = field->text.substr(field->cursor);
    const std::string& composition = field->composition;
    const int beforeWidth = MeasureTextDefaultFont(before);
    const int compositionX = x + beforeWidth;
    const int compositionWidth = MeasureTextDefaultFont(composition);

    DrawTextDefaultFont(screen, x, y, before, colors_[0], colors_[7]);
    // The second half starts past the composition's width, leaving the gap where the composition
    // is drawn.
    DrawTextDefaultFont(screen, compositionX + compositionWidth, y, after, colors_[0], colors_[7]);
    Renderer& drawing = screen.Drawing();
    int cursorX = compositionX;
    Color cursorColor = colors_[1];
    if (!composition.empty()) {
        DrawTextDefaultFont(screen, compositionX, y, composition, colors_[2], colors_[8]);
        if (field->selectionLength > 0) {
            const int selectionX =
                compositionX + MeasureTextDefaultFont(composition.substr(0, field->selectionStart));
            DrawTextDefaultFont(screen, selectionX, y,
                                composition.substr(field->selectionStart, field->selectionLength),
                                colors_[5], colors_[9]);
        }
        drawing.DrawShapeBox(compositionX, y + height, compositionX + compositionWidth,
                             y + height + 1, colors_[4], true);
        // While composing, the cursor sits at the start of the composition's selected part and
        // takes slot 3, the composition's cursor colour.
        cursorX =
            compositionX + MeasureTextDefaultFont(composition.substr(0, field->selectionStart));
        cursorColor = colors_[3];
    }
    // Confirmed and cancelled fields are drawn without a cursor bar.
    if (field->state == TextEntryRunning) {
        drawing.DrawShapeBox(cursorX, y, cursorX + kTextEntryCursorWidth, y + height, cursorColor,
                             true);
    }
    if (candidateList) {
        // The box handed to the input method starts at the cursor, is as wide as the composition
        // plus the cursor bar, and is one line of the default font high.
        PlaceCandidateList(cursorX, y, compositionWidth + kTextEntryCursorWidth, height,
                           screen.Width(), screen.Height());
    }
}

} // namespace platform
