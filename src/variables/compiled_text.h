#pragma once
// Compiled text: UTF-8 in which every formatting code is a block (the byte 0x01, a length byte L,
// a code byte and parameters; L + 1 bytes in all). A literal backslash is the block 0x01 0x02 0x01.
//
// Only the variable codes are expanded yet (\v[n], \s[n], \self[n], \cself[n], with a number or a
// nested code inside the brackets) and the literal backslash "\\"; other codes stay as they are.

#include <cstdint>
#include <string>

// Options of CompileText beyond the source text.
struct CompileTextOptions {
    int32_t mapEventId = -1;
    int32_t commonEventId = -1;
    int32_t mapId = -1;
    bool variablesOnly = false;
    bool wrap = false;
    const std::string* prefix = nullptr;
    const std::string* suffix = nullptr;
    bool codePageLine = false;
};

void CompileText(std::string& out, const CompileTextOptions& options, const std::string& source);
// The visible characters only: blocks dropped, a literal-backslash block becomes "\".
void CompiledTextToPlainText(std::string& out, const std::string& compiled);
// The position of pattern in compiled from start on, or -1.
int32_t FindInCompiledText(const std::string& compiled, const std::string& pattern, int32_t start);
// The leading decimal number of a text (blanks skipped, optional sign), 0 when it has none.
int32_t LeadingNumber(const std::string& text);
