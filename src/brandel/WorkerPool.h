// The library's worker threads and the parallel regions they run.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brandel {

/// The loops of the region running: which loop is open and how far its chunks are.
class Loops {
public:
    /// Starts the first loop of a region.
    void reset();
    /// A chunk of loop `loop` nobody has taken yet, or `chunks` when there is none.
    uint32_t claim(uint32_t loop, uint32_t chunks);
    /// Marks a chunk of `loop` done; the last one done opens the next loop.
    void finish(uint32_t loop, uint32_t chunks);
    /// Returns once loop `loop` is done (at once if it already is).
    void awaitEnd(uint32_t loop);

private:
    std::atomic<uint64_t> claims_{0};  // the open loop << 32 | its chunks taken
    std::atomic<uint32_t> finished_{0};
    std::mutex lock_;
    std::condition_variable ended_;
};

/// One thread's view of a parallel region. Every thread of the region makes the same sequence
/// of `share` calls; a thread that joins late finds the loops already done and skips them.
class Team {
public:
    explicit Team(Loops& loops) : loops_(loops) {}

    /// Runs body(begin, end) over [0, count) in chunks of `chunk`, each taken by whichever thread
    /// is free, so nobody waits for a thread the machine holds back; returns once the whole loop
    /// is done.
    template <typename Body>
    void share(std::size_t count, std::size_t chunk, Body&& body) {
        if (count == 0) return;
        const auto chunks = static_cast<uint32_t>((count + chunk - 1) / chunk);
        for (uint32_t c; (c = loops_.claim(loop_, chunks)) < chunks;) {
            body(c * chunk, std::min(count, (c + std::size_t{1}) * chunk));
            loops_.finish(loop_, chunks);
        }
        loops_.awaitEnd(loop_++);
    }

private:
    Loops& loops_;
    uint32_t loop_ = 0;
};

/// One worker thread for each processor the process may run on, less the caller's; started on
/// first use, stopped and joined when the library is unloaded or the process exits. Regions from
/// several callers run one at a time.
class WorkerPool {
public:
    static WorkerPool& shared();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Runs region(team) on the calling thread and on every worker that is free to join, and
    /// returns when the region's loops are done and no worker is inside it. The region must not
    /// throw.
    void run(const std::function<void(Team&)>& region);

private:
    WorkerPool();
    void serve();

    std::mutex regions_;  // held by the caller of the region running
    std::mutex lock_;
    std::condition_variable posted_, left_;
    const std::function<void(Team&)>* region_ = nullptr;  // while open to workers
    unsigned long long posts_ = 0;
    std::atomic<std::size_t> inside_{0};  // workers in the region
    bool stopping_ = false;
    Loops loops_;
    std::vector<std::thread> workers_;
};

}  // namespace brandel
