#pragma once
// Compiling source texts with escape codes into compiled text (see text_blocks.h for its bytes),
// and the helpers that work on compiled text: back to source form, restoring backslashes,
// searching, stripping to plain characters, and upgrading the older two-byte block form.
//
// All walkers are pure and end on any bytes: a damaged block is stepped over by what its length
// byte says, cut to the end of the text, and never backwards.

#include "variables/text_blocks.h"
#include "variables/text_code_scanner.h"

#include <cstdint>
#include <string>

// Options of CompileText beyond the source text.
struct CompileTextOptions {
    // Whose self variables "\self[" and "\cself[" read, and the map of "\self[".
    int32_t mapEventId = -1;
    int32_t commonEventId = -1;
    int32_t mapId = -1;
    // Only variable codes are compiled; formatting codes, carriage returns and "\pic[" stay.
    bool variablesOnly = false;
    // The source is put between prefix and suffix (each when given) before compiling.
    bool wrap = false;
    const std::string* prefix = nullptr;
    const std::string* suffix = nullptr;
    // A first line "@n" is taken off and n stored in system variable 0.
    bool firstLineNumber = false;
};

// Compiles source with the values of the live variable store and databases. Errors (missing "]",
// values out of range) are reported through ReportError and compilation goes on. Main thread.
void CompileText(std::string& out, const CompileTextOptions& options, const std::string& source);

// The text with every legacy two-byte block prefix (0x01, code) replaced by the current prefix.
// Only for texts known to be in the legacy form: a current block would be misread.
std::string UpgradeLegacyTextBlocks(std::string text);
// Parameterless blocks become escape codes again (the backslash block a single "\"), blocks of
// six bytes vanish, the blocks of other lengths stay.
std::string CompiledTextToSource(std::string text);
// Every backslash block 01 02 01 becomes "\".
std::string RestoreBackslashes(std::string text);
// A file path from compiled text: every backslash block becomes the separator, and each run of
// separators one.
std::string CompiledTextToPath(const std::string& text, char separator);
// The position of pattern in compiled from start on, or -1. Patterns of one to three bytes skip
// blocks (unless they begin with 0x01); longer ones are a plain byte search.
int32_t FindInCompiledText(const std::string& compiled, const std::string& pattern, int32_t start);
// The visible characters only: blocks dropped, a backslash block becomes "\", a ruby keeps its
// base text, inline image names vanish.
void CompiledTextToPlainText(std::string& out, const std::string& compiled);

// The leading decimal number of a text (blanks skipped, optional sign), 0 when it has none.
int32_t LeadingNumber(const std::string& text);
