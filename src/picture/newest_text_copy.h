#pragma once
// F2's copy: the text the player points at, as plain text on the clipboard.

#include <optional>
#include <string>

// With SelectedText_to_ClipBoard_F2 and ClipBoard_Use both on: the highlighted choice (the text
// floor's, while a choice window takes input), else the text of the highest-numbered text picture
// that was last drawn visibly and lies under the mouse cursor. Nothing happens when there is
// neither. Main thread only.
void CopyNewestTextToClipboard(std::optional<std::string> highlightedChoice);
