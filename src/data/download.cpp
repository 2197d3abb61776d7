#include "data/download.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/download_worker.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "data/upcalls.h"
#include "platform/os/timers.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"

#include <utility>

namespace {

DownloadState& LiveDownload() {
    return gameData().download;
}

bool UrlStartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Only the exact lower-case forms count: anything else goes through the throttle.
bool IsLocalhostUrl(const std::string& url) {
    for (std::string_view scheme : {"http://localhost", "https://localhost"}) {
        if (UrlStartsWith(url, scheme) && url.size() > scheme.size() &&
            (url[scheme.size()] == ':' || url[scheme.size()] == '/')) {
            return true;
        }
    }
    return false;
}

// A drive, a parent folder or, with a leading "/" or "\", the root of the disk: refused before
// anything is made. Every other target has its folders made below the game folder.
bool NamesPlaceOutsideGameFolder(const std::string& target) {
    return target.find(':') != std::string::npos || target.find("..") != std::string::npos ||
           target.starts_with('/') || target.starts_with('\\');
}

std::string FoldDoubleSlashes(std::string path) {
    return ReplaceAll(std::move(path), "//", "/");
}

std::string DownloadFolder() {
    std::string folder = shellState().shell.ExecutableFolder;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The part of the query-less URL after its last '/' (one at position 0 does not count);
// "index.htm" for a URL ending in '/' or of at most one character; empty when there is none.
std::string FileNameOfUrl(const std::string& url) {
    if (url.size() <= 1 || url.back() == '/') {
        return "index.htm";
    }
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return {};
    }
    return url.substr(slash + 1);
}

void ShiftRequestTimes(DownloadState& state, int32_t now) {
    auto& times = state.requestTimes;
    for (size_t i = 5; i > 0; --i) {
        times[i] = times[i - 1];
    }
    times[0] = now;
}

// Requests that follow each other closely are spaced out on the main thread.
void ThrottleRequest(const DownloadState& state, int32_t now) {
    auto recent = [&](size_t slot) { return now - state.requestTimes[slot] <= 30; };
    int wait = 0;
    wait += recent(1) ? 200 : 0;
    wait += recent(2) ? 200 : 0;
    wait += recent(4) ? 1000 : 0;
    wait += recent(5) ? 1000 : 0;
    platform::WaitMilliseconds(wait);
}

// Our share of the file goes (closed without a flush once the worker's share has gone too), then
// its name: a worker still holding the file writes into nothing that the game folder shows.
void DeleteTemporaryFile(DownloadState& state) {
    state.temporaryFile.reset();
    if (!state.temporaryPath.empty()) {
        platform::DeleteFile(state.temporaryPath);
        state.temporaryPath.clear();
    }
}

void CleanUpFailedDownload(const std::string& text1, const std::string& text2,
                           const std::string& text3) {
    if (!text1.empty() || !text2.empty() || !text3.empty()) {
        ReportError(true, text1, text2, text3);
    }
    DownloadState& state = LiveDownload();
    if (!state.noFile) {
        DeleteTemporaryFile(state);
    }
    RemoveFoldersMade(std::exchange(state.foldersMade, {}));
    state.shared->status.store(-1);
    state.shared->received.store(-1);
    state.shared->total.store(-1);
    state.running = false;
}

// The temporary file beside the game folder's files: the URL's file name and "_tmp", with an
// attempt number when that name is taken. A '\' would be a separator in game names.
bool CreateTemporaryFile(DownloadState& state) {
    const std::string base = DownloadFolder() + ReplaceAll(state.fileName, "\\", "_") + "_tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = attempt == 0 ? base : base + std::to_string(attempt);
        if (auto file = platform::NewFile::Create(path)) {
            // Marked, so that the next start can clear it when this run is killed; a file system
            // without the mark leaves it to the player.
            file->MarkAsDownload();
            state.temporaryFile = std::move(file);
            state.temporaryPath = path;
            return true;
        }
    }
    return false;
}

platform::HttpRequest MakeRequest(const DownloadState& state) {
    platform::HttpRequest request;
    request.url = state.url;
    request.userAgent = "ZEFT RPG EDITOR";
    request.stallSeconds = state.stallSeconds;
    const GameIniSettings& ini = shellState().gameIni;
    if (ini.Proxy == "NO") {
        request.proxyMode = platform::HttpProxyMode::Direct;
    } else if (ini.Proxy.empty()) {
        request.proxyMode = platform::HttpProxyMode::System;
    } else {
        request.proxyMode = platform::HttpProxyMode::Named;
        request.proxy = ini.Proxy + ":" + ini.ProxyPort;
    }
    request.post = state.post;
    request.contentType = "application/x-www-form-urlencoded";
    request.body = state.body;
    if (state.post) {
        // "<<CONTENT>>type<<CONTENT_END>>body" names the body's media type.
        const size_t open = state.body.find("<<CONTENT>>");
        const size_t close = open == std::string::npos
                                 ? std::string::npos
                                 : state.body.find("<<CONTENT_END>>", open + 11);
        if (close != std::string::npos) {
            request.contentType = state.body.substr(open + 11, close - open - 11);
            request.body = state.body.substr(close + 15);
        }
    }
    return request;
}

// Folders, destination and temporary file, made on the main thread before the worker starts.
// False, with the failure kept for the next poll, when the temporary file cannot be made.
bool PrepareFiles(DownloadState& state) {
    const std::string folder = DownloadFolder();
    state.foldersMade.clear();
    CreateFoldersForPath(state.cleanedTargetPath, folder, &state.foldersMade);
    state.destination = FoldDoubleSlashes(folder + state.targetPath);
    if (!state.destination.empty() &&
        (state.destination.back() == '/' || state.destination.back() == '\\')) {
        state.destination = FoldDoubleSlashes(state.destination + "/" + state.fileName);
    }
    if (state.noFile || CreateTemporaryFile(state)) {
        return true;
    }
    state.shared->failure = DownloadFailure::TemporaryFile;
    state.shared->status.store(-1);
    return false;
}

void StartWorker(DownloadState& state) {
    DownloadJob job;
    job.request = MakeRequest(state);
    job.shared = state.shared;
    job.file = state.temporaryFile;
    job.wantText = state.resultVariable > 0;
    job.localhost = state.localhost;
    job.startMilliseconds = state.startMilliseconds;
    job.requestTimes = state.requestTimes;
    state.shared->status.store(0);
    if (!state.worker->Start([job = std::move(job)] { RunDownloadWorker(job); })) {
        // No thread: the transfer fails as a session that could not be opened.
        state.shared->failure = DownloadFailure::NoSession;
        state.shared->status.store(-1);
    }
}

const char* RefusedTargetText() {
    return GetCatalogText(
        u"[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。");
}

// The report texts of a failure the worker (or the preparation) left.
std::array<std::string, 3> FailureTexts(const DownloadState& state) {
    switch (state.shared->failure) {
    case DownloadFailure::None:
        return {};
    case DownloadFailure::TemporaryFile:
        return {GetCatalogText(u"ネット接続エラー：一時ファイルが作成できませんでした"),
                GetCatalogText(u"アクセス制限などの設定をご確認ください"), ""};
    case DownloadFailure::NoSession:
        return {FormatText(GetCatalogText(u"ファイル %s のダウンロードに失敗しました"),
                           state.fileName.c_str()),
                state.url, ""};
    case DownloadFailure::Interrupted:
        return {
            FormatText(GetCatalogText(u"ファイル %s のダウンロードが途中中断されてしまいました"),
                       state.fileName.c_str()),
            "", ""};
    case DownloadFailure::NotWritten:
        break;
    }
    return {"[ダウンロード] ファイルがダウンロードできませんでした。"
            "以下のファイルが読み取り専用になっていないかご確認下さい。",
            state.destination, ""};
}

// The received bytes become the destination file; false when they cannot.
bool MoveIntoDestination(DownloadState& state) {
    const bool closed = state.temporaryFile == nullptr ||
                        (state.temporaryFile->ClearDownloadMark() && state.temporaryFile->Close());
    state.temporaryFile.reset();
    if (closed && platform::MoveReplacing(state.temporaryPath, state.destination)) {
        state.temporaryPath.clear();
        return true;
    }
    return false;
}

void Publish(DownloadState& state) {
    const DownloadShared& shared = *state.shared;
    const int32_t total = shared.total.load();
    state.published = {shared.received.load(),  total == DownloadUnknownTotal ? -1 : total,
                       shared.speed.load(),     shared.elapsed.load(),
                       shared.remaining.load(), shared.status.load()};
}

void TakeResult(DownloadState& state) {
    state.worker->Join();
    if (state.shared->status.load() == 1 && !state.noFile && !MoveIntoDestination(state)) {
        state.shared->failure = DownloadFailure::NotWritten;
        state.shared->status.store(-1);
    }
}

// Asks the worker to stop and waits for it a little. A worker that has not ended by then is let
// go with its own share of the state; the transfer goes on with a fresh one, so nothing the
// worker still does reaches the game.
void StopWorker(DownloadState& state) {
    state.shared->abort.store(true);
    platform::WaitMilliseconds(DownloadAbortFirstWaitMilliseconds);
    if (state.worker->JoinWithin(DownloadAbortWaitMilliseconds)) {
        return;
    }
    auto fresh = std::make_shared<DownloadShared>();
    fresh->lastHttpStatus.store(state.shared->lastHttpStatus.load());
    fresh->playTimeNow.store(state.shared->playTimeNow.load());
    state.shared = std::move(fresh);
}

} // namespace

DownloadState::~DownloadState() {
    if (shared != nullptr && worker != nullptr) {
        StopWorker(*this);
    }
}

bool StartDownload(const std::string& url, const std::string& targetPath, bool noFile,
                   int32_t resultVariable, int32_t* waitFlag, bool post, const std::string& body,
                   bool convertResult) {
    DownloadState& state = LiveDownload();
    if (state.running) {
        return false;
    }
    state.running = true;
    state.foldersMade.clear();
    state.lastToken = state.lastToken >= 0x7FFFFFFF ? 1 : state.lastToken + 1;
    state.waitToken = waitFlag != nullptr ? state.lastToken : 0;
    if (waitFlag != nullptr) {
        *waitFlag = state.waitToken;
    }
    state.noFile = noFile;
    state.url = url;
    state.post = post;
    state.body = body;
    state.convertResult = convertResult;
    state.localhost = IsLocalhostUrl(url);
    const std::string plainUrl = url.substr(0, url.find('?'));
    state.shared->failure = DownloadFailure::None;
    state.shared->receivedText.clear();

    if (NamesPlaceOutsideGameFolder(targetPath)) {
        if (shellState().shell.TestPlayMode) {
            CleanUpFailedDownload(RefusedTargetText(),
                                  GetCatalogText(u"エラー：ゲームフォルダ外部にはファイル出力/"
                                                 u"読込はできません([./]も使えません)"),
                                  FormatEventLocation());
        } else {
            CleanUpFailedDownload("", "", "");
        }
        return true;
    }
    state.cleanedTargetPath = targetPath;
    if (const size_t slash = targetPath.find('/'); slash != std::string::npos) {
        state.cleanedTargetPath[slash] = '\\';
    }
    state.fileName = FileNameOfUrl(plainUrl);
    if (state.fileName.empty()) {
        CleanUpFailedDownload(GetCatalogText(u"URLにファイル名が指定されていません"),
                              FormatText("URL : %s", url.c_str()), "");
        return true;
    }
    state.targetPath = targetPath;
    state.resultVariable = resultVariable;
    DownloadShared& shared = *state.shared;
    for (auto* counter :
         {&shared.received, &shared.total, &shared.speed, &shared.elapsed, &shared.remaining}) {
        counter->store(0);
    }
    state.startMilliseconds = platform::GetMillisecondCount();
    if (!state.localhost) {
        const int32_t now = PlayTimeSecondsNow();
        ShiftRequestTimes(state, now);
        ThrottleRequest(state, now);
    }
    shared.abort.store(false);
    shared.playTimeNow.store(PlayTimeSecondsNow());
    if (PrepareFiles(state)) {
        StartWorker(state);
    }
    return true;
}

void PollDownload() {
    DownloadState& state = LiveDownload();
    state.shared->playTimeNow.store(PlayTimeSecondsNow());
    const bool ended = state.running && state.worker->Ended();
    if (ended) {
        TakeResult(state);
    }
    Publish(state);
    if (!ended) {
        return;
    }
    if (state.shared->status.load() != 1) {
        const auto texts = FailureTexts(state);
        CleanUpFailedDownload(texts[0], texts[1], texts[2]);
        return;
    }
    if (state.resultVariable > 0) {
        std::string text = state.shared->receivedText;
        if (state.convertResult) {
            text = LocaleTextToUtf8(text, LocaleNameOfTextCode(shellState().TextCodeIndex));
        }
        StoreReceivedText(state.resultVariable, text, state.mapEventId, state.commonEventId,
                          state.mapId);
    }
    state.running = false;
}

void AbortDownload() {
    DownloadState& state = LiveDownload();
    if (!state.running || state.worker->Ended()) {
        return;
    }
    StopWorker(state);
    if (!state.noFile) {
        DeleteTemporaryFile(state);
    }
    RemoveFoldersMade(std::exchange(state.foldersMade, {}));
    state.shared->status.store(-1);
    state.shared->received.store(-1);
    state.shared->total.store(-1);
    state.published[DownloadStatus] = -1;
    state.running = false;
}

bool TransferStillAwaited(int32_t token) {
    const DownloadState& state = LiveDownload();
    return state.running && token == state.waitToken;
}

int32_t LastHttpStatus() {
    return LiveDownload().shared->lastHttpStatus.load();
}
