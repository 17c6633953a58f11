// The library's C entry points.
#include <brandel/brandel.h>

#include "ClockPlan.h"
#include "MagComp.h"
#include "Response.h"

namespace {

using brandel::MagCompOutcome;

// Shared body of the two compensation entry points. Config differs per direction, and design is
// the matching designer, which must give a MagCompOutcome. The designer runs only when the config
// and both buffers are present; otherwise the caller's own unsupported code comes back.
template <typename Config, typename Design>
int32_t compensate(const Config* config, int32_t* taps21, int32_t* taps13, int32_t unsupported, Design design) {
    // The neutral taps go in before the arguments are judged, so a null config or one missing
    // buffer still leaves the buffer that was given with defined contents.
    if (taps21) brandel::writeNeutral(taps21, brandel::kTaps21);
    if (taps13) brandel::writeNeutral(taps13, brandel::kTaps13);
    if (!config || !taps21 || !taps13) return unsupported;
    const MagCompOutcome outcome = design(*config);
    brandel::writeTaps(outcome, taps21, taps13);
    return outcome.status;
}

// Shared body of the two response entry points. It runs the same design as the compensation call
// and tabulates the resulting chain: 0 means a real response, 1 the floor substitute, and -1 a
// null buffer with nothing written. The member pointer picks the converter clock field, whose name
// differs between the two configs.
template <typename Config, typename Design>
int32_t respond(const Config* config, uint32_t Config::*clock, double* response, double* axis, Design design) {
    constexpr std::size_t n = kBrandelResponsePoints;
    if (!response || !axis) return -1;
    const double converter = config ? static_cast<double>(config->*clock) : 0.0;
    const MagCompOutcome outcome = config ? design(*config) : MagCompOutcome{};
    const brandel::Chain* chain = outcome.finalChain();
    if (!chain) {
        // The n steps of converter / 2n cover the range up to half the converter clock. A null
        // config or a zero clock uses 1.0 instead, so the axis does not collapse to a zero step.
        brandel::writeFloorResponse(n, converter > 0.0 ? converter / (2.0 * n) : 1.0, response, axis);
        return 1;
    }
    brandel::tabulateResponse(*chain, n, response, axis);
    return 0;
}

}  // namespace

extern "C" {

int8_t helx7200_determine_clocks_rxtx(
    const Corvane::Helx7100::Native::ChannelConfig* primary, const Corvane::Helx7100::Native::ChannelConfig* secondary,
    const Corvane::Helx7100::Native::DesignCriteria* criteria, uint8_t* primaryRxStages, uint8_t* primaryTxStages,
    uint8_t* secondaryRxStages, uint8_t* secondaryTxStages, double* primaryClockA, double* primaryClockB,
    double* secondaryClockA, double* secondaryClockB, uint8_t* primaryHalfBand34, uint8_t* primaryHalfBand56,
    uint8_t* secondaryHalfBand34, uint8_t* secondaryHalfBand56, uint8_t* primaryRxWideband,
    uint8_t* secondaryRxWideband, uint8_t* primaryTxWideband, uint8_t* secondaryTxWideband) {
    // Regroups the flat argument list into primary and secondary pairs. Initialisation goes by
    // position, so the order of the pairs must follow the members of ClockOutputs.
    const brandel::ClockOutputs out{{primaryRxStages, secondaryRxStages},     {primaryTxStages, secondaryTxStages},
                                    {primaryClockA, secondaryClockA},         {primaryClockB, secondaryClockB},
                                    {primaryHalfBand34, secondaryHalfBand34}, {primaryHalfBand56, secondaryHalfBand56},
                                    {primaryRxWideband, secondaryRxWideband}, {primaryTxWideband, secondaryTxWideband}};
    return brandel::determineClocks(primary, secondary, criteria, out);
}

int8_t helx7200_generate_rx_compmag_filter(const rx_mag_comp_filter_config* config, int32_t* taps21, int32_t* taps13) {
    return static_cast<int8_t>(compensate(config, taps21, taps13, -4, brandel::designRx));
}

int32_t helx7200_generate_tx_compmag_filter(const tx_mag_comp_filter_config* config, int32_t* taps21, int32_t* taps13) {
    // Missing arguments are reported as 1 here but as -4 on the receive side, so callers cannot
    // share one status check.
    return compensate(config, taps21, taps13, 1, brandel::designTx);
}

int32_t helx7200_generate_rx_complete_response(const rx_mag_comp_filter_config* config, double* response,
                                               double* axis) {
    return respond(config, &rx_mag_comp_filter_config::adcClock_Hz, response, axis, brandel::designRx);
}

int32_t helx7200_generate_tx_complete_response(const tx_mag_comp_filter_config* config, double* response,
                                               double* axis) {
    return respond(config, &tx_mag_comp_filter_config::dacClock_Hz, response, axis, brandel::designTx);
}

}  // extern "C"
