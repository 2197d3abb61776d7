#pragma once
// The transfer worker's part: one request, its progress counters, the received bytes into the
// temporary file and the received text. Runs on the worker thread; touches nothing but the job.

#include "data/download.h"
#include "platform/os/http_client.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Everything the worker touches, owned by the job, so that a worker let go by an abort never
// reaches into freed memory.
struct DownloadJob {
    platform::HttpRequest request;
    std::shared_ptr<DownloadShared> shared;
    // Null when the result goes into no file.
    std::shared_ptr<platform::NewFile> file;
    bool wantText = false;
    // Transfers to the local host are not throttled.
    bool localhost = false;
    int64_t startMilliseconds = 0;
    std::array<int32_t, 7> requestTimes{};
};

void RunDownloadWorker(const DownloadJob& job);

// The received text keeps at most this many bytes; the file takes everything.
constexpr size_t DownloadTextLimit = 100000010;
