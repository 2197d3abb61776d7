#pragma once
// The texts that say where the event interpreter stands, for reports and the debug log.

#include "interpreter/event_interpreter.h"
#include "shell/error_reporter.h"

#include <string>

// The location text of the command now running (what FormatEventLocation gives once installed):
// from CurrentInterpreter with the chain of its callers, or from the run loop's current location
// when no context is current.
std::string DescribeEventLocation();

// The chain of nested contexts as text, starting at the context: upward through its callers, or
// downward from its outermost caller through the first callee of each. Null gives the empty text.
std::string FormatCallChain(const EventInterpreter* context, bool upward);

// Where the run loop stands now, as the error reporter's debug log names it.
RunLoopPlace RunLoopPlaceNow();
