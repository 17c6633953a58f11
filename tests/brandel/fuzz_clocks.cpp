// Clock determination over arbitrary configuration bytes: a valid two-pair request with the
// input XORed over it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace brandel_test;
    constexpr std::size_t kConfig = sizeof(ChannelConfig), kCriteria = sizeof(DesignCriteria);
    alignas(8) static unsigned char valid[2 * kConfig + kCriteria];
    // The lambda runs on the first call only, and later inputs start from the same cached bytes:
    // first pair, second pair, then criteria.
    static const bool ready = [] {
        const ChannelConfig first = pairConfig({true, 30720000, 18000000}, {true, 30720000, 18000000});
        const ChannelConfig second = pairConfig({true, 96000, 50000}, {});
        const DesignCriteria crit = criteria();
        std::memcpy(valid, static_cast<const void*>(&first), kConfig);
        std::memcpy(valid + kConfig, static_cast<const void*>(&second), kConfig);
        std::memcpy(valid + 2 * kConfig, &crit, kCriteria);
        return true;
    }();
    (void)ready;
    // Working on a copy keeps one input's changes out of the next run, so a finding can be
    // reproduced from its input alone.
    alignas(8) unsigned char bytes[sizeof valid];
    std::memcpy(bytes, valid, sizeof bytes);
    // Input longer than the request wraps around and is XORed over it again; an empty input leaves
    // the valid request as it is.
    for (std::size_t i = 0; i < size; ++i) bytes[i % sizeof bytes] ^= data[i];
    ClockResult r;
    helx7200_determine_clocks_rxtx(
        reinterpret_cast<const ChannelConfig*>(bytes), reinterpret_cast<const ChannelConfig*>(bytes + kConfig),
        reinterpret_cast<const DesignCriteria*>(bytes + 2 * kConfig), r.rx[0].data(), r.tx[0].data(), r.rx[1].data(),
        r.tx[1].data(), &r.clockA[0], &r.clockB[0], &r.clockA[1], &r.clockB[1], &r.hb34[0], &r.hb56[0], &r.hb34[1],
        &r.hb56[1], &r.rxWb[0], &r.rxWb[1], &r.txWb[0], &r.txWb[1]);
    // The clock status is ignored, since refusing a request is a legal result; only crashes, hangs
    // or sanitizer reports count.
    return 0;
}
