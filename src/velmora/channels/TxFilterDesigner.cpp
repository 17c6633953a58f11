/*
 * Fills the transmit magnitude compensation record from a channel's profile and stage table, then
 * runs the generator on it. The record points into the channel's stage array, so the channel has
 * to outlive the design call.
 */
#include <velmora/TxFilterDesigner.h>

#include <velmora/TxChannel.h>
#include <velmora/ErrorHandler.h>

#include "Messages.h"

namespace Corvane::Helx7100::Native {

int8_t TxFilterDesigner::MagnitudeCompensationFilterConfig_Calculate(tx_mag_comp_filter_config& config,
                                                                     const TxChannel* channel) const {
    const cvn_helx7100_TxProfile& profile = channel->txProfile;
    const auto& t = channel->dataPath.stages;
    config.analogBandwidth_Hz = profile.txBbf3dBCorner_kHz * 1000;
    config.signalBandwidth_Hz = profile.primarySigBandwidth_Hz;
    config.dacClock_Hz = channel->dacClock_kHz * 1000;
    config.dataPath = t.data();
    // Variants 2 and above count as interpolation by 3; 0 and 1 do not.
    config.lastStageInterpolateBy3 = t[TxStage::kLastStageVariant] >= 2;
    config.widebandLowPass = t[TxStage::kWidebandFilterSelect] == 2;
    config.fixedOne = 1;
    // The bound is exclusive: 999999 Hz is low rate, 1000000 Hz is not.
    config.lowRate = channel->samplingRate_Hz < 1000000;
    return 0;
}

int8_t TxFilterDesigner::MagnitudeCompensation_Design(cvn_helx7100_PfirMag21Buffer& mag21,
                                                      cvn_helx7100_PfirMag13Buffer_t& mag13,
                                                      const tx_mag_comp_filter_config& config) const {
    // Negative results are the library's warnings (ripple, out-of-band gain): the neutral
    // filter it writes then is usable.
    if (helx7200_generate_tx_compmag_filter(&config, mag21.coefficients, mag13.coefficients) > 0) {
        ErrorHandler::Message(LogLevel_Error, "Error designing magnitude compensation filter", Unit::kFilterDesigner,
                              730);
        return -1;
    }
    // A negative result ends here as 0 and without a message, unlike the receive designer, which
    // returns the generator's status unchanged.
    return 0;
}

}  // namespace Corvane::Helx7100::Native
