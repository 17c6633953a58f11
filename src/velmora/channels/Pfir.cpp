/*
 * Gathers the filters of the receive and transmit channels in one pfirBuffer. Each Initialize call
 * designs the magnitude compensation for one channel and stores it, with the channel's own
 * filters, at the place its channel number selects, so several calls on one object build up the
 * complete set. A receive channel runs three designs for each entry of kAdcPaths, a transmit
 * channel runs one. The static-looking helpers at the end fetch ready-made filters from the lookup
 * tables.
 */
#include <velmora/Pfir.h>

#include <velmora/ChannelFilter.h>
#include <velmora/Decode.h>
#include <velmora/PulseShapeFiltersLut.h>
#include <velmora/ErrorHandler.h>

#include "Messages.h"

namespace Corvane::Helx7100::Native {

namespace {

/// The buffers a compensation design writes into; the design keeps their tap counts.
struct WorkingBuffers {
    cvn_helx7100_PfirMag21Buffer mag21{};
    cvn_helx7100_PfirMag13Buffer_t mag13{};
    WorkingBuffers() {
        mag21.numCoeff = 21;
        mag13.numCoeff = 13;
    }
};

using Mag21Pair = cvn_helx7100_PfirMag21Buffer[2];

// The text and number that fail() passes to ErrorHandler.
struct Report {
    int32_t line;
    const char* text;
};

/// The three designs of one ADC path and where they land.
struct AdcPath {
    cvn_helx7100_AdcType adcType;
    // Pointers to members let Initialize treat both paths in one loop. Each names an array of two
    // buffers, indexed by channel.
    Mag21Pair cvn_helx7100_PfirBuffer::*highTiaHighSR;
    Mag21Pair cvn_helx7100_PfirBuffer::*lowTiaHighSR;
    Mag21Pair cvn_helx7100_PfirBuffer::*lowTiaLowSR;
    /// The narrow-band filter is kept from the last path designed only.
    bool keepsNarrowBand;
    Report unexpected;
    Report unable;
};

// Paths are designed in this order, and a failure in the first ends Initialize before the second
// starts.
const AdcPath kAdcPaths[] = {
    {CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE,
     &cvn_helx7100_PfirBuffer::pfirRxMagHighTiaHighSRHp,
     &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaHighSRHp,
     &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaLowSRHp,
     false,
     {63, "Unexpected error in magnitude compensation filter design for high-performance ADC"},
     {91, "Unable to design magnitude compensation filters for high-performance ADC"}},
    {CVN_HELX7100_ADC_TYPE_LOW_POWER,
     &cvn_helx7100_PfirBuffer::pfirRxMagHighTiaHighSRLp,
     &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaHighSRLp,
     &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaLowSRLp,
     true,
     {101, "Unexpected error in magnitude compensation filter design for low-power ADC"},
     {133, "Unable to design magnitude compensation filters for low-power ADC"}},
};

// Returns -1 so that a caller can report and leave in one statement.
int8_t fail(const Report& report) {
    ErrorHandler::Message(LogLevel_Error, report.text, Unit::kPfir, report.line);
    return -1;
}

}  // namespace

// The whole buffer starts at zero, then the four receive banks get the unit impulse, so a bank
// that no Initialize call fills still holds a defined filter.
Pfir::Pfir() : pfirBuffer{} {
    cvn_helx7100_PfirBuffer& b = pfirBuffer;
    for (cvn_helx7100_PfirWbNbBuffer* bank : {&b.pfirRxWbNbChFilterCoeff_A, &b.pfirRxWbNbChFilterCoeff_B,
                                              &b.pfirRxWbNbChFilterCoeff_C, &b.pfirRxWbNbChFilterCoeff_D}) {
        *bank = PfirPulShp();
    }
}

Pfir::Pfir(cvn_helx7100_PfirBuffer buffer) : pfirBuffer(buffer) {}

// Run RxChannel::Initialize first: it sets the decimator flag read below and the pulse shape
// filter copied at the end. On failure, results of the designs already done stay in pfirBuffer.
int8_t Pfir::Initialize(const RxChannel& channel) {
    const int idx = Decode::ChannelNumberToIndex(channel.channelNumber());
    // The low-rate design sits behind the first decimator after the half-band.
    const SystemClockDivisor lowRateDivisor = channel.channelConfig.profile.rxDpProfile.rxDecTop.decBy3Blk15En == 1
                                                  ? SystemClockDivisor_1
                                                  : SystemClockDivisor_2;
    // One set of buffers serves all designs, so each result must be copied out before the next
    // design runs.
    WorkingBuffers work;
    for (const AdcPath& path : kAdcPaths) {
        // Bandwidth select 1 is the fixed corner of the channel's filter order.
        if (channel.MagnitudeCompensation_Design(work.mag21, work.mag13, HbSelect_1, SystemClockDivisor_0,
                                                 AnalogFilterBandwidth_Fixed, path.adcType) != 0) {
            return fail(path.unexpected);
        }
        (pfirBuffer.*path.highTiaHighSR)[idx] = work.mag21;
        // The status is held until the low-rate design has run too, because one failure of the two
        // is tolerated. The filter is stored either way.
        const int8_t highRate = channel.MagnitudeCompensation_Design(
            work.mag21, work.mag13, HbSelect_2, SystemClockDivisor_0, AnalogFilterBandwidth_Channel, path.adcType);
        (pfirBuffer.*path.lowTiaHighSR)[idx] = work.mag21;
        const int8_t lowRate = channel.MagnitudeCompensation_Design(work.mag21, work.mag13, HbSelect_3, lowRateDivisor,
                                                                    AnalogFilterBandwidth_Channel, path.adcType);
        (pfirBuffer.*path.lowTiaLowSR)[idx] = work.mag21;
        // At this point mag13 comes from the HbSelect_3 design, the last one to receive the
        // buffer.
        if (path.keepsNarrowBand) pfirBuffer.pfirRxMagCompNb[idx] = work.mag13;
        // One of the two channel-corner designs may fall back to the neutral filter.
        if (highRate < 0 && lowRate < 0) return fail(path.unable);
    }

    pfirBuffer.pfirRxNbPulShp[idx] = channel.pulseShapeFilter;
    // Banks B and D serve the observation and loop-back receivers, which filter nothing.
    if (idx == 0) pfirBuffer.pfirRxWbNbChFilterCoeff_A = channel.channelFilter;
    pfirBuffer.pfirRxWbNbChFilterCoeff_B = PfirPulShp();
    // The other channel's bank keeps what the constructor or an earlier call put there, so setting
    // up Rx2 does not disturb Rx1.
    if (idx == 1) pfirBuffer.pfirRxWbNbChFilterCoeff_C = channel.channelFilter;
    pfirBuffer.pfirRxWbNbChFilterCoeff_D = PfirPulShp();
    return 0;
}

// Nothing is written to pfirBuffer until both design steps have succeeded, so a failure leaves the
// previous filters in place.
int8_t Pfir::Initialize(const TxChannel& channel) {
    WorkingBuffers work;
    tx_mag_comp_filter_config config{};
    if (const int8_t status = channel.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, &channel)) {
        return status;
    }
    if (const int8_t status = channel.filterDesigner.MagnitudeCompensation_Design(work.mag21, work.mag13, config)) {
        return status;
    }
    const int idx = Decode::ChannelNumberToIndex(channel.channelNumber);
    // Channel 1 fills pfirTxMagComp1 and banks A and B, channel 2 fills pfirTxMagComp2 and banks C
    // and D. Both banks of a channel get the same filter.
    const bool first = idx == 0;
    (first ? pfirBuffer.pfirTxMagComp1 : pfirBuffer.pfirTxMagComp2) = work.mag21;
    pfirBuffer.pfirTxMagCompNb[idx] = work.mag13;
    (first ? pfirBuffer.pfirTxWbNbPulShpCoeff_A : pfirBuffer.pfirTxWbNbPulShpCoeff_C) = channel.channelFilter;
    (first ? pfirBuffer.pfirTxWbNbPulShpCoeff_B : pfirBuffer.pfirTxWbNbPulShpCoeff_D) = channel.channelFilter;
    return 0;
}

cvn_helx7100_PfirWbNbBuffer Pfir::PfirPulShp() { return ChannelFiltersLut::Lookup(ChannelFilterSelect_UnitImpulse); }

cvn_helx7100_PfirPulseBuffer_t Pfir::PfirPulse() {
    return PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect_UnitImpulse);
}

// No row of channelFilterRules leads to select 8, so a caller has to ask for that table here.
cvn_helx7100_PfirWbNbBuffer Pfir::PfirWbNb(bool select8) {
    return ChannelFiltersLut::Lookup(select8 ? ChannelFilterSelect{8} : ChannelFilterSelect_UnitImpulse);
}

}  // namespace Corvane::Helx7100::Native
