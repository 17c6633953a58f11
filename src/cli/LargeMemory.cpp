#include "LargeMemory.h"

#include <cstdlib>

#include <sys/mman.h>

namespace Corvane::Helx7100::Cli {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

LargeBlock::LargeBlock(std::size_t bytes)
    : size_((std::max<std::size_t>(bytes, 1) + kHugePage - 1) / kHugePage * kHugePage),
      data_(static_cast<char*>(std::aligned_alloc(kHugePage, size_))) {
    if (!data_) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    ::madvise(data_, size_, MADV_HUGEPAGE);  // advice only: small pages serve where it is not taken
#endif
}

LargeBlock::~LargeBlock() { std::free(data_); }

}  // namespace Corvane::Helx7100::Cli
