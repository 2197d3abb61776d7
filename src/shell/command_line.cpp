/*
 * Splits, joins and parses the program's arguments. At most 50 words of at most 255 bytes each are
 * kept, and the parser looks at the first 40 for test play, a data folder and the debug window.
 */
#include "shell/command_line.h"

#include <algorithm>

namespace {

constexpr size_t kMaxWords = 50;
constexpr size_t kMaxWordBytes = 255;
constexpr size_t kExaminedWords = 40;

} // namespace

std::vector<std::string> CommandLineWords(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    for (const std::string& argument : arguments) {
        if (words.size() == kMaxWords) {
            break;
        }
        words.push_back(argument.substr(0, kMaxWordBytes));
    }
    return words;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
    }
    return line;
}

CommandLineOptions ParseCommandLine(const std::vector<std::string>& words) {
    CommandLineOptions options;
    const size_t examined = std::min(words.size(), kExaminedWords);
    for (size_t i = 0; i < examined; ++i) {
        const std::string& word = words[i];
        if (word == "Test_Of_Main") {
            options.testPlay = true;
        } else if (word == "-f" && i + 1 < words.size()) {
            options.dataFolder = words[i + 1] + "/";
            ++i;
        }
    }
    // The debug window is asked for in a pass of its own, which also sees the word after -f.
    options.useDebugWindow =
        std::find(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(examined),
                  "Use_Debug_Window") != words.begin() + static_cast<std::ptrdiff_t>(examined);
    return options;
}
