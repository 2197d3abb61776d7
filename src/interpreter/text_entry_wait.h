#pragma once
// The run loop's side of the text entry that the string operation opens: the context waits while
// the field runs; when it ends, the prefix and the typed text go into the target.

#include <string>

struct EventInterpreter;

// True while the context's text entry runs: the context waits this frame. The entry ends when the
// field is confirmed or cancelled, the automatic input presses Enter, or Escape is newly pressed
// and may cancel; then the field is deleted, the result set and the target stored, and false is
// returned. False at once when no entry is open.
bool TextEntryHolds(EventInterpreter& context);
// A context that goes away with its entry open: the field is deleted, the entry counts as taken
// down (-1) and the prefix is stored into the target.
void TakeDownTextEntry(EventInterpreter& context);
// The typed text as compiled text: every byte 0x01 removed, every backslash turned into the
// literal-backslash block 01 02 01.
std::string EnteredTextToCompiled(const std::string& typed);
