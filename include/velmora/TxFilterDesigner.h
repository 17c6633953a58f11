// Magnitude compensation of a transmit channel through the filter-design library.
#pragma once

#include <cstdint>

#include <brandel/brandel.h>
#include <velmora/ProfileRecords.h>

namespace Corvane::Helx7100::Native {

class TxChannel;

/// Turns a transmit channel into the library's compensation request and has the library
/// design the filters. Holds no data.
class TxFilterDesigner {
public:
    /// Fills `config` from the channel's record, DAC clock and data path; the request points
    /// at the channel's stage bytes, so it is valid while the channel lives. Always 0.
    int8_t MagnitudeCompensationFilterConfig_Calculate(tx_mag_comp_filter_config& config,
                                                       const TxChannel* channel) const;

    /// Writes the coefficients of both buffers (their numCoeff is the caller's); -1 after an
    /// error when the library cannot serve the request. The library's warnings count as success.
    int8_t MagnitudeCompensation_Design(cvn_helx7100_PfirMag21Buffer& mag21, cvn_helx7100_PfirMag13Buffer_t& mag13,
                                        const tx_mag_comp_filter_config& config) const;
};

}  // namespace Corvane::Helx7100::Native
