// A bound on how many complete responses (64 MB of arrays each, and what is made of them) the
// server holds at once, whatever its clients do.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace Corvane::Helx7100::Serve {

class ResponseSlots {
public:
    explicit ResponseSlots(std::size_t count) : free_(count) {}

    /// Waits for a free slot; it is free again when the last copy of the lease is gone.
    std::shared_ptr<const void> acquire() {
        std::unique_lock<std::mutex> lock(mutex_);
        freed_.wait(lock, [this] { return free_ > 0; });
        --free_;
        return std::shared_ptr<const void>(this, [](const ResponseSlots* slots) { slots->release(); });
    }

private:
    void release() const {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++free_;
        }
        freed_.notify_one();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable freed_;
    mutable std::size_t free_;
};

}  // namespace Corvane::Helx7100::Serve
