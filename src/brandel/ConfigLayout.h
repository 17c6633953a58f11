// Reads the records a caller hands over byte by byte at their fixed positions, so that any
// content (flags other than 0 and 1, codes outside their enumerations) is read safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <brandel/DesignConfig.h>

namespace brandel {

// Entries of the stage tables.
namespace RxStage = Corvane::Helx7100::Native::RxStage;
namespace TxStage = Corvane::Helx7100::Native::TxStage;
using Corvane::Helx7100::Native::kFirstFactorStage;
using Corvane::Helx7100::Native::kLastFactorStage;

// Non-owning view of a caller's record. It keeps the base pointer alone and copies nothing, so the
// record must outlive the object. It stores no length either, so each offset plus the size read
// must lie inside the record.
class Bytes {
public:
    explicit Bytes(const void* base) : base_(static_cast<const unsigned char*>(base)) {}
    template <typename T>
    T get(std::size_t offset) const {
        // Copying the bytes into a local avoids forming a typed reference into the record, so the
        // offset needs no alignment. T must be trivially copyable.
        T v;
        std::memcpy(&v, base_ + offset, sizeof v);
        return v;
    }
    // Reading a flag as a plain byte keeps its value: a stored 7 comes back as 7, where loading it
    // through a bool would be undefined.
    uint8_t u8(std::size_t offset) const { return base_[offset]; }
    uint32_t u32(std::size_t offset) const { return get<uint32_t>(offset); }
    int32_t i32(std::size_t offset) const { return get<int32_t>(offset); }
    // Points into the record itself, so the result lives only as long as the record does.
    const unsigned char* at(std::size_t offset) const { return base_ + offset; }

private:
    const unsigned char* base_;
};

namespace layout {

using Corvane::Helx7100::Native::ChannelBlueprint;
using Corvane::Helx7100::Native::ChannelConfig;
using Corvane::Helx7100::Native::DesignCriteria;
using Corvane::Helx7100::Native::RxChannelBlueprint;
using Corvane::Helx7100::Native::TxChannelBlueprint;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
/// Fields of a channel blueprint, relative to the blueprint.
struct ChannelFields {
    // The compiler computes these offsets from the declarations, so they follow a reordered or
    // resized field after a rebuild.
    static constexpr std::size_t rate = offsetof(ChannelBlueprint, samplingRate_Hz);
    static constexpr std::size_t ssiDataFormat = offsetof(ChannelBlueprint, ssiDataFormat);
    static constexpr std::size_t ssiDataRate = offsetof(ChannelBlueprint, ssiDataRate);
    static constexpr std::size_t ssiInterfaceRate = offsetof(ChannelBlueprint, ssiInterfaceRate_Hz);
    static constexpr std::size_t ssiNumLane = offsetof(ChannelBlueprint, ssiNumLane);
    static constexpr std::size_t ssiType = offsetof(ChannelBlueprint, ssiType);
    static constexpr std::size_t widebandSelect = offsetof(ChannelBlueprint, widebandFilterSelect);
};
inline constexpr std::size_t kRxBlueprint = offsetof(ChannelConfig, rxBlueprint);
inline constexpr std::size_t kTxBlueprint = offsetof(ChannelConfig, txBlueprint);
// Already counted from the start of ChannelConfig, unlike the entries of ChannelFields, so the
// blueprint's own offset must not be added again.
inline constexpr std::size_t kRxIntermediateFrequency =
    kRxBlueprint + offsetof(RxChannelBlueprint, intermediateFrequency_Hz);
inline constexpr std::size_t kTxDacRate = kTxBlueprint + offsetof(TxChannelBlueprint, dacRate);
#pragma GCC diagnostic pop

}  // namespace layout

}  // namespace brandel
