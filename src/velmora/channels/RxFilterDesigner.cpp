/*
 * Translates a receive channel's profile and stage table into the input record of the magnitude
 * compensation generator, then runs that generator and logs its known negative results as
 * warnings. The record filled by the first method is the input of the second. It holds a pointer
 * into the channel's stage array, so the channel must stay alive and in place until the design
 * call is done.
 */
#include <velmora/RxFilterDesigner.h>

#include <velmora/RxChannel.h>
#include <velmora/ErrorHandler.h>

#include "Messages.h"

namespace Corvane::Helx7100::Native {

namespace {

/// Results of the receive compensation design.
constexpr CodedMessage kDesignWarnings[] = {
    {-1, 675, "filter design failed, where target ripple does not meet 0.1 dB"},
    {-2, 677, "Generated filter has large out of band gain"},
    {-3, 679,
     "When designing the low rate filter(102X), the analog filter bandwidth exceeds 86% sample rate at the low "
     "rate filter position."},
    {-4, 681, "Unsupported mode, Biquad cannot be used when low rate magcomp is enabled"},
};

}  // namespace

int8_t RxFilterDesigner::MagnitudeCompensationFilterConfig_Calculate(
    rx_mag_comp_filter_config& config, const RxChannel* channel, HbSelect /*hbSelect*/, SystemClockDivisor divisor,
    AnalogFilterBandwidth bandwidth, uint32_t analogBandwidth_kHz, AnalogFilterOrder order, uint32_t /*clock_Hz*/,
    cvn_helx7100_AdcType adcType) const {
    const cvn_helx7100_RxProfile& p = channel->channelConfig.profile;
    const auto& s = channel->dataPath.stages;
    config.analogBandwidth_Hz = analogBandwidth_kHz * 1000u;
    config.signalBandwidth_Hz = p.primarySigBandwidth_Hz;
    config.adcClock_Hz = p.adcClk_kHz * 1000u;
    config.highPerformanceAdc = adcType == CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE;
    config.firstOrderAnalogFilter = order == AnalogFilterOrder_1;
    config.dataPath = s.data();
    // The table's variant counts only for the channel bandwidth setting; other settings pass 2
    // whatever the table holds.
    config.halfBand012Variant = bandwidth == AnalogFilterBandwidth_Channel ? s[RxStage::kHalfBand012Variant] : 2;
    config.halfBand34Variant = s[RxStage::kHalfBand34Variant];
    config.halfBand56Variant = s[RxStage::kHalfBand56Variant];
    // Only selector value 2 means the wideband low pass; 0, 1 or 3 give false.
    config.widebandLowPass = s[RxStage::kWidebandFilterSelect] == 2;
    // Divisors 1 and 2 share code 2, and other divisors give 1.
    config.clockDivisorCode = divisor == SystemClockDivisor_1 || divisor == SystemClockDivisor_2 ? 2 : 1;
    return 0;
}

int8_t RxFilterDesigner::MagnitudeCompensation_Design(cvn_helx7100_PfirMag21Buffer& mag21,
                                                      cvn_helx7100_PfirMag13Buffer_t& mag13,
                                                      rx_mag_comp_filter_config& config) const {
    const int8_t status = helx7200_generate_rx_compmag_filter(&config, mag21.coefficients, mag13.coefficients);
    // A status without a table entry, 0 included, is returned without a message. A listed one is
    // logged and still returned, so the caller decides whether a warning ends its work.
    if (const CodedMessage* warning = findCodedMessage(kDesignWarnings, status)) {
        ErrorHandler::Message(LogLevel_Warning, warning->text, Unit::kFilterDesigner, warning->line);
    }
    return status;
}

}  // namespace Corvane::Helx7100::Native
