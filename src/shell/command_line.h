#pragma once
// The runtime's command line: at most 50 words of at most 255 bytes. The words are the program's
// arguments as the system hands them over (an argument holding blanks stays one word).

#include <optional>
#include <string>
#include <vector>

struct CommandLineOptions {
    // "Test_Of_Main": the editor's test play.
    bool testPlay = false;
    // "-f NAME": the data folder, with its trailing "/".
    std::optional<std::string> dataFolder;
    // "Use_Debug_Window": open the debug window (not in full screen).
    bool useDebugWindow = false;
};

// The words kept of the arguments: the first 50, each cut to 255 bytes.
std::vector<std::string> CommandLineWords(const std::vector<std::string>& arguments);

// The words joined by blanks, as the command line is kept for a restart.
std::string JoinCommandLine(const std::vector<std::string>& words);

// Examines the first 40 words; the comparisons are exact and case-sensitive.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& words);
