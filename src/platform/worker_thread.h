#pragma once
// One background thread running one job. The owner starts it, asks whether it has ended, and
// joins it; destroying a started worker joins it, so no thread outlives its owner.

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs the job on a new thread. False when a job still runs or the thread cannot be made.
    bool Start(std::function<void()> job);
    // True once the job has returned (or when none was started).
    bool Ended() const;
    // Waits for the job to return; at once when none runs.
    void Join();

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

} // namespace platform
