// The records the clock determination reads: one channel pair, and the design criteria.
// The library reads them by position, so their layout is fixed (64-bit build).
#pragma once

#include <cstddef>
#include <cstdint>

#include <velmora/Blueprint.h>

namespace Corvane::Helx7100::Native {

/// One receive/transmit channel pair as the clock determination sees it.
class ChannelConfig {
public:
    uint8_t rxEnabled;
    uint8_t txEnabled;
    uint32_t rxFixedValue;
    uint32_t txFixedValue;
    uint32_t rxBandwidth_Hz;
    uint32_t txBandwidth_Hz;
    uint32_t rxSamplingRate_Hz;
    uint32_t txSamplingRate_Hz;
    uint8_t rxSincCode;
    uint8_t rxHalfBandVariant;
    uint8_t txLastStageVariant;
    uint8_t txStage20Set;
    uint8_t txDirectFmFsk;
    uint8_t rxLowIf;
    uint8_t fixedCodeA;
    uint8_t fixedCodeB;
    uint32_t txSignalType;
    RxChannelBlueprint rxBlueprint;
    TxChannelBlueprint txBlueprint;
    uint8_t txPreprocessorInterpolation;
};

/// Bounds and options of a clock determination.
struct DesignCriteria {
    uint8_t designOption1;
    uint8_t designOption2;
    uint8_t designOption3;
    uint32_t systemClockMin_Hz;
    uint32_t systemClockMax_Hz;
    double designValue;  // pass-band ripple budget of the fixed stages, dB
    uint8_t designOption4;
    uint8_t designOption5;
    uint8_t designOption6;
    uint8_t designOption7;
    uint8_t designOption8;
};

// The classes above embed polymorphic blueprints, which makes offsetof conditionally supported;
// both compilers in use lay them out as the Itanium ABI says.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(RxChannelBlueprint) == 664);
static_assert(sizeof(TxChannelBlueprint) == 656);
static_assert(sizeof(ChannelConfig) == 1368);
static_assert(offsetof(ChannelConfig, rxFixedValue) == 4);
static_assert(offsetof(ChannelConfig, txFixedValue) == 8);
static_assert(offsetof(ChannelConfig, rxBandwidth_Hz) == 12);
static_assert(offsetof(ChannelConfig, txBandwidth_Hz) == 16);
static_assert(offsetof(ChannelConfig, rxSamplingRate_Hz) == 20);
static_assert(offsetof(ChannelConfig, txSamplingRate_Hz) == 24);
static_assert(offsetof(ChannelConfig, rxSincCode) == 28);
static_assert(offsetof(ChannelConfig, rxHalfBandVariant) == 29);
static_assert(offsetof(ChannelConfig, txLastStageVariant) == 30);
static_assert(offsetof(ChannelConfig, txStage20Set) == 31);
static_assert(offsetof(ChannelConfig, txDirectFmFsk) == 32);
static_assert(offsetof(ChannelConfig, rxLowIf) == 33);
static_assert(offsetof(ChannelConfig, fixedCodeA) == 34);
static_assert(offsetof(ChannelConfig, fixedCodeB) == 35);
static_assert(offsetof(ChannelConfig, txSignalType) == 36);
static_assert(offsetof(ChannelConfig, rxBlueprint) == 40);
static_assert(offsetof(ChannelConfig, txBlueprint) == 704);
static_assert(offsetof(ChannelConfig, txPreprocessorInterpolation) == 1360);

static_assert(sizeof(DesignCriteria) == 32);
static_assert(offsetof(DesignCriteria, systemClockMin_Hz) == 4);
static_assert(offsetof(DesignCriteria, systemClockMax_Hz) == 8);
static_assert(offsetof(DesignCriteria, designValue) == 16);
static_assert(offsetof(DesignCriteria, designOption4) == 24);
static_assert(offsetof(DesignCriteria, designOption8) == 28);
#pragma GCC diagnostic pop

}  // namespace Corvane::Helx7100::Native
