#include "data/download_worker.h"

#include "platform/os/timers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Waits in short steps so that an abort is seen at once; false when it was.
bool WaitUnlessAborted(const DownloadShared& shared, int milliseconds) {
    const int64_t end = platform::GetMillisecondCount() + milliseconds;
    while (!shared.abort.load()) {
        const int64_t left = end - platform::GetMillisecondCount();
        if (left <= 0) {
            return true;
        }
        platform::WaitMilliseconds(static_cast<int>(std::min<int64_t>(left, 10)));
    }
    return false;
}

// The pause after the last chunk: longer while requests came close together.
int ClosingWaitMilliseconds(const DownloadJob& job) {
    const int32_t now = job.shared->playTimeNow.load();
    auto recent = [&](size_t slot) { return now - job.requestTimes[slot] <= 30; };
    int wait = 900;
    wait += recent(1) ? 100 : 0;
    wait += recent(2) ? 100 : 0;
    wait += recent(4) ? 300 : 0;
    wait += recent(5) ? 400 : 0;
    return wait;
}

class DownloadReceiver final : public platform::HttpReceiver {
public:
    explicit DownloadReceiver(const DownloadJob& job) : job_(job), shared_(*job.shared) {}

    // The last status is forgotten only once the address has passed its checks: an address that
    // cannot be split or names another scheme leaves the previous one for the game to read.
    void OnSessionOpening() override { shared_.lastHttpStatus.store(-1); }

    bool OnResponse(int32_t status, int64_t contentLength) override {
        shared_.lastHttpStatus.store(status);
        // A length the 32-bit total cannot hold is refused before a byte is taken, as an answer
        // that cannot be stored.
        if (status != 200 || contentLength > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        total_ = contentLength < 0 ? DownloadUnknownTotal : static_cast<int32_t>(contentLength);
        limit_ = int64_t{total_} + DownloadSlackBytes;
        shared_.total.store(total_);
        shared_.status.store(0);
        return WaitUnlessAborted(shared_, 500);
    }

    // Keeps what fits below the limit; stops at the limit and at the first failed write, so that
    // neither an endless answer nor a full disk keeps the transfer going.
    bool OnBody(std::span<const uint8_t> bytes) override {
        if (shared_.abort.load()) {
            return false;
        }
        const int64_t room = limit_ - received_;
        overLimit_ = static_cast<int64_t>(bytes.size()) > room;
        if (overLimit_) {
            bytes = bytes.first(static_cast<size_t>(std::max<int64_t>(room, 0)));
        }
        CountChunk(bytes.size());
        if (job_.file != nullptr) {
            const std::string_view chunk(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            writeFailed_ = !job_.file->Write(chunk);
        }
        if (job_.wantText) {
            KeepText(bytes);
        }
        return !overLimit_ && !writeFailed_ && !shared_.abort.load();
    }

    bool StopRequested() override { return shared_.abort.load(); }

    bool WriteFailed() const { return writeFailed_; }
    bool OverLimit() const { return overLimit_; }

private:
    void CountChunk(size_t size) {
        received_ += static_cast<int64_t>(size);
        const int32_t received =
            static_cast<int32_t>(std::min<int64_t>(received_, std::numeric_limits<int32_t>::max()));
        const int64_t elapsed = (platform::GetMillisecondCount() - job_.startMilliseconds) / 1000;
        const int32_t speed = static_cast<int32_t>(received / std::max<int64_t>(elapsed, 1));
        shared_.received.store(received);
        shared_.elapsed.store(static_cast<int32_t>(elapsed));
        shared_.speed.store(speed);
        if (total_ != DownloadUnknownTotal) {
            shared_.remaining.store((total_ - received) / std::max(speed, 1));
        }
    }

    // The text ends at the first zero byte.
    void KeepText(std::span<const uint8_t> bytes) {
        std::string& text = shared_.receivedText;
        if (textEnded_) {
            return;
        }
        const auto* data = reinterpret_cast<const char*>(bytes.data());
        const void* zero = std::memchr(data, 0, bytes.size());
        size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - data)
                                        : bytes.size();
        length = std::min(length, DownloadTextLimit - text.size());
        text.append(data, length);
        textEnded_ = zero != nullptr || text.size() >= DownloadTextLimit;
    }

    const DownloadJob& job_;
    DownloadShared& shared_;
    int32_t total_ = DownloadUnknownTotal;
    int64_t limit_ = int64_t{DownloadUnknownTotal} + DownloadSlackBytes;
    int64_t received_ = 0;
    bool writeFailed_ = false;
    bool overLimit_ = false;
    bool textEnded_ = false;
};

void FailDownload(DownloadShared& shared, DownloadFailure failure) {
    shared.failure = failure;
    shared.status.store(-1);
}

} // namespace

void RunDownloadWorker(const DownloadJob& job) {
    DownloadShared& shared = *job.shared;
    DownloadReceiver receiver(job);
    switch (platform::PerformHttpRequest(job.request, receiver)) {
    case platform::HttpOutcome::Stopped:
        // Stopped by the receiver itself, or by an abort, which leaves the status alone.
        if (receiver.WriteFailed()) {
            FailDownload(shared, DownloadFailure::NotWritten);
        } else if (receiver.OverLimit()) {
            FailDownload(shared, DownloadFailure::Interrupted);
        }
        return;
    case platform::HttpOutcome::NoSession:
        FailDownload(shared, DownloadFailure::NoSession);
        return;
    case platform::HttpOutcome::Interrupted:
        FailDownload(shared, DownloadFailure::Interrupted);
        return;
    case platform::HttpOutcome::Refused:
    case platform::HttpOutcome::Failed:
    case platform::HttpOutcome::Declined:
        FailDownload(shared, DownloadFailure::None);
        return;
    case platform::HttpOutcome::Done:
        break;
    }
    if (!job.localhost && !WaitUnlessAborted(shared, ClosingWaitMilliseconds(job))) {
        return;
    }
    if (shared.abort.load()) {
        return;
    }
    shared.status.store(1);
}
