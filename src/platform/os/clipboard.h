#pragma once
// The system clipboard, through SDL.

#include <optional>
#include <string>

namespace platform {

// Places UTF-8 text on the clipboard; false when the clipboard cannot be used.
bool SetClipboardText(const std::string& text);
// The clipboard's text as UTF-8; empty when it holds none or cannot be used.
std::optional<std::string> GetClipboardText();

} // namespace platform
