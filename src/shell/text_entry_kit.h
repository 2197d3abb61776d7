#pragma once
// The text-entry kit that the running game uses: the one installed in shellState().textEntryKit,
// else the SDL one.

namespace platform {
class TextEntryKit;
}

platform::TextEntryKit& TextEntryKitInUse();
