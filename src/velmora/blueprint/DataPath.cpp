#include <velmora/DataPath.h>

#include <string>

#include <velmora/ErrorHandler.h>

#include "Messages.h"

namespace Corvane::Helx7100::Native {

namespace {

/// The stages the preprocessor can take over run from block 30 to the last factor.
constexpr std::size_t kFirstPreprocessorCandidate = TxStage::kInterpolateBy2Block30;

uint8_t refuse(const std::string& text, int32_t line) {
    ErrorHandler::Message(LogLevel_Error, text, Unit::kDataPath, line);
    return 255;
}

/// Only the rate-change factors may be overridden.
template <typename Stages>
uint8_t overrideFactor(Stages& stages, uint8_t index, uint8_t value, const char* refusal, int32_t line) {
    if (index < kFirstFactorStage || index > kLastFactorStage) return refuse(refusal, line);
    stages[index] = value;
    return 0;
}

}  // namespace

template <typename T>
uint8_t RxDataPath<T>::overrideDecimationValue(uint8_t index, uint8_t value) {
    return overrideFactor(this->stages, index, value, "Decimation override index out of range.", 108);
}

template <typename T>
uint8_t TxDataPath<T>::overrideInterpolationValue(uint8_t index, uint8_t value) {
    return overrideFactor(this->stages, index, value, "Interpolation override index out of range.", 181);
}

template <typename T>
uint8_t TxDataPath<T>::PreprocessorInterpolation_Set(uint8_t interpolation) {
    if (!this->isDesigned()) return 0;
    if (this->preprocessorInterpolationApplied) return refuse("Unable to set the preprocessor interpolation.", 322);
    this->stages[TxStage::kPreprocessorInterpolation] = interpolation;
    if (interpolation == 1) return 0;
    // The preprocessor takes over the highest stage of the same factor.
    for (std::size_t i = kLastFactorStage; i >= kFirstPreprocessorCandidate; --i) {
        if (this->stages[i] == interpolation) {
            this->stages[i] = 1;
            this->preprocessorInterpolationApplied = 1;
            return 0;
        }
    }
    return refuse(
        "Current configuration does not support a preprocessor interpolation of " + std::to_string(interpolation) + ".",
        333);
}

template class RxDataPath<unsigned char>;
template class TxDataPath<unsigned char>;

}  // namespace Corvane::Helx7100::Native
