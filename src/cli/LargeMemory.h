// Memory for the command's large arrays and texts, each written once and then read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace Corvane::Helx7100::Cli {

/// A block of fresh memory that the program does not fill: aligned to and rounded up to 2 MB and
/// marked for huge pages where the system offers them, so that its first writes fault in a few
/// large pages rather than thousands of small ones (and the threads that write it do not queue
/// for them). Throws std::bad_alloc when the system has no such block.
class LargeBlock {
public:
    explicit LargeBlock(std::size_t bytes);
    ~LargeBlock();
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    char* data() const { return data_; }

private:
    std::size_t size_;
    char* data_;
};

/// A default-initialised T (its values left for the first writer) in a LargeBlock of its own.
template <typename T>
std::shared_ptr<T> makeLarge() {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignof(std::max_align_t));
    const auto block = std::make_shared<LargeBlock>(sizeof(T));
    return std::shared_ptr<T>(block, new (block->data()) T);
}

}  // namespace Corvane::Helx7100::Cli
