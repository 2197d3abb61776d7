/*
 * Runs one job on a std::thread and tracks its end through an atomic flag that the thread's lambda
 * shares. Start and JoinWithin replace the flag rather than reuse it, so a thread that was let go
 * only ever sets its own copy.
 */
#include "platform/os/worker_thread.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace platform {

struct WorkerThread::Thread {
    std::thread thread;
    // Shared with the running job, so that a thread let go never writes into a freed worker.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(true);
};

WorkerThread::WorkerThread() : thread_(std::make_unique<Thread>()) {}

WorkerThread::~WorkerThread() {
    Join();
}

bool WorkerThread::Start(std::function<void()> job) {
    if (!thread_->ended->load()) {
        return false;
    }
    Join();
    // Each job gets a new flag. A previous thread that was let go still holds the old one and
    // cannot mark this job ended.
    thread_->ended = std::make_shared<std::atomic<bool>>(false);
    try {
        thread_->thread = std::thread([ended = thread_->ended, job = std::move(job)] {
            job();
            ended->store(true);
        });
    } catch (const std::system_error&) {
        // std::thread throws system_error when no thread can be created. Setting the flag back
        // lets a later Start try again.
        thread_->ended->store(true);
        return false;
    }
    return true;
}

bool WorkerThread::Ended() const {
    return thread_->ended->load();
}

void WorkerThread::Join() {
    if (thread_->thread.joinable()) {
        thread_->thread.join();
    }
}

bool WorkerThread::JoinWithin(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Polls once a millisecond. With zero or negative time, the flag is checked only once.
    while (!thread_->ended->load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread_->ended->load()) {
        Join();
        return true;
    }
    thread_->thread.detach();
    // The detached thread keeps the old flag. The new flag reads as ended, so Start accepts a job
    // at once and finds nothing joinable.
    thread_->ended = std::make_shared<std::atomic<bool>>(true);
    return false;
}

} // namespace platform
