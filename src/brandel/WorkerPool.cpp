#include "WorkerPool.h"

#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace brandel {

namespace {

/// Processors the process may run on: its affinity (so `taskset -c 0` gives one), else all.
std::size_t processorCount() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

/// Polls `done` a little before blocking: the waits between loops are short, and a thread put to
/// sleep may be woken late on a busy machine.
template <typename Done>
void awaitCondition(std::mutex& lock, std::condition_variable& signal, Done done) {
    for (int spin = 0; spin < 200; ++spin) {
        if (done()) return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> hold(lock);
    signal.wait(hold, done);
}

}  // namespace

void Loops::reset() {
    finished_.store(0);
    claims_.store(0);
}

uint32_t Loops::claim(uint32_t loop, uint32_t chunks) {
    uint64_t state = claims_.load();
    for (;;) {
        if (state >> 32 != loop || static_cast<uint32_t>(state) >= chunks) return chunks;
        if (claims_.compare_exchange_weak(state, state + 1)) return static_cast<uint32_t>(state);
    }
}

void Loops::finish(uint32_t loop, uint32_t chunks) {
    if (finished_.fetch_add(1) + 1 < chunks) return;
    finished_.store(0);
    {
        std::lock_guard<std::mutex> hold(lock_);
        claims_.store(static_cast<uint64_t>(loop + 1) << 32);
    }
    ended_.notify_all();
}

void Loops::awaitEnd(uint32_t loop) {
    awaitCondition(lock_, ended_, [&] { return claims_.load() >> 32 != loop; });
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool() {
    const std::size_t wanted = processorCount() - 1;
    try {
        while (workers_.size() < wanted) workers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
        // Fewer threads than processors: the regions run on those there are.
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    posted_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::run(const std::function<void(Team&)>& region) {
    std::lock_guard<std::mutex> one(regions_);
    loops_.reset();
    {
        std::lock_guard<std::mutex> hold(lock_);
        region_ = &region;
        ++posts_;
    }
    posted_.notify_all();
    Team team(loops_);
    region(team);
    {
        std::lock_guard<std::mutex> hold(lock_);
        region_ = nullptr;  // workers not yet in stay out
    }
    awaitCondition(lock_, left_, [&] { return inside_ == 0; });
}

void WorkerPool::serve() {
    unsigned long long seen = 0;
    for (;;) {
        const std::function<void(Team&)>* region;
        {
            std::unique_lock<std::mutex> hold(lock_);
            posted_.wait(hold, [&] { return stopping_ || (region_ != nullptr && posts_ != seen); });
            if (stopping_) return;
            seen = posts_;
            region = region_;
            ++inside_;
        }
        Team team(loops_);
        (*region)(team);
        {
            std::lock_guard<std::mutex> hold(lock_);
            --inside_;
        }
        left_.notify_all();
    }
}

}  // namespace brandel
