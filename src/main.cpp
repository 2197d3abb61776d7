// Entry of the runtime: zeft-game [Test_Of_Main] [-f DATAFOLDER] [Use_Debug_Window]

#include "app/start/startup.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A start-up or a run that failed has said why; it still ends in order, but as a failure.
    ShutdownGame(RunGame(arguments) == -1 ? 1 : 0);
}
