#pragma once
// One background thread running one job. The owner starts it, asks whether it has ended, and
// joins it; destroying a started worker joins it, so no thread outlives its owner unless the owner
// lets it go (JoinWithin), and then it holds nothing of the worker's.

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
    // Waits up to the time for the job to return and joins it. A job that has not returned by
    // then is let go: its thread runs on alone, touching only what the job itself owns, and the
    // worker is free for a new job at once. False when the job was let go.
    bool JoinWithin(int milliseconds);

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

} // namespace platform
