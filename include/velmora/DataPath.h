// Data-path stage tables: one byte per decimation or interpolation stage of a
// channel, plus the selector bytes that go with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Corvane::Helx7100::Native {

/// Entries 2 to 17 of both tables hold one rate-change factor each, 1 when the stage is
/// bypassed; their product times the channel's sampling rate is the system clock.
inline constexpr std::size_t kFirstFactorStage = 2;
inline constexpr std::size_t kLastFactorStage = 17;

/// Entries of a receive stage table, from the ADC on.
namespace RxStage {
inline constexpr std::size_t kSinc = 0;         // sinc decimator: 1, 3, 4 or 6
inline constexpr std::size_t kHalfBand012 = 1;  // first half-band: 2 when in use, variant in kHalfBand012Variant
inline constexpr std::size_t kDecimateBy3Block15 = 2;
inline constexpr std::size_t kHalfBand34 = 3;  // 2 when in use, variant in kHalfBand34Variant
inline constexpr std::size_t kHalfBand56 = 4;  // 2 when in use, variant in kHalfBand56Variant
inline constexpr std::size_t kDecimateBy2Block25 = 5;
inline constexpr std::size_t kDecimateBy2Block27 = 6;
inline constexpr std::size_t kDecimateBy2Block29 = 7;
inline constexpr std::size_t kDecimateBy2Block31 = 8;
inline constexpr std::size_t kBlock33 = 9;       // 2 when in use, variant in kWidebandFilterSelect
inline constexpr std::size_t kScicBlock23 = 10;  // the SCIC's division factor
inline constexpr std::size_t kDecimateBy2Block35 = 11;
inline constexpr std::size_t kDecimateBy2Block37 = 12;
inline constexpr std::size_t kDecimateBy2Block39 = 13;
inline constexpr std::size_t kDecimateBy2Block41 = 14;
inline constexpr std::size_t kDecimateBy2Block43 = 15;
inline constexpr std::size_t kDecimateBy3Block45 = 16;
inline constexpr std::size_t kDecimateBy2Block47 = 17;
inline constexpr std::size_t kUnused = 18;
inline constexpr std::size_t kSincCode = 19;            // the ADC rate's sinc code, a design input
inline constexpr std::size_t kHalfBand012Variant = 20;  // 0, 1 or 2
inline constexpr std::size_t kHalfBand34Variant = 21;   // 3 (half-band 3) or 4 (half-band 4)
inline constexpr std::size_t kHalfBand56Variant = 22;   // 5 (half-band 5) or 6 (half-band 6)
/// 1 runs block 33 as a half-band, 2 as the wide-band low-pass block 33p1.
inline constexpr std::size_t kWidebandFilterSelect = 23;
inline constexpr std::size_t kCount = 24;
}  // namespace RxStage

/// Entries of a transmit stage table, from the DAC on; entries 22 and 23 are not used.
namespace TxStage {
inline constexpr std::size_t kLastStage = 0;  // interpolate by 3 to the DAC clock: 3 when in use
inline constexpr std::size_t kSinc2Block42 = 1;
inline constexpr std::size_t kInterpolateBy3Block40 = 2;
inline constexpr std::size_t kInterpolateBy2Block38 = 3;
inline constexpr std::size_t kInterpolateBy2Block36 = 4;
inline constexpr std::size_t kInterpolateBy2Block30 = 5;
inline constexpr std::size_t kInterpolateBy2Block28 = 6;
inline constexpr std::size_t kInterpolateBy2Block26 = 7;
inline constexpr std::size_t kInterpolateBy2Block24 = 8;
inline constexpr std::size_t kBlock22 = 9;       // 2 when in use, variant in kWidebandFilterSelect
inline constexpr std::size_t kScicBlock32 = 10;  // the SCIC's division factor
inline constexpr std::size_t kInterpolateBy2Block20 = 11;
inline constexpr std::size_t kInterpolateBy2Block18 = 12;
inline constexpr std::size_t kInterpolateBy2Block16 = 13;
inline constexpr std::size_t kInterpolateBy2Block14 = 14;
inline constexpr std::size_t kInterpolateBy2Block12 = 15;
inline constexpr std::size_t kInterpolateBy3Block10 = 16;
inline constexpr std::size_t kInterpolateBy2Block8 = 17;
inline constexpr std::size_t kUnused = 18;
/// Variant of kLastStage: 2 the interpolate-by-3 block 44p1, 1 the sinc3 block 44.
inline constexpr std::size_t kLastStageVariant = 19;
inline constexpr std::size_t kDesignInput = 20;  // handed to the design as a flag; Refresh writes 0
/// 1 runs block 22 as an interpolate-by-2, 2 as the wide-band low-pass block 22p1.
inline constexpr std::size_t kWidebandFilterSelect = 21;
/// 1 for direct FM/FSK: the system clock is then a fixed multiple of the sampling rate.
inline constexpr std::size_t kDirectFmFsk = 24;
inline constexpr std::size_t kPreprocessorInterpolation = 25;
inline constexpr std::size_t kCount = 26;
}  // namespace TxStage

/// The stage table of one channel. The filter-design library writes `stages`
/// in place, so it stays a plain array of N elements.
template <typename T, std::size_t N>
class DataPath {
public:
    static constexpr std::size_t kStageCount = N;

    DataPath() = default;
    DataPath(const DataPath&) = default;
    DataPath& operator=(const DataPath&) = default;
    virtual ~DataPath() = default;

    /// A path counts as designed once the design has filled in its stages.
    virtual bool isDesigned() const = 0;

    /// Set once the transmit preprocessor has taken over a stage, so that it
    /// cannot be applied twice; cleared whenever the table is newly written.
    uint8_t preprocessorInterpolationApplied = 0;
    std::array<T, N> stages{};
};

/// Decimation stages of a receive channel.
template <typename T>
class RxDataPath : public DataPath<T, RxStage::kCount> {
public:
    static constexpr std::size_t kWidebandFilterStage = RxStage::kWidebandFilterSelect;

    bool isDesigned() const override { return this->stages[kFirstFactorStage] != 0; }

    /// Replaces the factor of stage `index` (2 to 17); 255 for any other index.
    uint8_t overrideDecimationValue(uint8_t index, uint8_t value);
};

/// Interpolation stages of a transmit channel.
template <typename T>
class TxDataPath : public DataPath<T, TxStage::kCount> {
public:
    static constexpr std::size_t kWidebandFilterStage = TxStage::kWidebandFilterSelect;

    bool isDesigned() const override { return this->stages[kFirstFactorStage] != 0; }

    /// Replaces the factor of stage `index` (2 to 17); 255 for any other index.
    uint8_t overrideInterpolationValue(uint8_t index, uint8_t value);

    /// Moves an interpolation of the given factor into the preprocessor; 255
    /// when it was applied already or no stage has that factor.
    uint8_t PreprocessorInterpolation_Set(uint8_t interpolation);
};

}  // namespace Corvane::Helx7100::Native
