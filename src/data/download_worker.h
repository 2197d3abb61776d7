#pragma once
// The transfer worker's part: one request, its progress counters, the received bytes into the
// temporary file and the received text. Runs on the worker thread; touches nothing but the job.

#include "data/download.h"
#include "platform/http_client.h"

#include <array>
#include <cstdint>
#include <string>

struct DownloadJob {
    platform::HttpRequest request;
    DownloadShared* shared = nullptr;
    // Null when the result goes into no file.
    platform::NewFile* file = nullptr;
    bool wantText = false;
    // Transfers to the local host are not throttled.
    bool localhost = false;
    int64_t startMilliseconds = 0;
    std::array<int32_t, 7> requestTimes{};
};

void RunDownloadWorker(const DownloadJob& job);

// The received text keeps at most this many bytes; the file takes everything.
constexpr size_t DownloadTextLimit = 100000010;
