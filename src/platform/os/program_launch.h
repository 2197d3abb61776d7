#pragma once
// Starting a program as a process of its own: the runtime's restart, and the desktop's default
// application for a file.

#include <string>
#include <vector>

namespace platform {

// The full path of the running program's file; empty when it cannot be read.
std::string ProgramPath();

// Starts the program with the arguments (the program path becomes its argument 0). No shell
// stands between: each argument reaches the program as it is. The new process inherits the
// environment and the current folder, none of this process's open files beyond the standard
// three, no blocked signals, and the default action of the file-size limit's signal. Its process
// id, or -1 when it cannot be started; nobody waits for it unless the caller does.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments);

// Opens the file or web address with the desktop's default application: "xdg-open", found on the
// search path, receives it as its one argument, with no shell between. Nobody waits for it. False
// when it cannot be started.
bool OpenWithDesktop(const std::string& target);

} // namespace platform
