#pragma once
// The test-play variable list (F9): the normal and spare variables, string variables, system
// variables and system strings with their names from the System database, in columns of rows,
// a page at a time, with a bar of how far the list has come. The game stands still while it is
// open.

#include <cstdint>
#include <string>

struct InputState;

// Shows the list page by page; decide or the left mouse button turns a page (held, after 31
// polls, then at every poll), and the last page's turn ends it. first = true (F9) starts with the
// offset 0. Outside test play, or without a main screen, it returns at once.
void ShowVariableList(bool first);

// The sections' entry texts, as the list draws them: section 0 normal and spare variables
// (group, index), 1 string variables, 2 system variables, 3 system strings (index only).
std::string VariableListEntryText(int32_t section, int32_t group, int32_t index);

// Whether a poll turns the page: decide or the left mouse button pressed anew, or held in more
// than 30 polls in a row. hold counts those polls for the whole list; a release sets it to 0.
bool VariableListTurnsPage(const InputState& input, int32_t& hold);
