// Designer of a receive channel's magnitude-compensation filters through the filter-design
// library, with the engine codes its designs take.
#pragma once

#include <cstdint>

#include <brandel/brandel.h>
#include <velmora/Blueprint.h>
#include <velmora/ProfileRecords.h>

namespace Corvane::Helx7100::Native {

class RxChannel;

/// Which of the three receive compensation designs is asked for.
enum HbSelect : int32_t {
    HbSelect_1 = 1,
    HbSelect_2 = 2,
    HbSelect_3 = 3,
};

/// 1 and 2 move the 21-tap filter behind the first decimator after the half-band (the
/// low-rate slot); 0 keeps it at the system clock.
enum SystemClockDivisor : int32_t {
    SystemClockDivisor_0 = 0,
    SystemClockDivisor_1 = 1,
    SystemClockDivisor_2 = 2,
};

/// Which analog corner a design assumes.
enum AnalogFilterBandwidth : int32_t {
    AnalogFilterBandwidth_Fixed = 1,    // 100000 kHz for a first-order filter, else 70710 kHz
    AnalogFilterBandwidth_Channel = 2,  // the channel's own corner, clamped
};

/// Stateless: turns a receive channel into the library's compensation request and reports
/// what the library says of it.
class RxFilterDesigner {
public:
    /// Fills `config` from the channel's record and stage table; `config.dataPath` points into
    /// `channel`, so the record is valid while the channel is. The half-band select and the
    /// clock fill no field. Always 0.
    int8_t MagnitudeCompensationFilterConfig_Calculate(rx_mag_comp_filter_config& config, const RxChannel* channel,
                                                       HbSelect hbSelect, SystemClockDivisor divisor,
                                                       AnalogFilterBandwidth bandwidth, uint32_t analogBandwidth_kHz,
                                                       AnalogFilterOrder order, uint32_t clock_Hz,
                                                       cvn_helx7100_AdcType adcType) const;

    /// Runs the library's design into the two buffers' coefficients (numCoeff is left alone)
    /// and returns its status unchanged, after a warning for each status it knows.
    int8_t MagnitudeCompensation_Design(cvn_helx7100_PfirMag21Buffer& mag21, cvn_helx7100_PfirMag13Buffer_t& mag13,
                                        rx_mag_comp_filter_config& config) const;
};

}  // namespace Corvane::Helx7100::Native
