/*
 * Returns the kit installed in the shell state when one is set, else the system kit.
 */
#include "shell/text_entry_kit.h"

#include "platform/input/text_entry.h"
#include "shell/shell_state.h"

platform::TextEntryKit& TextEntryKitInUse() {
    platform::TextEntryKit* kit = shellState().textEntryKit;
    return kit != nullptr ? *kit : platform::SystemTextEntryKit();
}
