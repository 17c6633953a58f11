// One receive channel of a profile (Rx1, Rx2, or an observation or loop-back receiver): the
// driver's channel record and what the engine fills it from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <brandel/brandel.h>
#include <velmora/Blueprint.h>
#include <velmora/ChannelFilter.h>
#include <velmora/DataPath.h>
#include <velmora/Decode.h>
#include <velmora/FrequencyResponse.h>
#include <velmora/ProfileRecords.h>
#include <velmora/PulseShapeFiltersLut.h>
#include <velmora/RxFilterDesigner.h>

namespace Corvane::Helx7100::Native {

/// A value class: copies copy every member. Statuses are 0, or -1 after an error message.
class RxChannel {
public:
    static constexpr uint32_t minSamplingRate_Hz = 20834;
    static constexpr uint32_t maxSamplingRate_Hz = 67584000;

    /// Throws for a sampling rate outside 20834 to 67584000 Hz.
    RxChannel(uint32_t samplingRate_Hz, uint32_t rfBandwidth_Hz, cvn_helx7100_AdcType adcType,
              uint32_t analogFilterCorner_kHz, AnalogFilterOrder analogFilterOrder,
              cvn_helx7100_RxGainTableType gainTableType);

    /// IQ (0) or frequency deviation (1, with its setup); FM symbols (2) and other types are
    /// refused and change nothing.
    int8_t SignalType_Set(cvn_helx7100_RxSignalType type, RxChannelSignalSetup setup);
    int8_t SignalTypeIq_Set();
    int8_t SignalTypeFrequencyDeviation_Set(RxChannelSignalSetup setup);
    int8_t IntermediateFrequency_Set(bool ncoEnable, int32_t intermediateFrequency_Hz);
    int8_t FrequencyOffsetCorrectionEnable_Set(bool enable);
    /// The blueprint's own channel filter.
    int8_t ChannelFilter_Set(const int32_t (&coefficients)[ChannelFilter::maxCoefficients]);
    /// Stores the interface settings once the SSI rules accept them; the rules' status otherwise.
    int8_t Ssi_Configure(cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format, uint32_t interfaceRate_Hz,
                         cvn_helx7100_SsiNumLane lanes, SsiDataRate dataRate, cvn_helx7100_SsiStrobeType strobe);
    /// Places the channel in a receive slot; an unknown port or channel leaves it unplaced. Always 0.
    int8_t ChannelType_Set(cvn_common_Port port, cvn_common_ChannelNumber channel);
    /// Completes the record from the system clock, ADC rate, power level and designed data path.
    int8_t Initialize(uint32_t systemClock_Hz, AdcRate adcRate, cvn_helx7100_ComponentPowerLevel_e powerLevel,
                      const RxDataPath<unsigned char>& path);

    /// A channel not yet placed reads as Rx channel 1; an unknown channel type throws.
    cvn_common_Port port() const;
    cvn_common_ChannelNumber channelNumber() const;

    /// The analog corner a compensation design assumes, in kHz; the channel's own corner is
    /// clamped to what the analog filter order allows, with a warning.
    uint32_t AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth bandwidth) const;

    /// Fills `response` with the channel's modelled response and gives its frequency axis.
    int8_t FrequencyResponse_Get(std::shared_ptr<FrequencyResponseArray> response, double& firstFrequency_Hz,
                                 double& frequencyStep_Hz) const;

    /// One compensation design of this channel into the two buffers; the library's status.
    int8_t MagnitudeCompensation_Design(cvn_helx7100_PfirMag21Buffer& mag21, cvn_helx7100_PfirMag13Buffer_t& mag13,
                                        HbSelect hbSelect, SystemClockDivisor divisor, AnalogFilterBandwidth bandwidth,
                                        cvn_helx7100_AdcType adcType) const;

    cvn_helx7100_RxChannelCfg channelConfig;
    RxFilterDesigner filterDesigner;
    uint32_t analogBandwidth_kHz;
    ChannelFilter channelFilter;
    RxDataPath<unsigned char> dataPath;
    bool configured;
    bool frequencyOffsetCorrectionEnable;
    PulseShapeFilter pulseShapeFilter;
    uint32_t samplingRate_Hz;
    RxChannelSignalSetup signalSetup;
    uint32_t systemClock_Hz;

protected:
    ChannelFilter ChannelFilter_Calculate(uint32_t samplingRate_Hz, uint32_t rfBandwidth_Hz);
    /// Throws for setup 3 (P25) and setups outside 0 to 3.
    PulseShapeFilter PulseShapeFilter_Calculate(uint32_t samplingRate_Hz, uint32_t rfBandwidth_Hz,
                                                RxChannelSignalSetup setup);
    /// Maps the 24 stage bytes onto the decimator fields; the first byte outside its codes
    /// is refused, keeping what was written before it.
    int8_t DataPath_Set(RxDataPath<unsigned char> path);
};

}  // namespace Corvane::Helx7100::Native
