#include "app/test_aids/test_aids.h"

#include "app/context.h"
#include "app/test_aids/input_script.h"
#include "app/test_aids/replay_file.h"
#include "commands/commands.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_output.h"
#include "platform/gl/draw_counts.h"
#include "platform/input/input_injection.h"
#include "platform/os/environment.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "platform/os/timers.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "save/save_names.h"
#include "shell/input_replay.h"
#include "shell/main_window.h"
#include "shell/random_generator.h"
#include "shell/shell_state.h"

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

constexpr size_t kFrameTimeSlots = 1001;

struct TestAidState {
    int64_t presentedFrames = 0;
    int64_t firstPresentMs = 0;
    int64_t lastPresentMs = 0;
    int64_t firstPresentMonotonicUs = 0;
    int64_t firstPresentCpuUs = 0;
    int64_t lastPresentCpuUs = 0;
    // The renderer's counts at the first and the last present.
    platform::DrawCounts firstPresentCounts;
    platform::DrawCounts lastPresentCounts;
    std::optional<platform::RgbaImage> lastPresented;
    // Frame-loop input samples so far.
    int64_t inputFrames = 0;
    // Read at the first sample; empty without a script.
    InputScript inputScript;
    size_t nextKeyChange = 0;
    // Set while ZEFT_AUDIO_DUMP renders the mixer; the stereo samples so far.
    std::unique_ptr<platform::OfflineAudioDevice> audioDevice;
    std::vector<float> audio;
    // ZEFT_REPLAY_RECORD: every sample's input code since the first sample.
    std::optional<InputReplay> recording;
    // ZEFT_REPLAY: the replay being played back and the input code its keys now hold.
    std::optional<InputReplay> playback;
    uint8_t playbackCode = 0;
    // ZEFT_FIXED_FRAME_CLOCK: the frames stepped so far.
    int64_t fixedFrames = 0;
    // ZEFT_FRAME_TIMES: the real time of every present, in microseconds.
    std::vector<int64_t> presentTimes;
};

// The keys that press each bit of an input code: up, down, left, right, decide, cancel, sub; the
// fourth button has no key.
constexpr int kReplayKeys[8] = {200, 208, 203, 205, 28, 14, 42, 0};

constexpr int32_t kAudioDumpRate = 44100;
constexpr size_t kAudioFramesPerStep = kAudioDumpRate / 60;

TestAidState& State() {
    static TestAidState state;
    return state;
}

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
        state.inputScript.changes.clear();
        return;
    }
    platform::PushWindowFocusEvent(true);
}

// The party's graphics, the pictures shown (number and file, or text) and the music and
// background sound the game plays.
std::string SceneStateText() {
    Context& context = ctx();
    std::string party = context.player.graphicFile;
    for (const Game_Character& member : context.player.partyMembers) {
        party += " " + (member.graphicFile.empty() ? std::string("-") : member.graphicFile);
    }
    std::string pictures;
    for (const Picture& picture : context.pictureList.pictures) {
        if (!picture.erased) {
            pictures += " " + std::to_string(picture.number) + ":" +
                        (picture.isText ? std::string("text") : picture.fileName);
        }
    }
    const SavedSoundState& sound = context.activeGameState.Sound;
    return "party " + party + "\npictures" + pictures + "\nmusic " +
           std::to_string(sound.currentBgmId) + " " + sound.bgmFileName + "\nbackground " +
           std::to_string(sound.currentBgsId) + " " + sound.bgsFileName + "\n";
}

std::string StateDumpText(int64_t inputFrames) {
    Context& context = ctx();
    const Game_Player& player = context.player;
    std::string text = "map " + std::to_string(context.gameMap.CurrentMapId) + "\nposition " +
                       std::to_string(player.cellX) + " " + std::to_string(player.cellY) +
                       "\ndirection " + std::to_string(player.direction) + "\ncamera " +
                       std::to_string(context.gameMap.CameraX) + " " +
                       std::to_string(context.gameMap.CameraY) + "\nframes " +
                       std::to_string(inputFrames) + "\n" + SceneStateText();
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
    return std::atoll(platform::EnvironmentValue(variable).c_str());
}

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

// The files that make the game what it is: its settings, its common events and its System
// database, loose or packed.
uint64_t ThisGamesFingerprint() {
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : {"Data/BasicData/Game.dat", "Data/BasicData/CommonEvent.dat",
                             "Data/BasicData/SysDataBase.dat", "Data.zeft"}) {
        files.push_back(platform::ReadChosenFile(ctx().shell.ExecutableFolder + name)
                            .value_or(std::vector<uint8_t>()));
    }
    return GameFingerprint(files);
}

void StartReplayPlayback(TestAidState& state, const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadChosenFile(path);
    ReplayFileContents contents;
    if (!bytes) {
        contents.error = "cannot be read";
    } else {
        contents = ReadReplayFile(*bytes, ThisGamesFingerprint());
    }
    if (!contents.replay) {
        platform::ShowMessageBox("ZEFT_REPLAY", "The input replay " + path + " " + contents.error +
                                                    ". It is not played; the game goes on with "
                                                    "the keyboard.");
        return;
    }
    StepRandom(2, static_cast<uint32_t>(contents.replay->values.front()));
    state.playback = std::move(contents.replay);
    platform::PushWindowFocusEvent(true);
}

// Presses and releases the keys of the bits that change from the code held so far.
void PressReplayCode(TestAidState& state, uint8_t code) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool now = ((code >> bit) & 1) != 0;
        if (now != (((state.playbackCode >> bit) & 1) != 0) && kReplayKeys[bit] != 0) {
            platform::PushKeyEvent(kReplayKeys[bit], now);
        }
    }
    state.playbackCode = code;
}

void PlayReplayFrame(TestAidState& state) {
    if (!state.playback) {
        return;
    }
    const std::optional<uint8_t> code = NextReplayCode(*state.playback);
    PressReplayCode(state, code.value_or(0));
    if (!code) {
        // The replay has run out: its keys are let go and the keyboard plays on.
        state.playback.reset();
    }
}

void StartReplaysIfAsked(TestAidState& state) {
    if (!platform::EnvironmentValue("ZEFT_REPLAY_RECORD").empty()) {
        state.recording = ConstructInputReplay();
    }
    if (const std::string path = platform::EnvironmentValue("ZEFT_REPLAY"); !path.empty()) {
        StartReplayPlayback(state, path);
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

std::string PamText(const platform::RgbaImage& image, const platform::PixelSize& drawable,
                    const std::string& renderer) {
    const TestAidState& state = State();
    std::string pam =
        "P7\n# window " + std::to_string(drawable.width) + "x" + std::to_string(drawable.height) +
        "\n# frames " + std::to_string(state.presentedFrames) + " in " +
        std::to_string(state.lastPresentMs - state.firstPresentMs) + " ms\n" +
        DrawingSinceFirstPresent(state) + "# first present at monotonic " +
        std::to_string(state.firstPresentMonotonicUs) + " us\n# renderer " + renderer + "\nWIDTH " +
        std::to_string(image.width) + "\nHEIGHT " + std::to_string(image.height) +
        "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    pam.append(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
    return pam;
}

// Whether the comma-separated list holds the number.
bool ListHolds(const std::string& list, int64_t number) {
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (!item.empty() && std::atoll(item.c_str()) == number) {
            return true;
        }
    }
    return false;
}

void WriteFrameStateDumpIfAsked(int64_t inputFrame) {
    const std::string path = platform::EnvironmentValue("ZEFT_STATE_DUMP");
    if (!path.empty() &&
        ListHolds(platform::EnvironmentValue("ZEFT_STATE_DUMP_FRAMES"), inputFrame)) {
        // The test that asked for the dump fails on its own when the file is missing.
        platform::WriteChosenFile(path + "." + std::to_string(inputFrame),
                                  StateDumpText(inputFrame - 1));
    }
}

void WriteFrameDumpIfAsked(const TestAidState& state) {
    const std::string path = platform::EnvironmentValue("ZEFT_SCREEN_DUMP");
    if (path.empty() || !state.lastPresented || MainWindow() == nullptr ||
        !ListHolds(platform::EnvironmentValue("ZEFT_SCREEN_DUMP_FRAMES"), state.presentedFrames)) {
        return;
    }
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path + "." + std::to_string(state.presentedFrames),
                              PamText(*state.lastPresented, MainWindow()->DrawableSize(),
                                      MainWindow()->GlRendererName()));
}

} // namespace

bool FixedFrameClockAsked() {
    static const bool asked = platform::EnvironmentValue("ZEFT_FIXED_FRAME_CLOCK") == "1";
    return asked;
}

platform::Clock& FixedFrameClock() {
    static platform::ManualClock clock;
    return clock;
}

void StepFixedFrameClock() {
    auto& clock = static_cast<platform::ManualClock&>(FixedFrameClock());
    const int64_t frame = ++State().fixedFrames;
    clock.Advance(frame * 1000000 / 60 - clock.NowMicroseconds());
}

bool DrawEveryFrameAsked() {
    static const bool asked = platform::EnvironmentValue("ZEFT_DRAW_EVERY_FRAME") == "1";
    return asked;
}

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
        const auto steps = static_cast<size_t>(std::max(ctx().shell.FrameStep, 1));
        const std::vector<float> block = state.audioDevice->Render(kAudioFramesPerStep * steps);
        state.audio.insert(state.audio.end(), block.begin(), block.end());
    }
    if (!platform::EnvironmentValue("ZEFT_FRAME_TIMES").empty()) {
        state.presentTimes.push_back(platform::GetMicrosecondCount());
    }
    state.lastPresentMs = platform::GetMillisecondCount();
    state.lastPresentCounts = platform::CurrentDrawCounts();
    state.lastPresentCpuUs = platform::ProcessCpuMicroseconds();
    if (state.presentedFrames++ == 0) {
        state.firstPresentMs = state.lastPresentMs;
        state.firstPresentMonotonicUs = platform::SystemMonotonicMicroseconds();
        state.firstPresentCounts = state.lastPresentCounts;
        state.firstPresentCpuUs = state.lastPresentCpuUs;
    }
    const std::string quitAfter = platform::EnvironmentValue("ZEFT_QUIT_AFTER_FRAMES");
    const bool lastFrame =
        !quitAfter.empty() && state.presentedFrames == std::atoll(quitAfter.c_str());
    // With a known last frame only that one is read back, so that a long run measures the game
    // rather than the read-back.
    if (!platform::EnvironmentValue("ZEFT_SCREEN_DUMP").empty() &&
        (lastFrame || quitAfter.empty() ||
         ListHolds(platform::EnvironmentValue("ZEFT_SCREEN_DUMP_FRAMES"), state.presentedFrames))) {
        state.lastPresented = screen.ReadPixels();
        WriteFrameDumpIfAsked(state);
    }
    if (lastFrame) {
        // The software driver may hold presented frames back until something needs pixels; after
        // the read-back every frame presented so far is drawn, and its cost is in.
        state.lastPresentCpuUs = platform::ProcessCpuMicroseconds();
    }
    if (lastFrame && MainWindow() != nullptr) {
        MainWindow()->PostCloseRequest();
    }
    const std::string loseAt = platform::EnvironmentValue("ZEFT_LOSE_CONTEXT_AT_FRAME");
    if (!loseAt.empty() && state.presentedFrames == std::atoll(loseAt.c_str()) &&
        MainWindow() != nullptr) {
        MainWindow()->SimulateContextLoss();
    }
}

void WriteScreenDumpIfAsked(const platform::Window& window) {
    const std::string path = platform::EnvironmentValue("ZEFT_SCREEN_DUMP");
    const auto& image = State().lastPresented;
    if (path.empty() || !image) {
        return;
    }
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path,
                              PamText(*image, window.DrawableSize(), window.GlRendererName()));
}

void FeedScriptedInput() {
    TestAidState& state = State();
    if (state.inputFrames++ == 0) {
        if (const std::string path = platform::EnvironmentValue("ZEFT_INPUT_SCRIPT");
            !path.empty()) {
            StartInputScript(state, path);
        }
        StartReplaysIfAsked(state);
    }
    SaveOrLoadIfAsked(state.inputFrames);
    WriteFrameStateDumpIfAsked(state.inputFrames);
    PlayReplayFrame(state);
    const std::vector<ScriptedKeyChange>& changes = state.inputScript.changes;
    while (state.nextKeyChange < changes.size() &&
           changes[state.nextKeyChange].frame <= state.inputFrames) {
        const ScriptedKeyChange& change = changes[state.nextKeyChange++];
        platform::PushKeyEvent(change.keyCode, change.down);
    }
}

void NoteSampledInput() {
    TestAidState& state = State();
    if (state.recording) {
        RecordInputReplayFrame(*state.recording, EncodeInput(shellState().input));
    }
}

void WriteReplayIfAsked() {
    TestAidState& state = State();
    const std::string path = platform::EnvironmentValue("ZEFT_REPLAY_RECORD");
    if (path.empty() || !state.recording) {
        return;
    }
    FlushInputReplayRun(*state.recording);
    // The script that asked for the recording fails on its own when the file is missing.
    platform::WriteChosenFile(path, WriteReplayFile(*state.recording, ThisGamesFingerprint()));
}

void WriteFrameTimesIfAsked() {
    const std::string path = platform::EnvironmentValue("ZEFT_FRAME_TIMES");
    const std::vector<int64_t>& times = State().presentTimes;
    if (path.empty()) {
        return;
    }
    std::string text;
    for (size_t i = 1; i < times.size(); ++i) {
        text += std::to_string(i + 1) + " " + std::to_string(times[i] - times[i - 1]) + "\n";
    }
    // The program that asked for the times fails on its own when the file is missing.
    platform::WriteChosenFile(path, text);
}

void WriteStateDumpIfAsked() {
    const std::string path = platform::EnvironmentValue("ZEFT_STATE_DUMP");
    if (path.empty()) {
        return;
    }
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path, StateDumpText(State().inputFrames));
}

void WriteAudioDumpIfAsked() {
    const std::string path = platform::EnvironmentValue("ZEFT_AUDIO_DUMP");
    const std::vector<float>& audio = State().audio;
    if (path.empty()) {
        return;
    }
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
