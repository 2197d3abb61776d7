#include "app/start/startup.h"

#include "app/context.h"
#include "app/frame/game_loop.h"
#include "app/frame/map_scene.h"
#include "app/graphics_restore.h"
#include "app/start/archive_preload.h"
#include "app/start/locate_game_data.h"
#include "app/start/private_fonts.h"
#include "app/start/window_title.h"
#include "app/subsystem_services.h"
#include "app/test_aids/test_aids.h"
#include "catalog/catalog.h"
#include "data/archive/archive_cache.h"
#include "data/archive/file_layer.h"
#include "data/database_files.h"
#include "data/download.h"
#include "data/game_dat.h"
#include "picture/screen_transition.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/decoder_libraries.h"
#include "platform/audio/midi_synth.h"
#include "platform/audio/resampling_filter.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "platform/os/close_request.h"
#include "platform/os/display.h"
#include "platform/os/files.h"
#include "platform/os/folder_lock.h"
#include "platform/os/log.h"
#include "platform/os/message_box.h"
#include "platform/os/program_launch.h"
#include "platform/os/sdl_video.h"
#include "platform/os/timers.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "save/save_manager.h"
#include "shell/command_line.h"
#include "shell/debug_window.h"
#include "shell/game_folder.h"
#include "shell/game_ini.h"
#include "shell/main_window.h"
#include "shell/screen_size.h"
#include "shell/text_entry_kit.h"
#include "shell/window_mode.h"
#include "sound/midi_player.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kErrorLogName = "Game_ErrorLog.txt";
constexpr const char* kPositionErrorStopName = "Game_PosErrorStop.txt";
constexpr int32_t kMidiDefaultDevice = -1;
constexpr int32_t kMidiOtherDevice = -1100;

// The window and its game screen: they exist from InitLibrary until ShutdownLibrary.
struct Kit {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
};

// Never destroyed at exit: closing the window calls SDL and GL, which must not run from exit
// handlers (after a lost display it never returns). ShutdownLibrary closes it on the normal path.
Kit& TheKit() {
    static Kit* const kit = new Kit();
    return *kit;
}

void LogInTestPlay(const char16_t* line) {
    if (ctx().shell.TestPlayMode) {
        platform::LogWrite(GetCatalogText(line));
    }
}

void ShowNotice(const char16_t* caption, const char16_t* text) {
    platform::ShowMessageBox(GetCatalogText(caption), GetCatalogText(text));
}

void ShowStartFailure() {
    ShowNotice(u"エラー",
               u"起動に失敗しました。\r\nすでにGame.exeが実行されている可能性があります。\r\n\r\n※"
               u"タスクバー上にもGameを確認できない場合は、\r\n　Ctrl+Alt+Delの「タスクマネージャ」"
               u"からGameプロセスを切ってください。");
}

// The copy that plays owns Game.ini, the log, the leftovers and the downloads: a second copy
// learns of it at the lock and ends before it reads or writes any of them, shows any other notice
// or starts anything.
[[noreturn]] void RefuseSecondCopy() {
    ShowStartFailure();
    platform::ExitProcess(1);
}

int DesktopBitsPerPixel() {
    const std::optional<platform::DisplayInfo> primary = platform::GetDisplayInfo(0);
    return primary ? primary->bitsPerPixel : 32;
}

// The game folder becomes the current folder, once: every file is opened by a full path below it.
void TakeGameFolder() {
    ShellGlobals& shell = ctx().shell;
    shell.ExecutableFolder = ChooseGameFolder(platform::ProgramFolder(), platform::CurrentFolder(),
                                              shell.DataFolder, shell.ArchiveExtension);
    platform::ChangeCurrentFolder(shell.ExecutableFolder);
    // One copy plays a game folder at a time. Where the file system has no locks, each copy plays
    // on as if it were the only one.
    if (platform::LockFolder(shell.ExecutableFolder) == platform::FolderLock::HeldElsewhere) {
        RefuseSecondCopy();
    }
    // Half-written saves and settings of a run that was killed are of no use to anyone.
    platform::RemoveLeftoverTemporaryFiles(shell.ExecutableFolder);
    platform::RemoveLeftoverDownloads(shell.ExecutableFolder);
    // The game folder is a download: no name it holds may lead out of it.
    ConfineFilesToGameFolder(shell.ExecutableFolder);
    platform::SetLogFolder(shell.ExecutableFolder);
}

void TakeScreenSettings() {
    ShellGlobals& shell = ctx().shell;
    GameBasicSettings& settings = ctx().basicSettings;
    shell.TileSize = ChooseTileSize(settings.TileSize(), shell.TileSize);
    const ScreenSize size = ChooseScreenSize(settings.ScreenWidth(), settings.ScreenHeight(),
                                             settings.ScreenSizeStored() >= 1);
    shell.ScreenWidth = size.width;
    shell.ScreenHeight = size.height;
    shell.WindowScale = size.windowScale;
    for (size_t i = 22; i <= 31; ++i) {
        settings.settingBytes[i] = 1;
    }
}

// Which display shows the game: the one Game.ini names, else the one under the mouse cursor.
int ChooseDisplay() {
    platform::CountDisplays();
    const int number = ctx().gameIni.Display_Number;
    const int display = number >= 1 ? number - 1 : platform::DisplayUnderMouseCursor();
    if (const std::optional<platform::DisplayInfo> info = platform::GetDisplayInfo(display)) {
        ctx().run.DebugMonitorRect = {info->x, info->y, info->x + info->width,
                                      info->y + info->height};
    }
    return display;
}

bool InitLibrary(bool windowed, int display) {
    const ShellGlobals& shell = ctx().shell;
    platform::WindowSettings settings;
    settings.title = ctx().windowTitle;
    settings.width = shell.ScreenWidth;
    settings.height = shell.ScreenHeight;
    settings.windowed = windowed;
    settings.resizable = true;
    settings.display = display;
    settings.softwareRendering = ctx().gameIni.SoftModeFlag == 1;
    std::string error;
    Kit& kit = TheKit();
    kit.window = platform::Window::Open(settings, error);
    if (kit.window == nullptr) {
        return false;
    }
    kit.screen =
        platform::GameScreen::Create(*kit.window, shell.ScreenWidth, shell.ScreenHeight, error);
    if (kit.screen == nullptr) {
        kit.window.reset();
        return false;
    }
    kit.screen->SetScalingFilter(ctx().basicSettings.SmoothScaling() == 1
                                     ? platform::ScalingFilter::Smooth
                                     : platform::ScalingFilter::Nearest);
    SetMainWindow(kit.window.get(), kit.screen.get());
    // The system's text input (and its input method) stays off until an event opens a field.
    TextEntryKitInUse();
    MakeTransitionScreens(ctx().screenTransition, kit.screen->Drawing());
    return true;
}

void ShutdownLibrary() {
    Kit& kit = TheKit();
    if (kit.window != nullptr) {
        WriteScreenDumpIfAsked(*kit.window);
    }
    SetMainWindow(nullptr, nullptr);
    kit.screen.reset();
    kit.window.reset();
}

void PreloadArchives() {
    PreloadHooks hooks;
    hooks.preload = [](const std::string& path) { return PreloadArchive(path, false); };
    hooks.afterFolderArchive = [] {
        if (platform::Window* window = MainWindow()) {
            window->ProcessWindowMessages();
        }
    };
    ctx().run.PreloadedArchives = PreloadDataArchives(PreloadBudget(), hooks);
}

// Opening the audio device (ALSA reads its whole configuration even where there is no sound card),
// loading the MIDI synthesiser's SoundFont and reading fontconfig's configuration take long and
// show nothing, so they run on threads of their own while the window and the GL driver are set
// up. Start-up waits for each where it first needs it. Loading a library holds the dynamic
// loader's lock, which the GL driver's own loading and every first call of a GL function need
// too, so the libraries that only the background needs (the synthesiser's, the decoders') wait
// until the window and its screen are made: during the waits after it the main thread needs
// nothing.
struct BackgroundStart {
    // A thread still joinable when it is destroyed would abort the process.
    ~BackgroundStart() { End(); }
    // The threads write statics that the exit handlers destroy: every end of the process waits
    // for them first, whatever they have done by then.
    void End() {
        AllowLibraryLoads(false);
        for (std::thread* thread : {&audio, &fonts}) {
            if (thread->joinable()) {
                thread->join();
            }
        }
    }
    // Lets the audio thread go on to the synthesiser (or give it up) once, whichever comes first.
    void AllowLibraryLoads(bool load) {
        const std::lock_guard guard(lock);
        if (!librariesDecided) {
            librariesDecided = true;
            loadLibraries = load;
            decided.notify_all();
        }
    }
    bool WaitForLibraryLoads() {
        std::unique_lock guard(lock);
        decided.wait(guard, [this] { return librariesDecided; });
        return loadLibraries;
    }
    std::thread audio;
    bool synthOpened = false;
    std::unique_ptr<platform::MidiSynth> synth;
    std::thread fonts;
    std::unique_ptr<platform::FontEngine> fontEngine;
    std::mutex lock;
    std::condition_variable decided;
    bool librariesDecided = false;
    bool loadLibraries = false;
};

BackgroundStart& PendingStart() {
    static BackgroundStart start;
    return start;
}

void BeginBackgroundStart() {
    BackgroundStart& start = PendingStart();
    start.fonts = std::thread([&start] {
        start.fontEngine = platform::MakeFreeTypeFontEngine();
        // The resampling table that the first sounds most likely need, off the frame that plays
        // them.
        platform::KeepUpsamplingFilter();
    });
    const bool midi = ctx().basicSettings.UseMidiPlayer() == 1;
    start.synthOpened = midi;
    start.audio = std::thread([&start, midi] {
        // The audio dump stands in for the device when it is asked for.
        if (!StartAudioDumpIfAsked()) {
            platform::OpenAudioOutput();
        }
        // SDL is called here only to open the device.
        platform::ReleaseSdlThreadState();
        if (!start.WaitForLibraryLoads()) {
            return;
        }
        // One library at a time: the synthesiser's first, as it has a SoundFont to read after it.
        if (midi) {
            platform::LoadMidiSynthLibrary();
        }
        // The sound and movie decoders' libraries, so that the first frame, which may well start
        // an Ogg sound, need not wait for them.
        platform::LoadDecoderLibrariesInBackground();
        // The synthesiser renders at the output's rate.
        if (midi) {
            start.synth = OpenGameMidiSynth();
        }
    });
}

// The window and its screen are made: the background may load its libraries now.
void AllowBackgroundLibraryLoads() {
    PendingStart().AllowLibraryLoads(true);
}

void FinishFontStart() {
    BackgroundStart& start = PendingStart();
    if (start.fonts.joinable()) {
        start.fonts.join();
        platform::InstallPreparedFontEngine(std::move(start.fontEngine));
    }
}

void FinishAudioStart() {
    BackgroundStart& start = PendingStart();
    // Start-up that ends before its window was made needs no synthesiser.
    start.AllowLibraryLoads(false);
    if (start.audio.joinable()) {
        start.audio.join();
    }
}

int32_t LoadGameMidiLibrary() {
    BackgroundStart& start = PendingStart();
    if (!start.synthOpened) {
        return LoadMidiLibrary();
    }
    start.synthOpened = false;
    return LoadMidiLibrary(std::move(start.synth));
}

bool IsCloseRequested() {
    const platform::Window* window = MainWindow();
    return window != nullptr && window->IsWindowClosing();
}

} // namespace

namespace {

void TakeCommandLine(const std::vector<std::string>& arguments) {
    ShellGlobals& shell = ctx().shell;
    const std::vector<std::string> words = CommandLineWords(arguments);
    shell.CommandLine = JoinCommandLine(words);
    shell.CommandLineWords = words;
    shell.TestPlayMode = false;
    const CommandLineOptions options = ParseCommandLine(words);
    shell.TestPlayMode = options.testPlay;
    if (options.dataFolder) {
        shell.DataFolder = *options.dataFolder;
    }
}

void TakeGameSettings() {
    ShellGlobals& shell = ctx().shell;
    GameBasicSettings& settings = ctx().basicSettings;
    LoadGameDat(shell.ExecutableFolder + shell.DataFolder + "BasicData/Game.dat", true);
    shell.SystemLanguageName = SystemLanguageName();
    // Until the reset pass applies the game's own choice.
    platform::SetRunWhileInactive(true);
    ctx().MidiAvailable = 1;
    for (size_t i = 15; i <= 16; ++i) {
        settings.settingBytes[i] = std::max<int8_t>(settings.settingBytes[i], 4);
    }
    LogInTestPlay(u"ゲーム基本情報ファイル読み込み完了\n");
    TakeScreenSettings();
    shell.FrameStep = FrameStepFor(settings.FrameRate());
    SetActiveGameStateDefaults();
}

struct ScreenChoice {
    bool windowed = true;
    int display = 0;
};

// Game.ini, the screen mode and the display; marks the start as in progress.
ScreenChoice TakePlayerSettings(int desktopBits) {
    Context& context = ctx();
    const GameIniReadResult ini = ReadGameIni();
    context.run.GameIniRead = true;
    context.shell.FrameSkip = ini.frameSkip;
    GameIniSettings& iniSettings = context.gameIni;
    const WindowModeChoice mode =
        ChooseWindowMode(desktopBits, iniSettings.WindowModeFlag, ini.start);
    iniSettings.WindowModeFlag = mode.windowModeFlag;
    if (mode.depthNotice) {
        ShowNotice(u"画面モード調整", u"24ビットカラーの画面モードでは、\r\nウィンドウモードでの"
                                      u"起動ができません。\r\n強制的に全画面で起動します。");
    }
    const int display = ChooseDisplay();
    if (mode.unfinishedStartNotice) {
        ShowNotice(
            u"起動中です、初期化処理を行っています",
            u"前回の起動失敗を検知しました。\r\nこのあと起動に失敗した場合は、【ゲームを閉じた"
            u"後】、以下のどちらかをお試しください。\r\n\r\n-「Config」を起動し「グラフィッ"
            u"ク表示モード」を「ソフトウェアモード」にする。\r\n\r\n- または「Game.ini」を開"
            u"き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。");
    }
    if (iniSettings.SoftModeFlag != 1) {
        // Marks the start as in progress until it has finished, so a crash on the way is noticed.
        WriteGameIni(1, 0);
    }
    return ScreenChoice{mode.windowed, display};
}

// The window opens, or the process ends after saying why.
void OpenMainWindow(const ScreenChoice& choice) {
    UpdateWindowTitle(-1);
    if (!InitLibrary(choice.windowed, choice.display)) {
        ShowStartFailure();
        WriteGameIni(0, 0);
        ShutdownGame(1);
    }
    AllowBackgroundLibraryLoads();
    UpdateWindowTitle(0);
    for (int i = 0; i < 11; ++i) {
        platform::WaitMilliseconds(16);
    }
}

// Test play asks for the debug window on the command line; a full-screen game has no room beside
// it.
void OpenDebugWindowIfAsked() {
    const Context& context = ctx();
    if (!ParseCommandLine(context.shell.CommandLineWords).useDebugWindow ||
        context.gameIni.WindowModeFlag == 0) {
        return;
    }
    const MonitorRect& monitor = context.run.DebugMonitorRect;
    // The debug window sets SDL hints, which SDL keeps without a lock while opening the audio
    // device reads them.
    FinishAudioStart();
    OpenDebugWindow({monitor.left, monitor.top, monitor.right, monitor.bottom});
}

void FinishStartUp() {
    FinishFontStart();
    ctx().run.PrivateFontList =
        RegisterPrivateFonts(ctx().shell.ExecutableFolder, ctx().shell.DataFolder);
    PreloadArchives();
    // Each run's error log starts empty.
    platform::DeleteFile(ctx().shell.ExecutableFolder + kErrorLogName);
    UpdateWindowTitle(1);
    OpenDebugWindowIfAsked();
    FinishAudioStart();
    // Data of version 210 or older was made for the gentler curve.
    ctx().kit->SelectVolumeCurve(ctx().basicSettings.DataFormatVersion() <= 210 ? 1 : 0);
    StartMidi();
    WriteGameIni(0, 0);
    LoadDatabases(false);
    IndexDatabaseNames();
}

// The map scene lives while the game-state loop runs.
void PlayGame() {
    SubsystemServices services;
    platform::SystemClock systemClock;
    platform::Clock& clock = FixedFrameClockAsked() ? FixedFrameClock() : systemClock;
    MapScene scene(services, clock);
    const DeviceRestoreRegistration restore(scene);
    LogInTestPlay(u"タイトル処理開始\n");
    bool databasesLoaded = true;
    RunGameStateLoop(scene, databasesLoaded);
}

} // namespace

void StartMidi() {
    const GameBasicSettings& settings = ctx().basicSettings;
    if (settings.UseMidiPlayer() != 1) {
        return;
    }
    if (LoadGameMidiLibrary() == 1) {
        // The game runs on without MIDI whichever button the player chooses.
        platform::ShowMessageBox(
            GetCatalogText(u"初期化失敗"),
            GetCatalogText(u"実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つ"
                           u"かりませんでした。\r\nMIDI再生なしで起動します。"),
            platform::MessageBoxButtons::OkCancel);
        ctx().MidiAvailable = 0;
        return;
    }
    OpenMidiDevice(settings.MidiPlayerOption() == 0 ? kMidiDefaultDevice : kMidiOtherDevice, 0);
}

int RunGame(const std::vector<std::string>& arguments) {
    ShellGlobals& shell = ctx().shell;
    // Before the window system starts, so that a signal reaches the run loop of a long frame.
    platform::InstallCloseSignalHandlers();
    platform::LetWritesPastTheSizeLimitFail();
    TakeCommandLine(arguments);
    UiLanguage = SystemLanguageName() == "Japanese" ? 0 : 1;
    // In the language just chosen, for the refusal of a second copy.
    TakeGameFolder();
    platform::EnableLogFile(shell.TestPlayMode);
    const int desktopBits = DesktopBitsPerPixel();
    LogInTestPlay(u"Main 初期化開始\n");

    shell.DataRoot = shell.ExecutableFolder + shell.DataFolder;
    if (shell.TestPlayMode &&
        platform::FileExists(shell.ExecutableFolder + kPositionErrorStopName)) {
        ctx().PositionErrorsOff = true;
    }
    if (!LocateGameData()) {
        return -1;
    }
    TakeGameSettings();
    BeginBackgroundStart();
    OpenMainWindow(TakePlayerSettings(desktopBits));
    FinishStartUp();
    PlayGame();

    if (IsCloseRequested()) {
        CloseGame();
    }
    FlushSaveWrites();
    return ctx().RunFailed ? -1 : 0;
}

void CloseGame() {
    FlushSaveWrites();
    ShutdownGame();
}

void ShutdownGame(int exitStatus) {
    CloseDebugWindow();
    AbortDownload();
    Context& context = ctx();
    RunState& run = context.run;
    for (const std::string& path : run.PreloadedArchives) {
        ReleasePreloadedArchive(path);
    }
    run.PreloadedArchives.clear();
    if (context.MidiAvailable == 1) {
        ClearMidiList();
    }
    platform::DeleteAllFonts();
    platform::GameMixer().DeleteAllSounds();
    PendingStart().End();
    platform::CloseAudioOutput();
    if (run.GameIniRead) {
        WriteGameIni(0, context.activeGameState.time.FrameSkipMode);
    }
    WriteStateDumpIfAsked();
    WriteReplayIfAsked();
    WriteFrameTimesIfAsked();
    WriteAudioDumpIfAsked();
    platform::WaitMilliseconds(100);
    if (!context.shell.ExecutableFolder.empty()) {
        platform::ChangeCurrentFolder(context.shell.ExecutableFolder);
    }
    RemovePrivateFonts(context.shell.ExecutableFolder, run.PrivateFontList);
    ShutdownLibrary();
    platform::ExitProcess(exitStatus);
}

namespace {

void (*programCloser)() = &CloseGame;

} // namespace

void SetProgramCloser(void (*closer)()) {
    programCloser = closer != nullptr ? closer : &CloseGame;
}

void CloseProgram() {
    programCloser();
}

namespace {

void StartLaunch(const ProgramLaunch& launch) {
    platform::StartProgram(launch.program, launch.arguments);
}

void (*programLauncher)(const ProgramLaunch&) = &StartLaunch;

} // namespace

void SetProgramLauncher(void (*launcher)(const ProgramLaunch&)) {
    programLauncher = launcher != nullptr ? launcher : &StartLaunch;
}

ProgramLaunch RestartLaunch() {
    return {platform::ProgramPath(), ctx().shell.CommandLineWords};
}

void RestartGame() {
    Context& context = ctx();
    CloseDebugWindow();
    if (platform::Renderer* renderer = MainRenderer()) {
        renderer->DeleteAllImages();
    }
    platform::GameMixer().DeleteAllSounds();
    platform::DeleteAllFonts();
    PendingStart().End();
    platform::CloseAudioOutput();
    ShutdownLibrary();
    WriteGameIni(0, context.activeGameState.time.FrameSkipMode);
    if (!context.shell.ExecutableFolder.empty()) {
        platform::ChangeCurrentFolder(context.shell.ExecutableFolder);
    }
    RemovePrivateFonts(context.shell.ExecutableFolder, context.run.PrivateFontList);
    // The new copy takes the game folder over from this one, which ends at once.
    platform::ReleaseFolderLock();
    programLauncher(RestartLaunch());
    platform::ExitProcess(0);
}
