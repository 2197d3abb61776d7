#pragma once
// Lines the interpreter adds to the test-play debug log (ctx().DebugLogText, in the game's code
// page).

#include <string>

// Converts the UTF-8 text to the game's code page and appends it.
void AppendToDebugLog(const std::string& utf8Text);
// " -->[MapEv<n>/ｺﾓﾝ<n>/<n>行]" for the run loop's current location (UTF-8; the map-event and
// common-event pieces only when they are not -1).
std::string DebugLocationSuffix();
