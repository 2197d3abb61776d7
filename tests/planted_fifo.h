#pragma once
// A named pipe planted where a game expects a file. Opening it blocks until the other end comes,
// so code that does not guard against it would hang the test for good. The guard thread watches
// for such a waiting opener and then opens the other end itself, which lets the opener go on and
// marks the test as failed through ReaderWasStuck() or WriterGotIn().
//
// Readers: a non-blocking open for writing succeeds only while a reader has the pipe open.
// Writers (PlantedFifo::Watch::Writers): the guard opens the reading end, which releases a writer
// waiting in its open, and keeps it; whatever reaches the pipe then shows that a writer waited or
// wrote into it. Held open, the reading end also lets a non-blocking open for writing succeed, so
// a writer must look at what it opened as well.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PlantedFifo {
public:
    enum class Watch { Readers, Writers };

    explicit PlantedFifo(const std::filesystem::path& path, Watch watch = Watch::Readers)
        : path_(path), watch_(watch) {
        if (::mkfifo(path.c_str(), 0644) != 0) {
            throw std::runtime_error("cannot make a named pipe at " + path.string());
        }
        guard_ = std::thread([this] { Guard(); });
    }
    ~PlantedFifo() {
        stop_.store(true);
        guard_.join();
        if (readEnd_ >= 0) {
            ::close(readEnd_);
        }
    }
    PlantedFifo(const PlantedFifo&) = delete;
    PlantedFifo& operator=(const PlantedFifo&) = delete;

    // True when something held the pipe open for reading long enough to count as waiting on it.
    bool ReaderWasStuck() const { return stuck_.load(); }
    // True when bytes reached the pipe: a writer waited in its open or wrote into the pipe.
    bool WriterGotIn() const { return stuck_.load(); }

private:
    void Guard() {
        // A guarded opener holds the pipe for microseconds; one that waits holds it for good. The
        // first look comes after half a second, far beyond the former.
        auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (watch_ == Watch::Writers) {
                DrainWrites();
            }
            if (std::chrono::steady_clock::now() < next) {
                continue;
            }
            next += std::chrono::milliseconds(100);
            if (watch_ == Watch::Readers) {
                LookForReader();
            } else if (readEnd_ < 0) {
                readEnd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            }
        }
        if (watch_ == Watch::Writers) {
            DrainWrites();
        }
    }

    void LookForReader() {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            stuck_.store(true);
            ::close(fd);
        }
    }

    // The reading end stays open once made, so a released writer never writes into a pipe
    // without a reader (which would end the test program by a signal).
    void DrainWrites() {
        char chunk[4096];
        while (readEnd_ >= 0 && ::read(readEnd_, chunk, sizeof chunk) > 0) {
            stuck_.store(true);
        }
    }

    std::filesystem::path path_;
    Watch watch_;
    int readEnd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stuck_{false};
    std::thread guard_;
};
