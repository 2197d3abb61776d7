#pragma once
// A named pipe planted where a game expects a file. Opening it for reading blocks until a writer
// comes, so a reader that does not guard against it would hang the test for good; the guard
// thread watches for such a waiting reader (a non-blocking open for writing succeeds only while a
// reader has the pipe open) and then opens the pipe itself, which lets the reader go on and marks
// the test as failed through ReaderWasStuck().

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
    explicit PlantedFifo(const std::filesystem::path& path) : path_(path) {
        if (::mkfifo(path.c_str(), 0644) != 0) {
            throw std::runtime_error("cannot make a named pipe at " + path.string());
        }
        guard_ = std::thread([this] { Guard(); });
    }
    ~PlantedFifo() {
        stop_.store(true);
        guard_.join();
    }
    PlantedFifo(const PlantedFifo&) = delete;
    PlantedFifo& operator=(const PlantedFifo&) = delete;

    // True when something held the pipe open for reading long enough to count as waiting on it.
    bool ReaderWasStuck() const { return stuck_.load(); }

private:
    void Guard() {
        // A guarded reader holds the pipe for microseconds; one that waits holds it for good. The
        // first look comes after half a second, far beyond the former.
        auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() < next) {
                continue;
            }
            next += std::chrono::milliseconds(100);
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                stuck_.store(true);
                ::close(fd);
            }
        }
    }

    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stuck_{false};
    std::thread guard_;
};
