#include "variables/text_code_scanner.h"

#include "variables/text_blocks.h"

#include <string_view>

namespace {

struct EscapeCode {
    std::string_view opening;
    int32_t code;
};

// Every code that starts with a backslash. No opening is the start of another, so the order
// matters only for the spare variable groups, which are matched before "\v[" on their own.
constexpr EscapeCode BackslashCodes[] = {
    {"\\\\", ScanDoubleBackslash},
    {"\\s[", ScanStringVariable},
    {"\\self[", ScanMapEventSelf},
    {"\\cself[", ScanCommonEventSelf},
    {"\\sys[", ScanSystemVariable},
    {"\\sysS[", ScanSystemString},
    {"\\udb[", ScanUserDatabase},
    {"\\cdb[", ScanVariableDatabase},
    {"\\sdb[", ScanSystemDatabase},
    {"\\c[", ScanColour},
    {"\\font[", ScanFontSlot},
    {"\\f[", ScanFontSize},
    {"\\m[", ScanLineHeight},
    {"\\E", ScanEdgeOn},
    {"\\N", ScanEdgeOff},
    {"\\-[", ScanNarrowing},
    {"\\r[", ScanRuby},
    {"\\>", ScanInstantOn},
    {"\\<", ScanInstantOff},
    {"\\sp[", ScanTypingSpeed},
    {"\\.", ScanPause},
    {"\\!", ScanWaitForKey},
    {"\\^", ScanAutoClose},
    {"\\space[", ScanLineSpacing},
    {"\\i[", ScanIcon},
    {"\\img[", ScanImage},
    {"\\mx[", ScanMoveX},
    {"\\my[", ScanMoveY},
    {"\\A+", ScanAntialiasOn},
    {"\\A-", ScanAntialiasOff},
    {"\\ax[", ScanPenX},
    {"\\ay[", ScanPenY},
    {"\\iS[", ScanIconNearest},
    {"\\cE[", ScanEdgeColour},
    {"\\imgS[", ScanImageNearest},
    {"\\wE[", ScanEdgeWidth},
    {"\\cS[", ScanShadowColour},
    {"\\isize[", ScanIconSize},
    {"\\bx[", ScanLineStartX},
    {"\\f+[", ScanFontSizeAdd},
    {"\\sh+", ScanShadowOn},
    {"\\sh-", ScanShadowOff},
};

// The characters that may follow a backslash and begin a code.
constexpr std::string_view CodeFamilies = "!-.<>AEN\\^abcfimprsuvw";

bool OpensAt(std::string_view text, size_t at, std::string_view opening) {
    return text.substr(at).starts_with(opening);
}

// The scanner code of the backslash at `at`, or 0 when its family's characters form no code.
int32_t BackslashCodeAt(std::string_view text, size_t at) {
    if (at + 1 >= text.size() || CodeFamilies.find(text[at + 1]) == std::string_view::npos) {
        return ScanLoneBackslash;
    }
    if (text[at + 1] == 'v') {
        // "\v1[" .. "\v9[", then "\v[" with one more character after its "[".
        if (at + 3 < text.size() && text[at + 2] >= '1' && text[at + 2] <= '9' &&
            text[at + 3] == '[') {
            return ScanSpareVariable1 + (text[at + 2] - '1');
        }
        return OpensAt(text, at, "\\v[") && at + 3 < text.size() ? ScanVariable : 0;
    }
    if (OpensAt(text, at, "\\pic[")) {
        return at + 5 < text.size() ? ScanPictureName : 0;
    }
    for (const EscapeCode& code : BackslashCodes) {
        if (code.opening[1] == text[at + 1] && OpensAt(text, at, code.opening)) {
            return code.code;
        }
    }
    return 0;
}

// The alignment code "<L>", "<C>" or "<R>" at `at`, or 0.
int32_t AlignmentCodeAt(std::string_view text, size_t at) {
    if (at + 2 >= text.size() || text[at + 2] != '>') {
        return 0;
    }
    switch (text[at + 1]) {
    case 'L':
        return ScanAlignLeft;
    case 'C':
        return ScanAlignCentre;
    case 'R':
        return ScanAlignRight;
    default:
        return 0;
    }
}

// The byte length of the UTF-8 character whose first byte is `lead`; a byte that begins no
// character counts as one.
size_t Utf8CharLength(char lead) {
    const auto byte = static_cast<uint8_t>(lead);
    if (byte >= 0xF0 && byte <= 0xF7) {
        return 4;
    }
    if (byte >= 0xE0) {
        return byte <= 0xEF ? 3 : 1;
    }
    return byte >= 0xC0 ? 2 : 1;
}

} // namespace

bool IsVariableScannerCode(int32_t code) {
    return code >= ScanVariable && code <= ScanSystemDatabase;
}

std::vector<TextCode> ScanTextCodes(std::string_view text, bool variablesOnly) {
    std::vector<TextCode> codes;
    const auto report = [&](size_t at, int32_t code) {
        if (code != 0 && (!variablesOnly || IsVariableScannerCode(code))) {
            codes.push_back({static_cast<int32_t>(at), code});
        }
    };
    size_t p = 0;
    while (p < text.size()) {
        switch (text[p]) {
        case TextBlockOpener:
            p += TextBlockStep(text, p);
            break;
        case '\r':
            report(p, ScanCarriageReturn);
            ++p;
            break;
        case '<': {
            const int32_t code = AlignmentCodeAt(text, p);
            report(p, code);
            p += code != 0 ? 3 : 1;
            break;
        }
        case '\\': {
            const int32_t code = BackslashCodeAt(text, p);
            report(p, code);
            // The second backslash of "\\" never starts a code; the characters after any other
            // code are ordinary characters to the scanner.
            p += code == ScanDoubleBackslash ? 2 : 1;
            break;
        }
        default:
            p += Utf8CharLength(text[p]);
            break;
        }
    }
    return codes;
}
