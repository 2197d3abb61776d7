#pragma once
// The query keywords of the string operation command: a source that starts with one of them
// ("<<GET_FILE_EXIST>>", "<<GET_STRING_WIDTH_COUNT>>", ...) asks the runtime for a fact about
// files, sounds, the current map, common events, pictures or text widths.

#include "interpreter/event_interpreter.h"

#include <optional>
#include <string>

// The answer when the source starts with a keyword; empty optional when it starts with none (the
// source then names a text file).
std::optional<std::string> AnswerStringQuery(EventInterpreter& context, const std::string& source);
