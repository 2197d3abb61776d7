#pragma once
// Finds the escape codes of a source text: "\" codes, "<L>", "<C>", "<R>" and carriage returns,
// each reported by its scanner code. Blocks already in the text are stepped over whole.

#include <cstdint>
#include <string_view>
#include <vector>

// Scanner codes.
enum ScannerCode : int32_t {
    ScanDoubleBackslash = 1,   // "\\"
    ScanLoneBackslash = 2,     // "\" before a character that begins no code family, or at the end
    ScanVariable = 10,         // "\v["
    ScanSpareVariable1 = 11,   // "\v1[" .. "\v9[" are 11 .. 19
    ScanStringVariable = 20,   // "\s["
    ScanMapEventSelf = 30,     // "\self["
    ScanCommonEventSelf = 31,  // "\cself["
    ScanSystemVariable = 40,   // "\sys["
    ScanSystemString = 41,     // "\sysS["
    ScanUserDatabase = 50,     // "\udb["
    ScanVariableDatabase = 51, // "\cdb["
    ScanSystemDatabase = 52,   // "\sdb["
    ScanCarriageReturn = 100,
    ScanColour = 101,       // "\c["
    ScanFontSlot = 102,     // "\font["
    ScanFontSize = 103,     // "\f["
    ScanLineHeight = 104,   // "\m["
    ScanEdgeOn = 105,       // "\E"
    ScanEdgeOff = 106,      // "\N"
    ScanNarrowing = 107,    // "\-["
    ScanRuby = 108,         // "\r["
    ScanInstantOn = 112,    // "\>"
    ScanInstantOff = 113,   // "\<"
    ScanTypingSpeed = 114,  // "\sp["
    ScanPause = 116,        // "\."
    ScanWaitForKey = 117,   // "\!"
    ScanAutoClose = 120,    // "\^"
    ScanLineSpacing = 122,  // "\space["
    ScanAlignLeft = 123,    // "<L>"
    ScanAlignCentre = 124,  // "<C>"
    ScanAlignRight = 125,   // "<R>"
    ScanIcon = 126,         // "\i["
    ScanImage = 127,        // "\img["
    ScanMoveX = 130,        // "\mx["
    ScanMoveY = 131,        // "\my["
    ScanAntialiasOn = 132,  // "\A+"
    ScanAntialiasOff = 133, // "\A-"
    ScanPenX = 135,         // "\ax["
    ScanPenY = 136,         // "\ay["
    ScanIconNearest = 137,  // "\iS["
    ScanEdgeColour = 141,   // "\cE["
    ScanImageNearest = 142, // "\imgS["
    ScanEdgeWidth = 143,    // "\wE["
    ScanShadowColour = 144, // "\cS["
    ScanIconSize = 145,     // "\isize["
    ScanLineStartX = 146,   // "\bx["
    ScanFontSizeAdd = 147,  // "\f+["
    ScanShadowOn = 148,     // "\sh+"
    ScanShadowOff = 149,    // "\sh-"
    ScanPictureName = 150,  // "\pic["
};

// One code found: the byte position of its first character and its scanner code.
struct TextCode {
    int32_t position = 0;
    int32_t code = 0;

    bool operator==(const TextCode&) const = default;
};

// True for the variable codes (10 to 52), which are compiled in every mode.
bool IsVariableScannerCode(int32_t code);

// The codes of the text in ascending order. With variablesOnly only variable codes are reported.
// Pure; ends on any bytes, damaged blocks included.
std::vector<TextCode> ScanTextCodes(std::string_view text, bool variablesOnly);
