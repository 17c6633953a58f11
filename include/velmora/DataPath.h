// Data-path stage tables: one byte per decimation or interpolation stage of a
// channel, plus the selector bytes that go with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Corvane::Helx7100::Native {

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
class RxDataPath : public DataPath<T, 24> {
public:
    /// The entry that holds the wide-band low-pass filter select.
    static constexpr std::size_t kWidebandFilterStage = 23;

    bool isDesigned() const override { return this->stages[2] != 0; }

    /// Replaces the factor of stage `index` (2 to 17); 255 for any other index.
    uint8_t overrideDecimationValue(uint8_t index, uint8_t value);
};

/// Interpolation stages of a transmit channel.
template <typename T>
class TxDataPath : public DataPath<T, 26> {
public:
    static constexpr std::size_t kWidebandFilterStage = 21;

    bool isDesigned() const override { return this->stages[2] != 0; }

    /// Replaces the factor of stage `index` (2 to 17); 255 for any other index.
    uint8_t overrideInterpolationValue(uint8_t index, uint8_t value);

    /// Moves an interpolation of the given factor into the preprocessor; 255
    /// when it was applied already or no stage has that factor.
    uint8_t PreprocessorInterpolation_Set(uint8_t interpolation);
};

}  // namespace Corvane::Helx7100::Native
