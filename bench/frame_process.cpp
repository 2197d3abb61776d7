/*
 * Runs the game, the demo writer and the floor program as child processes and turns what they
 * report into costs per frame. RunProcess forks and execs each child with an environment from
 * ChildEnvironment. It sends standard output to a file in one scratch folder shared by all runs,
 * and takes the child's CPU time from wait4. RunGame tells the game how many frames to quit after
 * and where to write a screen dump, and ReadDumpFacts parses that dump's header. MeasureFrames
 * subtracts a short game run from a long one and sets the result beside a floor run on the long
 * run's dump. Runs reuse fixed file names in the scratch folder, so they go one after another.
 */
#include "frame_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    bool succeeded = false;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    // Taken on steady_clock, the clock the floor program prints its first present on, so the two
    // can be subtracted.
    int64_t startMonotonicUs = 0;
    std::string standardOutput;
};

int64_t MonotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Made at first use and removed with everything in it at the end of the benchmark program.
class Scratch {
public:
    Scratch() {
        // mkdtemp fills in the XXXXXX in place, hence the writable string; path stays empty if it
        // fails.
        std::string pattern = (fs::temp_directory_path() / "zeft-frame-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

fs::path ScratchFolder() {
    // A function-local static: made on the first call and destroyed with the program's other
    // statics, which removes the folder.
    static const Scratch scratch;
    return scratch.path;
}

// The environment with the changes: SDL's X11 driver on the benchmark's own display, the software
// driver drawing on the calling thread unless the caller's environment chose otherwise.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> values;
    // Entries without '=' are dropped; if a name repeats, the later entry wins.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    // Dropping WAYLAND_DISPLAY and forcing x11 keeps the child on the DISPLAY that DisplayGiven
    // checked.
    values.erase("WAYLAND_DISPLAY");
    values["SDL_VIDEODRIVER"] = "x11";
    values["LIBGL_ALWAYS_SOFTWARE"] = "1";
    // try_emplace keeps a value the caller's environment already has, while the assignments above
    // override it; changes are applied last and override everything.
    values.try_emplace("LP_NUM_THREADS", "0");
    // In a sanitized build the rows only show that they run: the programs skip the leak check,
    // which the floor program would fail over a buffer that libdbus loses under SDL.
    values.try_emplace("ASAN_OPTIONS", "detect_leaks=0");
    for (const auto& [name, value] : changes) {
        values[name] = value;
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : values) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

// Runs the program in the folder and waits for its end; standard output is kept, standard error
// passed on.
ProcessRun RunProcess(const std::vector<std::string>& arguments, const fs::path& folder,
                      const std::map<std::string, std::string>& changes) {
    ProcessRun run;
    const fs::path output = ScratchFolder() / "output.txt";
    const std::vector<std::string> environment = ChildEnvironment(changes);
    // The pointers point into arguments and environment, which live until after execve. They are
    // built before fork, so the child only opens, redirects, changes folder and execs.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    // Taken before fork, so wall time and times to first present include fork and exec.
    run.startMonotonicUs = MonotonicMicroseconds();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_CLOEXEC closes this descriptor at exec, while its dup2 copy on standard output stays
        // open.
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Any failure while setting up the child exits with 127, which shows up as a failed run.
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::chdir(folder.c_str()) != 0) {
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // A failed fork returns with succeeded false and zero times.
    if (pid < 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    const pid_t ended = ::wait4(pid, &status, 0, &usage);
    run.wallSeconds = static_cast<double>(MonotonicMicroseconds() - run.startMonotonicUs) / 1e6;
    run.succeeded = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    run.standardOutput = text.str();
    return run;
}

// What the game's screen dump says about its run.
struct DumpFacts {
    int64_t frames = 0;
    double presentingMs = 0;
    double drawCalls = 0;
    double passes = 0;
    double pixels = 0;
    double cpuUs = 0;
    int64_t firstPresentMonotonicUs = 0;
};

std::optional<DumpFacts> ReadDumpFacts(const fs::path& dump) {
    std::ifstream in(dump, std::ios::binary);
    std::string line;
    DumpFacts facts;
    bool drawing = false;
    // Each header line is read as a first token, then a keyword and its values, with words in
    // between skipped. After "drawing" the first, third and fifth fields are draw calls, passes
    // and pixels; after "first" three words are skipped before the time.
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream fields(line);
        std::string hash;
        std::string what;
        std::string word;
        fields >> hash >> what;
        if (what == "frames") {
            fields >> facts.frames >> word >> facts.presentingMs;
        } else if (what == "drawing") {
            fields >> facts.drawCalls >> word >> facts.passes >> word >> facts.pixels;
            drawing = true;
        } else if (what == "cpu") {
            fields >> facts.cpuUs;
        } else if (what == "first") {
            fields >> word >> word >> word >> facts.firstPresentMonotonicUs;
        }
    }
    // A dump without a drawing line is rejected, and so is a missing file, which yields no lines.
    // Any other key left unread stays zero.
    if (!drawing) {
        return std::nullopt;
    }
    return facts;
}

// ZEFT_BENCH_GAME names another build of the game to measure, an older one for instance.
std::string GameBinary() {
    const char* chosen = std::getenv("ZEFT_BENCH_GAME");
    // An empty value counts as unset.
    return chosen != nullptr && chosen[0] != '\0' ? chosen : ZEFT_GAME_BINARY;
}

struct GameRun {
    ProcessRun process;
    DumpFacts facts;
};

std::optional<GameRun> RunGame(const fs::path& demo, const std::string& script, int frames,
                               const fs::path& dump) {
    const fs::path scriptFile = ScratchFolder() / "input.txt";
    // The temporary stream flushes and closes at the end of the statement, before the game starts.
    std::ofstream(scriptFile) << script;
    GameRun run;
    run.process = RunProcess({GameBinary()}, demo,
                             {{"ZEFT_QUIT_AFTER_FRAMES", std::to_string(frames)},
                              {"ZEFT_SCREEN_DUMP", dump.string()},
                              {"ZEFT_INPUT_SCRIPT", scriptFile.string()}});
    const auto facts = ReadDumpFacts(dump);
    // The dump must report exactly the frames asked for, so a run that ended early or dumped
    // another frame is rejected.
    if (!run.process.succeeded || !facts || facts->frames != frames) {
        return std::nullopt;
    }
    run.facts = *facts;
    return run;
}

} // namespace

bool DisplayGiven() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

fs::path WrittenDemo(bool withTitle) {
    // Caches one result per kind, a failed write as an empty path too, so each kind of demo is
    // written at most once per program.
    static std::map<bool, fs::path> written;
    if (const auto found = written.find(withTitle); found != written.end()) {
        return found->second;
    }
    const fs::path demo = ScratchFolder() / (withTitle ? "demo-title" : "demo-field");
    std::vector<std::string> arguments = {ZEFT_DEMO_BINARY, demo.string()};
    if (!withTitle) {
        arguments.push_back("--no-title");
    }
    const ProcessRun run = RunProcess(arguments, ScratchFolder(), {});
    return written[withTitle] = run.succeeded ? demo : fs::path();
}

void FrameCosts::Add(const FrameCosts& other) {
    game.cpuMsPerFrame += other.game.cpuMsPerFrame;
    game.coreSecondsPerSecond += other.game.coreSecondsPerSecond;
    floor.cpuMsPerFrame += other.floor.cpuMsPerFrame;
    floor.coreSecondsPerSecond += other.floor.coreSecondsPerSecond;
    drawCallsPerFrame += other.drawCallsPerFrame;
    passesPerFrame += other.passesPerFrame;
    pixelsPerFrame += other.pixelsPerFrame;
}

FrameCosts FrameCosts::Divided(int runs) const {
    // Zero or negative runs divide by 1.
    const double n = runs > 0 ? runs : 1;
    FrameCosts mean = *this;
    mean.game = {game.cpuMsPerFrame / n, game.coreSecondsPerSecond / n};
    mean.floor = {floor.cpuMsPerFrame / n, floor.coreSecondsPerSecond / n};
    mean.drawCallsPerFrame /= n;
    mean.passesPerFrame /= n;
    mean.pixelsPerFrame /= n;
    return mean;
}

std::optional<FloorRun> RunFloorProgram(const fs::path& picture, int frames) {
    const ProcessRun run = RunProcess({ZEFT_FLOOR_BINARY, picture.string(), std::to_string(frames)},
                                      ScratchFolder(), {});
    // Searched anywhere in the output, because the "first present" line comes before it.
    const size_t line = run.standardOutput.find("cpu ");
    long long cpuUs = 0;
    long long wallUs = 0;
    if (!run.succeeded || line == std::string::npos ||
        std::sscanf(run.standardOutput.c_str() + line, "cpu %lld us in %lld us", &cpuUs, &wallUs) !=
            2) {
        return std::nullopt;
    }
    return FloorRun{static_cast<double>(cpuUs) / 1e6, static_cast<double>(wallUs) / 1e6};
}

std::optional<FrameCosts> MeasureFrames(const fs::path& demo, const std::string& script,
                                        int setUpFrames, int measuredFrames) {
    const fs::path shortDump = ScratchFolder() / "short.pam";
    const fs::path longDump = ScratchFolder() / "long.pam";
    const auto shortRun = RunGame(demo, script, setUpFrames, shortDump);
    const auto longRun = RunGame(demo, script, setUpFrames + measuredFrames, longDump);
    // The floor program counts from its first present to its last, so 601 frames give the 600
    // frame intervals measured in the game runs. It shows the picture the long run dumped.
    const auto floorRun = RunFloorProgram(longDump, measuredFrames + 1);
    // All three runs happen even when an earlier one failed.
    if (!shortRun || !longRun || !floorRun) {
        return std::nullopt;
    }
    const double frames = measuredFrames;
    FrameCosts costs;
    // Both game runs count from their first present, so start-up is left out of the difference.
    const double gameCpu = (longRun->facts.cpuUs - shortRun->facts.cpuUs) / 1e6;
    const double gameWallMs = longRun->facts.presentingMs - shortRun->facts.presentingMs;
    costs.game.cpuMsPerFrame = gameCpu * 1000 / frames;
    // Seconds of CPU times 1000 over milliseconds of wall time: 3 s of CPU over 10000 ms gives 0.3
    // cores.
    costs.game.coreSecondsPerSecond = gameWallMs > 0 ? gameCpu * 1000 / gameWallMs : 0;
    costs.floor.cpuMsPerFrame = floorRun->cpuSeconds * 1000 / frames;
    costs.floor.coreSecondsPerSecond =
        floorRun->wallSeconds > 0 ? floorRun->cpuSeconds / floorRun->wallSeconds : 0;
    costs.drawCallsPerFrame = (longRun->facts.drawCalls - shortRun->facts.drawCalls) / frames;
    costs.passesPerFrame = (longRun->facts.passes - shortRun->facts.passes) / frames;
    costs.pixelsPerFrame = (longRun->facts.pixels - shortRun->facts.pixels) / frames;
    return costs;
}

std::optional<double> MillisecondsToFirstPresent(const fs::path& demo) {
    const fs::path dump = ScratchFolder() / "start.pam";
    const auto run = RunGame(demo, "", 1, dump);
    if (!run) {
        return std::nullopt;
    }
    // Both times are in microseconds on the monotonic clock; dividing by 1000 gives milliseconds
    // from just before fork to the first present.
    return static_cast<double>(run->facts.firstPresentMonotonicUs - run->process.startMonotonicUs) /
           1000.0;
}

std::optional<double> MillisecondsToFirstPresentOfEmptyProgram() {
    // With "-" the floor program clears the window, presents it once and ends. Its first-present
    // line starts the output, so sscanf reads from the beginning.
    const ProcessRun run = RunProcess({ZEFT_FLOOR_BINARY, "-", "1"}, ScratchFolder(), {});
    long long presented = 0;
    if (!run.succeeded || std::sscanf(run.standardOutput.c_str(), "first present at monotonic %lld",
                                      &presented) != 1) {
        return std::nullopt;
    }
    return static_cast<double>(presented - run.startMonotonicUs) / 1000.0;
}
