/*
 * Runs each job on one owned std::thread, with an atomic flag that is true before any start and
 * again once the job returns; Join and the destructor wait for that thread.
 */
#include "platform/worker_thread.h"

#include <system_error>
#include <thread>

namespace platform {

struct WorkerThread::Thread {
    std::thread thread;
    std::atomic<bool> ended{true};
};

WorkerThread::WorkerThread() : thread_(std::make_unique<Thread>()) {}

WorkerThread::~WorkerThread() {
    Join();
}

bool WorkerThread::Start(std::function<void()> job) {
    if (!thread_->ended.load()) {
        return false;
    }
    // A finished thread is still joinable and must be joined first, since assigning to a joinable
    // std::thread terminates the program.
    Join();
    thread_->ended.store(false);
    try {
        thread_->thread = std::thread([this, job = std::move(job)] {
            job();
            thread_->ended.store(true);
        });
    } catch (const std::system_error&) {
        // The lambda never ran, so the flag set false above is put back and a later Start is
        // accepted.
        thread_->ended.store(true);
        return false;
    }
    return true;
}

bool WorkerThread::Ended() const {
    return thread_->ended.load();
}

void WorkerThread::Join() {
    if (thread_->thread.joinable()) {
        thread_->thread.join();
    }
}

} // namespace platform
