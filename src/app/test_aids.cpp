/*
 * Test aids driven by environment variables, all sharing one TestAidState reached through State().
 * Each present goes through NotePresentedScreen, which records timings, draw counts, CPU time and
 * a frame-time histogram. It also renders offline audio once StartAudioDumpIfAsked has created the
 * device, keeps a read-back of the screen, and can close the window after a set count. Each
 * frame-loop input sample goes through FeedScriptedInput, which loads a key script on the first
 * sample, pushes due key events and can save, load or quit at set frames. The Write…IfAsked
 * functions turn the gathered data into files, so they must run after the frames they describe.
 */
#include "app/test_aids.h"

#include "app/context.h"
#include "app/input_script.h"
#include "commands/commands.h"
#include "platform/audio_device.h"
#include "platform/audio_output.h"
#include "platform/draw_counts.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/input_injection.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "save/save_names.h"
#include "shell/main_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Slots 0 to 999 count intervals of that many milliseconds, and slot 1000 takes every interval of
// 1000 ms or more.
constexpr size_t kFrameTimeSlots = 1001;

struct TestAidState {
    // Stays 0 until the first present, which is how the first present is detected.
    int64_t presentedFrames = 0;
    int64_t firstPresentMs = 0;
    int64_t lastPresentMs = 0;
    int64_t firstPresentMonotonicUs = 0;
    int64_t firstPresentCpuUs = 0;
    int64_t lastPresentCpuUs = 0;
    // The renderer's counts at the first and the last present.
    platform::DrawCounts firstPresentCounts;
    platform::DrawCounts lastPresentCounts;
    // Stays empty unless ZEFT_SCREEN_DUMP is set.
    std::optional<platform::RgbaImage> lastPresented;
    // Frame-loop input samples so far.
    int64_t inputFrames = 0;
    // Read at the first sample; empty without a script.
    InputScript inputScript;
    // Changes are used in list order. The loop stops at the first change whose frame is still
    // ahead, so any change listed after it waits.
    size_t nextKeyChange = 0;
    // Set while ZEFT_AUDIO_DUMP renders the mixer; the stereo samples so far.
    std::unique_ptr<platform::OfflineAudioDevice> audioDevice;
    std::vector<float> audio;
    // Present-to-present intervals in whole milliseconds; the last slot counts the longer ones.
    std::array<int64_t, kFrameTimeSlots> frameTimes{};
};

constexpr int32_t kAudioDumpRate = 44100;
// 44100 / 60 gives 735 audio frames per game step.
constexpr size_t kAudioFramesPerStep = kAudioDumpRate / 60;

// A function-local static, built on the first call and shared by every aid here.
TestAidState& State() {
    static TestAidState state;
    return state;
}

// An unreadable file yields a script that holds only the error text.
InputScript ReadInputScript(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadChosenFile(path);
    if (!bytes) {
        InputScript script;
        script.error = "cannot be read";
        return script;
    }
    return ParseInputScript(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void StartInputScript(TestAidState& state, const std::string& path) {
    state.inputScript = ReadInputScript(path);
    if (!state.inputScript.error.empty()) {
        platform::ShowMessageBox("ZEFT_INPUT_SCRIPT", path + ": " + state.inputScript.error);
        // A script with an error injects no keys. The user sees its path and error in a message
        // box instead.
        state.inputScript.changes.clear();
        return;
    }
    // Only a script without errors pushes a focus event before its keys.
    platform::PushWindowFocusEvent(true);
}

// Writes one "name values" line per item. ZEFT_STATE_VARIABLES is a comma list, so "3,7" adds
// lines for variables 3 and 7. An entry that is not a number reads as variable 0.
std::string StateDumpText(int64_t inputFrames) {
    Context& context = ctx();
    const Game_Player& player = context.player;
    std::string text = "map " + std::to_string(context.gameMap.CurrentMapId) + "\nposition " +
                       std::to_string(player.cellX) + " " + std::to_string(player.cellY) +
                       "\ndirection " + std::to_string(player.direction) + "\ncamera " +
                       std::to_string(context.gameMap.CameraX) + " " +
                       std::to_string(context.gameMap.CameraY) + "\nframes " +
                       std::to_string(inputFrames) + "\n";
    std::istringstream ids(platform::EnvironmentValue("ZEFT_STATE_VARIABLES"));
    std::string id;
    while (std::getline(ids, id, ',')) {
        const VariableId number = std::atoi(id.c_str());
        text += "variable " + std::to_string(number) + " " +
                std::to_string(GetVariable(context.variableStore, number)) + "\n";
    }
    return text;
}

// The frame that the environment variable names; 0 (no frame) when it is unset.
int64_t FrameOf(const char* variable) {
    // Unset or non-numeric text gives 0, and input frames start at 1, so 0 never matches.
    return std::atoll(platform::EnvironmentValue(variable).c_str());
}

// In the same frame the save runs before the load. Quitting needs a main window to post the close
// to.
void SaveOrLoadIfAsked(int64_t inputFrame) {
    constexpr int32_t kSlot = 1;
    if (inputFrame == FrameOf("ZEFT_SAVE_AT_FRAME")) {
        SaveGameLikeTheCommand(kSlot, DefaultSaveBaseName);
    }
    if (inputFrame == FrameOf("ZEFT_LOAD_AT_FRAME")) {
        LoadGameLikeTheCommand(kSlot, DefaultSaveBaseName);
    }
    if (inputFrame == FrameOf("ZEFT_QUIT_AT_FRAME") && MainWindow() != nullptr) {
        MainWindow()->PostCloseRequest();
    }
}

} // namespace

bool DrawEveryFrameAsked() {
    // Read once on the first call, and only the exact text "1" turns it on.
    static const bool asked = platform::EnvironmentValue("ZEFT_DRAW_EVERY_FRAME") == "1";
    return asked;
}

// Any non-empty ZEFT_AUDIO_DUMP creates an offline device on the game mixer at 44100 Hz. The
// function returns whether it did.
bool StartAudioDumpIfAsked() {
    if (platform::EnvironmentValue("ZEFT_AUDIO_DUMP").empty()) {
        return false;
    }
    State().audioDevice =
        std::make_unique<platform::OfflineAudioDevice>(platform::GameMixer(), kAudioDumpRate);
    return true;
}

void NotePresentedScreen(platform::GameScreen& screen) {
    TestAidState& state = State();
    if (state.audioDevice) {
        // Renders 735 frames for each game step shown, so a FrameStep of 2 renders 1470. A
        // FrameStep below 1 counts as 1.
        const auto steps = static_cast<size_t>(std::max(ctx().shell.FrameStep, 1));
        const std::vector<float> block = state.audioDevice->Render(kAudioFramesPerStep * steps);
        state.audio.insert(state.audio.end(), block.begin(), block.end());
    }
    const int64_t now = platform::GetMillisecondCount();
    // The first present has no earlier present, so it adds no interval.
    if (state.presentedFrames > 0) {
        // A backward clock counts as 0 ms. For example, 16 ms goes to slot 16 and 1500 ms goes to
        // slot 1000.
        const auto interval = static_cast<size_t>(std::max<int64_t>(now - state.lastPresentMs, 0));
        ++state.frameTimes[std::min(interval, kFrameTimeSlots - 1)];
    }
    state.lastPresentMs = now;
    state.lastPresentCounts = platform::CurrentDrawCounts();
    state.lastPresentCpuUs = platform::ProcessCpuMicroseconds();
    // The post-increment makes only the first call copy the "last" readings into the "first"
    // fields.
    if (state.presentedFrames++ == 0) {
        state.firstPresentMs = state.lastPresentMs;
        state.firstPresentMonotonicUs = platform::SystemMonotonicMicroseconds();
        state.firstPresentCounts = state.lastPresentCounts;
        state.firstPresentCpuUs = state.lastPresentCpuUs;
    }
    const std::string quitAfter = platform::EnvironmentValue("ZEFT_QUIT_AFTER_FRAMES");
    // With ZEFT_QUIT_AFTER_FRAMES set to "300", the 300th present is the last one.
    const bool lastFrame =
        !quitAfter.empty() && state.presentedFrames == std::atoll(quitAfter.c_str());
    // With a known last frame only that one is read back, so that a long run measures the game
    // rather than the read-back.
    if (!platform::EnvironmentValue("ZEFT_SCREEN_DUMP").empty() &&
        (lastFrame || quitAfter.empty())) {
        // Without a quit count every present is read back, and only the newest image is kept.
        state.lastPresented = screen.ReadPixels();
    }
    if (lastFrame && MainWindow() != nullptr) {
        MainWindow()->PostCloseRequest();
    }
}

// "# drawing C calls P passes X pixels": what the frames after the first presented one drew, up
// to the last present.
std::string DrawingSinceFirstPresent(const TestAidState& state) {
    const platform::DrawCounts& first = state.firstPresentCounts;
    const platform::DrawCounts& last = state.lastPresentCounts;
    return "# drawing " + std::to_string(last.drawCalls - first.drawCalls) + " calls " +
           std::to_string(last.fullTargetPasses - first.fullTargetPasses) + " passes " +
           std::to_string(last.pixelsFilled - first.pixelsFilled) + " pixels\n# cpu " +
           std::to_string(state.lastPresentCpuUs - state.firstPresentCpuUs) + " us\n";
}

void WriteScreenDumpIfAsked(const platform::Window& window) {
    const std::string path = platform::EnvironmentValue("ZEFT_SCREEN_DUMP");
    const auto& image = State().lastPresented;
    // Nothing is written unless a path is set and at least one screen was captured.
    if (path.empty() || !image) {
        return;
    }
    const platform::PixelSize drawable = window.DrawableSize();
    const TestAidState& state = State();
    // The file is a PAM header with "#" comment lines for the run's figures, followed by the raw
    // RGBA bytes of the kept image.
    std::string pam =
        "P7\n# window " + std::to_string(drawable.width) + "x" + std::to_string(drawable.height) +
        "\n# frames " + std::to_string(state.presentedFrames) + " in " +
        std::to_string(state.lastPresentMs - state.firstPresentMs) + " ms\n" +
        DrawingSinceFirstPresent(state) + "# first present at monotonic " +
        std::to_string(state.firstPresentMonotonicUs) + " us\n# renderer " +
        window.GlRendererName() + "\nWIDTH " + std::to_string(image->width) + "\nHEIGHT " +
        std::to_string(image->height) + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    pam.append(reinterpret_cast<const char*>(image->pixels.data()), image->pixels.size());
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path, pam);
}

void FeedScriptedInput() {
    TestAidState& state = State();
    // The script path is looked at only on the first sample, so the numbering of input frames
    // starts at 1.
    if (state.inputFrames++ == 0) {
        if (const std::string path = platform::EnvironmentValue("ZEFT_INPUT_SCRIPT");
            !path.empty()) {
            StartInputScript(state, path);
        }
    }
    SaveOrLoadIfAsked(state.inputFrames);
    const std::vector<ScriptedKeyChange>& changes = state.inputScript.changes;
    // Pushes every change due at or before this frame, so several keys can change in one sample.
    while (state.nextKeyChange < changes.size() &&
           changes[state.nextKeyChange].frame <= state.inputFrames) {
        const ScriptedKeyChange& change = changes[state.nextKeyChange++];
        platform::PushKeyEvent(change.keyCode, change.down);
    }
}

void WriteStateDumpIfAsked() {
    const std::string path = platform::EnvironmentValue("ZEFT_STATE_DUMP");
    if (path.empty()) {
        return;
    }
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path, StateDumpText(State().inputFrames));
}

void WriteFrameTimesIfAsked() {
    const std::string path = platform::EnvironmentValue("ZEFT_FRAME_TIMES");
    if (path.empty()) {
        return;
    }
    std::string text;
    const auto& counts = State().frameTimes;
    // Only intervals that occurred are listed, one "milliseconds count" line each.
    for (size_t interval = 0; interval < counts.size(); ++interval) {
        if (counts[interval] > 0) {
            text += std::to_string(interval) + " " + std::to_string(counts[interval]) + "\n";
        }
    }
    // The script that asked for the file fails on its own when it is missing.
    platform::WriteChosenFile(path, text);
}

void WriteAudioDumpIfAsked() {
    const std::string path = platform::EnvironmentValue("ZEFT_AUDIO_DUMP");
    const std::vector<float>& audio = State().audio;
    if (path.empty()) {
        return;
    }
    // Writes each float's four bytes lowest first, whatever the host byte order. When no audio was
    // collected, the file is empty.
    std::string bytes(audio.size() * sizeof(float), '\0');
    for (size_t i = 0; i < audio.size(); ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &audio[i], sizeof bits);
        for (size_t b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<char>(bits >> (8 * b));
        }
    }
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path, bytes);
}
