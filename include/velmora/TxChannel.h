// One transmit channel of a profile (Tx1 or Tx2) and the driver record it fills.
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
#include <velmora/TxFilterDesigner.h>

namespace Corvane::Helx7100::Native {

/// A value class: copies take every member. The architect configures it, the profile builder
/// places and initialises it, the programmable FIR set designs its compensation from it.
class TxChannel {
public:
    /// Never fails; the rate is not checked.
    TxChannel(uint32_t rate_Hz, uint32_t rfBandwidth_Hz);

    /// Types 0 (IQ), 1 (IQ FM/FSK) and 2 (direct FM/FSK); any other type is refused with no change.
    int8_t SignalType_Set(cvn_helx7100_TxSignalType type, uint32_t frequencyDeviation_Hz);
    /// Keeps the stored frequency deviation.
    int8_t SignalTypeIq_Set();
    int8_t SignalTypeIqFmFsk_Set(uint32_t frequencyDeviation_Hz);
    int8_t SignalTypeDirectFmFsk_Set(uint32_t frequencyDeviation_Hz);

    /// The power is stored in tenths of a dBm (16-bit), and only with a loop-back type.
    int8_t Loopback_Set(ElbType type, int16_t peakLoopbackPower_dBm);
    int8_t FrequencyOffsetCorrectionEnable_Set(bool enable);
    /// The blueprint's own filter, with the interpolation that goes with it.
    int8_t ChannelFilter_Set(const int32_t (&coefficients)[ChannelFilter::maxCoefficients],
                             ChannelFilterInterpolation interpolation);
    /// Nothing is stored when the interface rules refuse the combination.
    int8_t Ssi_Configure(cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format, uint32_t interfaceRate_Hz,
                         cvn_helx7100_SsiNumLane lanes, SsiDataRate dataRate, cvn_helx7100_SsiTxRefClockPin refClockPin,
                         cvn_helx7100_SsiStrobeType strobe);

    /// Takes the designed data path and derives the clocks and the interpolator stages. A
    /// failure leaves what was written before it.
    int8_t Initialize(uint32_t systemClock_Hz, DacRate dacRate, cvn_helx7100_ComponentPowerLevel_e powerLevel,
                      const TxDataPath<unsigned char>& dataPath);

    /// Fills `response` (dB) and gives the first frequency and the step of its axis; -1 after an
    /// error, with nothing written to the two values, when the library cannot compute it.
    int8_t FrequencyResponse_Get(std::shared_ptr<FrequencyResponseArray> response, double& firstFrequency,
                                 double& frequencyStep) const;

    cvn_helx7100_TxProfile txProfile;
    TxFilterDesigner filterDesigner;
    bool enabled;
    cvn_common_ChannelNumber channelNumber;
    ChannelFilter channelFilter;
    uint32_t dacClock_kHz;
    TxDataPath<unsigned char> dataPath;
    bool frequencyOffsetCorrectionEnable;
    uint32_t iqdmClock_Hz;
    /// 1 while the signal type is IQ; ORed with preProcModeBits into the pre-processor mode.
    uint8_t iqModeBit;
    /// 4 when the blueprint gives a channel filter, else 0.
    uint8_t preProcModeBits;
    uint32_t samplingRate_Hz;

protected:
    /// Maps the stage bytes onto the interpolator enables; never fails.
    int8_t DataPath_Set(TxDataPath<unsigned char> path);
    /// Fills the IQ DM / DUC block from the signal type and the frequency-offset correction.
    int8_t iqDmDuc_Configure();
};

}  // namespace Corvane::Helx7100::Native
