#pragma once
// HTTP transfers that events start: one at a time, on a worker thread. The main thread starts a
// transfer, polls it once per frame (which publishes its progress and takes its result when it has
// ended) and can abort it. The worker only talks to the server and writes the received bytes into
// the temporary file; folders, the temporary file, the final rename, text conversion, CompileText,
// catalog look-ups and reports all stay on the main thread. The worker's counters are atomics;
// its texts are read only after it has ended.

#include "platform/os/files.h"
#include "platform/os/worker_thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Why a transfer failed with a report; the main thread words it.
enum class DownloadFailure {
    None,
    TemporaryFile,
    NoSession,
    Interrupted,
    NotWritten,
};

// What the worker and the main thread share while a transfer runs.
struct DownloadShared {
    // -1 idle or failed, 0 running, 1 done.
    std::atomic<int32_t> status{-1};
    std::atomic<int32_t> received{0};
    // The answer's Content-Length; DownloadUnknownTotal when it names none.
    std::atomic<int32_t> total{0};
    std::atomic<int32_t> speed{0};
    std::atomic<int32_t> elapsed{0};
    std::atomic<int32_t> remaining{0};
    // The last HTTP status: -1 from the moment a session opens until a status has been read.
    std::atomic<int32_t> lastHttpStatus{0};
    std::atomic<bool> abort{false};
    // The current play-time second, refreshed by every poll, for the worker's closing wait.
    std::atomic<int32_t> playTimeNow{0};
    // Written by the worker, read by the main thread only after the worker has ended.
    DownloadFailure failure = DownloadFailure::None;
    std::string receivedText;
};

// The total a transfer shows while its answer names no length.
constexpr int32_t DownloadUnknownTotal = 100000000;
// A transfer keeps at most its total and this many bytes more; a server that sends beyond that
// has its transfer ended as interrupted.
constexpr int64_t DownloadSlackBytes = 10;
// An abort gives the worker a moment, then waits at most this much longer for it before it lets
// it go.
constexpr int DownloadAbortFirstWaitMilliseconds = 5;
constexpr int DownloadAbortWaitMilliseconds = 300;

struct DownloadState {
    DownloadState() = default;
    // Stops a running worker as an abort does.
    ~DownloadState();
    DownloadState(DownloadState&&) = default;
    DownloadState& operator=(DownloadState&&) = default;

    bool running = false;
    bool post = false;
    bool noFile = false;
    bool convertResult = false;
    bool localhost = false;
    std::string fileName;
    int32_t resultVariable = 0;
    std::string destination;
    std::string url;
    std::string body;
    // The transfer number that a waiting interpreter's wait flag holds; 0 = none waits.
    int32_t waitToken = 0;
    int32_t lastToken = 0;
    // Play-time seconds of the current request and the five before it, newest first; the last
    // slot is never written.
    std::array<int32_t, 7> requestTimes{-100, -100, -100, -100, -100, -100, -100};
    std::string temporaryPath;
    // Shared with the worker, which may outlive an abort (AbortDownload).
    std::shared_ptr<platform::NewFile> temporaryFile;
    // The event that started the transfer: the received text is compiled for it.
    int32_t mapEventId = -1;
    int32_t commonEventId = -1;
    int32_t mapId = -1;
    int64_t startMilliseconds = 0;
    // A transfer that passes no byte for this long fails as the server's failure would.
    int32_t stallSeconds = 60;
    // Bytes received, total (-1 when unknown), speed, elapsed and remaining seconds, status:
    // what the system values read, refreshed once per frame.
    std::array<int32_t, 6> published{};
    std::string targetPath;
    std::string cleanedTargetPath;
    // The folders made for the destination; a transfer that fails takes them away again.
    std::vector<std::string> foldersMade;

    // Shared with the worker: a worker let go by an abort keeps its own, and the transfer goes on
    // with a fresh one.
    std::shared_ptr<DownloadShared> shared = std::make_shared<DownloadShared>();
    std::unique_ptr<platform::WorkerThread> worker = std::make_unique<platform::WorkerThread>();
};

// Indexes of DownloadState::published.
enum DownloadValue : size_t {
    DownloadReceived,
    DownloadTotal,
    DownloadSpeed,
    DownloadElapsed,
    DownloadRemaining,
    DownloadStatus,
};

// Starts a transfer of url into the target path (relative to the game folder; a path ending in '/'
// or '\' names a folder that receives the URL's file name) and, with resultVariable above 0, into
// that string variable. waitFlag, when given, becomes non-zero until the transfer has ended (ask
// TransferStillAwaited). False only when a transfer already runs; a refused or failed start
// returns true after its clean-up. Main thread.
bool StartDownload(const std::string& url, const std::string& targetPath, bool noFile,
                   int32_t resultVariable, int32_t* waitFlag, bool post, const std::string& body,
                   bool convertResult);

// Publishes the progress values and, once the worker has ended, takes its result: renames the
// temporary file onto the destination, stores the received text, or reports the failure. Main
// thread, once per frame.
void PollDownload();

// Stops a running transfer; the temporary file is deleted and the status becomes -1. Nothing
// happens while no worker runs. Returns within the two abort waits and a file deletion:
// a worker that has not ended by then runs on alone, holding only its own share of the state and
// of the (deleted) temporary file, and its results are dropped. Main thread.
void AbortDownload();

// False once the transfer that a wait flag holding token waited for has ended.
bool TransferStillAwaited(int32_t token);

// The last HTTP status: 0 before any transfer, -1 while none has been read.
int32_t LastHttpStatus();
