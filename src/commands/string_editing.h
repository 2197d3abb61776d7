#pragma once
// The text-editing steps of the string operation command. They work on compiled text (a block
// opens with 0x01 and is stepped over whole); each is pure and ends on any bytes.

#include <string>

// A text cut in two: the part an operation takes and the part left over.
struct TextSplit {
    std::string taken;
    std::string rest;
};

// Carriage returns removed; the text before the first line feed and the text after it (the
// whole text and nothing when it holds no line feed).
TextSplit SplitFirstLine(std::string source);

// The first character: a UTF-8 character, or the whole block when the text starts with 0x01,
// never past the end. A first byte that starts no UTF-8 character, or a block whose length byte
// is negative, sets invalid and counts as one byte. An empty text gives two empty parts.
TextSplit SplitFirstCharacter(const std::string& source, bool& invalid);

// The last character (block or UTF-8 character) and everything before it.
TextSplit SplitLastCharacter(const std::string& source);

// Every backslash outside a block becomes the literal-backslash block 01 02 01, so that searches
// for compiled patterns see the same form.
std::string BackslashesToBlocks(const std::string& text);
// The way back: every literal-backslash block becomes a backslash; other blocks stay.
std::string BlocksToBackslashes(const std::string& text);

// The text without any occurrence of pattern, searched again from the start after each removal.
std::string DeleteEveryOccurrence(std::string text, const std::string& pattern);

// Each occurrence of pattern replaced, the search going on after the inserted replacement.
std::string ReplaceEveryOccurrence(std::string text, const std::string& pattern,
                                   const std::string& replacement);

// The part before (or after) the first occurrence of pattern; "<<NotFound>>" without one.
std::string TextBeforeFirst(const std::string& text, const std::string& pattern);
std::string TextAfterFirst(const std::string& text, const std::string& pattern);

// The byte length of the UTF-8 character whose lead byte this is; -1 for a byte that leads none.
int Utf8CharacterLength(unsigned char lead);
