// The programmable FIR set: its default buffers and its design from receive and transmit
// channels that the filter-design library designs.
#include <gtest/gtest.h>

#include <velmora/velmora.h>

#include <numeric>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "RecordText.h"
#include "RxChannelTesting.h"
#include "TxTestSupport.h"

namespace {

using namespace Corvane::Helx7100::Native;
using rxchannel_test::designedChannel;
using rxchannel_test::MessageLog;
using TestSupport::errorText;
using TestSupport::recordText;
using txchannel_test::DesignedChannel;

/// The protected neutral buffers reachable.
class TestPfir : public Pfir {
public:
    using Pfir::Pfir;
    using Pfir::PfirPulse;
    using Pfir::PfirPulShp;
    using Pfir::PfirWbNb;
};

template <class Buffer>
int64_t tapSum(const Buffer& buffer) {
    return std::accumulate(std::begin(buffer.coefficients), std::end(buffer.coefficients), int64_t{0});
}

// Whole records are compared through recordText, which lets one EXPECT_EQ cover a complete buffer.
// This text is computed once at start-up and serves as the neutral filter in several tests.
const std::string kUnitImpulse = recordText(ChannelFiltersLut::Lookup(ChannelFilterSelect_UnitImpulse));

/// A 128-tap buffer no design writes, to see which banks a design leaves alone.
cvn_helx7100_PfirWbNbBuffer marker() {
    // Seven taps and a single -512 differ both from a zeroed record and from the unit impulse with
    // its 128 taps, so an overwritten bank shows.
    cvn_helx7100_PfirWbNbBuffer m{};
    m.numCoeff = 7;
    m.coefficients[5] = -512;
    return m;
}

// Builds the full log line that the library code is expected to write. The position is part of the
// match, so the right words from another place in that unit do not pass.
std::string error(const std::string& unit, int line, const std::string& text) {
    return "ERROR: In src/velmora/" + unit + " on line " + std::to_string(line) + ": " + text;
}

TEST(PfirDefaults, UnitImpulsesInTheReceiveBanksAndZeroElsewhere) {
    const Pfir pfir;
    const cvn_helx7100_PfirBuffer& b = pfir.pfirBuffer;
    for (const auto* bank : {&b.pfirRxWbNbChFilterCoeff_A, &b.pfirRxWbNbChFilterCoeff_B, &b.pfirRxWbNbChFilterCoeff_C,
                             &b.pfirRxWbNbChFilterCoeff_D}) {
        EXPECT_EQ(recordText(*bank), kUnitImpulse);
        EXPECT_EQ(bank->numCoeff, 128);
        EXPECT_EQ(bank->tapsSel, 3);
        EXPECT_EQ(bank->gainSel, 2);
        EXPECT_EQ(bank->coefficients[63], 8388608);
        EXPECT_EQ(tapSum(*bank), 8388608);
    }
    // Every other buffer as a zeroed record, numCoeff and selects included.
    cvn_helx7100_PfirBuffer expected{};
    // The four receive banks were checked above and are taken over from the result, so the
    // comparison below tests the remaining members against zero.
    expected.pfirRxWbNbChFilterCoeff_A = b.pfirRxWbNbChFilterCoeff_A;
    expected.pfirRxWbNbChFilterCoeff_B = b.pfirRxWbNbChFilterCoeff_B;
    expected.pfirRxWbNbChFilterCoeff_C = b.pfirRxWbNbChFilterCoeff_C;
    expected.pfirRxWbNbChFilterCoeff_D = b.pfirRxWbNbChFilterCoeff_D;
    EXPECT_EQ(recordText(b), recordText(expected));
}

TEST(PfirDefaults, BuiltFromABufferAndCopiedWhole) {
    cvn_helx7100_PfirBuffer buffer{};
    // Non-zero values in one transmit and one receive member, in different array slots, which a
    // partial copy would lose.
    buffer.pfirTxMagCompNb[1].coefficients[12] = -3;
    buffer.pfirRxNbPulShp[0].taps = 9;
    const Pfir fromBuffer(buffer);
    EXPECT_EQ(recordText(fromBuffer.pfirBuffer), recordText(buffer));
    // Starts with the default unit impulses, so the assignment has to overwrite them with the
    // zeros of the buffer.
    Pfir assigned;
    assigned = fromBuffer;
    EXPECT_EQ(recordText(assigned.pfirBuffer), recordText(buffer));
}

TEST(PfirDefaults, NeutralBuffers) {
    EXPECT_EQ(recordText(TestPfir::PfirPulShp()), kUnitImpulse);
    // The flag picks between two entries of the lookup table: false gives the unit impulse, true
    // gives selection 8.
    EXPECT_EQ(recordText(TestPfir::PfirWbNb(false)), kUnitImpulse);
    EXPECT_EQ(recordText(TestPfir::PfirWbNb(true)), recordText(ChannelFiltersLut::Lookup(ChannelFilterSelect{8})));
    // The pulse buffer is another record type, with its own taps and symmetricSel, so it is
    // checked field by field instead of against kUnitImpulse.
    const cvn_helx7100_PfirPulseBuffer_t pulse = TestPfir::PfirPulse();
    EXPECT_EQ(pulse.numCoeff, 128);
    EXPECT_EQ(pulse.symmetricSel, 0);
    EXPECT_EQ(pulse.taps, 128);
    EXPECT_EQ(pulse.gainSel, 2);
    EXPECT_EQ(pulse.coefficients[63], 8388608);
    EXPECT_EQ(tapSum(pulse), 8388608);
}

/// Each receive compensation buffer with the design that belongs in it.
struct RxDesign {
    const char* name;
    // Points to a member array with one slot per channel: (b.*d.buffer)[0] is the buffer of
    // channel 1 and [1] that of channel 2.
    cvn_helx7100_PfirMag21Buffer (cvn_helx7100_PfirBuffer::*buffer)[2];
    HbSelect hb;
    bool lowRate;  // behind the first decimator after the half-band
    AnalogFilterBandwidth bandwidth;
    cvn_helx7100_AdcType adc;
};

// The order matters to the tests: the three high-performance designs come first, then the same
// three for low power. Index 2 is the low-rate high-performance design, and index 5 its low-power
// counterpart and the last to run.
const RxDesign kRxDesigns[] = {
    {"HighTiaHighSRHp", &cvn_helx7100_PfirBuffer::pfirRxMagHighTiaHighSRHp, HbSelect_1, false,
     AnalogFilterBandwidth_Fixed, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE},
    {"LowTiaHighSRHp", &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaHighSRHp, HbSelect_2, false,
     AnalogFilterBandwidth_Channel, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE},
    {"LowTiaLowSRHp", &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaLowSRHp, HbSelect_3, true, AnalogFilterBandwidth_Channel,
     CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE},
    {"HighTiaHighSRLp", &cvn_helx7100_PfirBuffer::pfirRxMagHighTiaHighSRLp, HbSelect_1, false,
     AnalogFilterBandwidth_Fixed, CVN_HELX7100_ADC_TYPE_LOW_POWER},
    {"LowTiaHighSRLp", &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaHighSRLp, HbSelect_2, false,
     AnalogFilterBandwidth_Channel, CVN_HELX7100_ADC_TYPE_LOW_POWER},
    {"LowTiaLowSRLp", &cvn_helx7100_PfirBuffer::pfirRxMagLowTiaLowSRLp, HbSelect_3, true, AnalogFilterBandwidth_Channel,
     CVN_HELX7100_ADC_TYPE_LOW_POWER},
};

// One design call fills both filters. Pfir has six 21-tap receive buffers per channel but a single
// 13-tap one, so of the 13-tap results just the last remains to be compared.
struct Designed {
    cvn_helx7100_PfirMag21Buffer mag21{};
    cvn_helx7100_PfirMag13Buffer_t mag13{};
};

// Computes the expected filters by asking the channel for the same design directly. The tests
// therefore check which inputs Pfir uses and where the results land, not the coefficients
// themselves.
Designed designOf(const RxChannel& channel, const RxDesign& d) {
    Designed out;
    out.mag21.numCoeff = 21;
    out.mag13.numCoeff = 13;
    const bool decimateBy3 = channel.channelConfig.profile.rxDpProfile.rxDecTop.decBy3Blk15En == 1;
    // The high-rate designs use divisor 0. A low-rate design uses 1 when the channel decimates by
    // 3, as at 20 MHz, and 2 otherwise, as at 7.68 MHz.
    const SystemClockDivisor divisor = !d.lowRate    ? SystemClockDivisor_0
                                       : decimateBy3 ? SystemClockDivisor_1
                                                     : SystemClockDivisor_2;
    channel.MagnitudeCompensation_Design(out.mag21, out.mag13, d.hb, divisor, d.bandwidth, d.adc);
    return out;
}

TEST(PfirReceive, EachDesignLandsInItsBufferOfTheChannel) {
    // 20 MHz decimates by 3 (the low-rate design moves behind it), 7.68 MHz does not.
    struct Case {
        uint32_t rate, bandwidth;
        cvn_common_ChannelNumber number;
    };
    for (const Case& c : {Case{7680000, 4500000, CVN_COMMON_CH1}, Case{20000000, 5400000, CVN_COMMON_CH2},
                          Case{144000, 25000, CVN_COMMON_CH1}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, channel " << c.number);
        const RxChannel channel = designedChannel(c.rate, c.bandwidth, CVN_COMMON_PORT_RX, c.number);
        const std::size_t idx = c.number == CVN_COMMON_CH1 ? 0 : 1;
        Pfir pfir;
        // Taken before Initialize, to show that the slots of the other channel and the transmit
        // buffers keep their contents.
        const cvn_helx7100_PfirBuffer before = pfir.pfirBuffer;
        MessageLog log;
        ASSERT_EQ(pfir.Initialize(channel), 0);
        // Read before the loop below runs the designs a second time, so lines logged there do not
        // count here.
        EXPECT_TRUE(log.lines().empty());
        const cvn_helx7100_PfirBuffer& b = pfir.pfirBuffer;
        for (const RxDesign& d : kRxDesigns) {
            SCOPED_TRACE(d.name);
            EXPECT_EQ(recordText((b.*d.buffer)[idx]), recordText(designOf(channel, d).mag21));
            EXPECT_EQ(recordText((b.*d.buffer)[1 - idx]), recordText((before.*d.buffer)[1 - idx]));
            EXPECT_EQ(tapSum((b.*d.buffer)[idx]), 8388608);
        }
        // The narrow-band filter of the last design, the low-rate low-power one.
        EXPECT_EQ(recordText(b.pfirRxMagCompNb[idx]), recordText(designOf(channel, kRxDesigns[5]).mag13));
        EXPECT_EQ(b.pfirRxMagCompNb[idx].numCoeff, 13);
        EXPECT_EQ(recordText(b.pfirRxMagCompNb[1 - idx]), recordText(before.pfirRxMagCompNb[1 - idx]));
        EXPECT_EQ(recordText(b.pfirRxNbPulShp[idx]),
                  recordText(static_cast<const cvn_helx7100_PfirPulseBuffer_t&>(channel.pulseShapeFilter)));
        EXPECT_EQ(recordText(b.pfirRxNbPulShp[1 - idx]), recordText(before.pfirRxNbPulShp[1 - idx]));
        // Transmit buffers are not the receive design's.
        EXPECT_EQ(recordText(b.pfirTxMagComp1), recordText(before.pfirTxMagComp1));
        EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_A), recordText(before.pfirTxWbNbPulShpCoeff_A));
    }
}

TEST(PfirReceive, ChannelFilterGoesToTheBankOfItsNumberAndTheOtherBanksBecomeNeutral) {
    for (cvn_common_ChannelNumber number : {CVN_COMMON_CH1, CVN_COMMON_CH2}) {
        SCOPED_TRACE(number);
        RxChannel channel = designedChannel(7680000, 4500000, CVN_COMMON_PORT_RX, number);
        // Set after the channel is designed, so the test shows that Initialize copies the filter
        // the channel holds at that moment.
        channel.channelFilter = ChannelFiltersLut::Lookup(ChannelFilterSelect{8});
        Pfir pfir;
        cvn_helx7100_PfirBuffer& b = pfir.pfirBuffer;
        // Marking the four banks separates three outcomes: for channel 1, A receives the filter, C
        // keeps the marker because it belongs to channel 2, and B and D turn neutral. For channel
        // 2, A and C swap roles.
        b.pfirRxWbNbChFilterCoeff_A = b.pfirRxWbNbChFilterCoeff_B = b.pfirRxWbNbChFilterCoeff_C =
            b.pfirRxWbNbChFilterCoeff_D = marker();
        ASSERT_EQ(pfir.Initialize(channel), 0);
        const std::string filter = recordText(static_cast<const cvn_helx7100_PfirWbNbBuffer&>(channel.channelFilter));
        const bool first = number == CVN_COMMON_CH1;
        EXPECT_EQ(recordText(b.pfirRxWbNbChFilterCoeff_A), first ? filter : recordText(marker()));
        EXPECT_EQ(recordText(b.pfirRxWbNbChFilterCoeff_C), first ? recordText(marker()) : filter);
        EXPECT_EQ(recordText(b.pfirRxWbNbChFilterCoeff_B), kUnitImpulse);
        EXPECT_EQ(recordText(b.pfirRxWbNbChFilterCoeff_D), kUnitImpulse);
    }
}

TEST(PfirReceive, OneFailingChannelCornerDesignIsAccepted) {
    // At 20 MHz with a 2 MHz corner the high-rate design gains out of band, the low-rate one
    // behind the decimate-by-3 does not: one warning per ADC path, and success.
    const RxChannel channel = designedChannel(20000000, 5400000, CVN_COMMON_PORT_RX, CVN_COMMON_CH1, 2000);
    Pfir pfir;
    MessageLog log;
    EXPECT_EQ(pfir.Initialize(channel), 0);
    const std::string warning =
        "WARNING: In src/velmora/FilterDesigner on line 677: Generated filter has large out of band gain";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{warning, warning}));
    // The failed design leaves the neutral filter in its buffer.
    EXPECT_EQ(pfir.pfirBuffer.pfirRxMagLowTiaHighSRHp[0].coefficients[10], 8388608);
    EXPECT_EQ(recordText(pfir.pfirBuffer.pfirRxMagLowTiaLowSRHp[0]),
              recordText(designOf(channel, kRxDesigns[2]).mag21));
}

TEST(PfirReceive, BothChannelCornerDesignsFailingEndsBeforeTheLowPowerPath) {
    // A 100 kHz corner far inside the band: neither channel-corner design holds the ripple.
    const RxChannel channel = designedChannel(7680000, 4500000, CVN_COMMON_PORT_RX, CVN_COMMON_CH2, 100);
    Pfir pfir;
    cvn_helx7100_PfirBuffer& b = pfir.pfirBuffer;
    // 99 is a tap count the designs do not write, so it tells a buffer that was reached from one
    // that was not. The same mark on the narrow-band and pulse-shape slots shows whether the later
    // writes took place.
    for (const RxDesign& d : kRxDesigns) (b.*d.buffer)[1].numCoeff = 99;
    b.pfirRxNbPulShp[1].numCoeff = 99;
    b.pfirRxMagCompNb[1].numCoeff = 99;
    b.pfirRxWbNbChFilterCoeff_C = marker();
    MessageLog log;
    EXPECT_EQ(pfir.Initialize(channel), -1);
    const std::string ripple =
        "WARNING: In src/velmora/FilterDesigner on line 675: filter design failed, where target ripple does not "
        "meet 0.1 dB";
    // Two warnings for the two channel-corner designs of the high-performance path, then Pfir's
    // own error. The low-power path adds no lines because it is not started.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{ripple, ripple,
                                                     error("Pfir", 91,
                                                           "Unable to design magnitude compensation filters for "
                                                           "high-performance ADC")}));
    for (const RxDesign& d : kRxDesigns) {
        SCOPED_TRACE(d.name);
        const bool highPerformance = d.adc == CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE;
        // The high-performance buffers hold 21 taps although the call failed: what was written
        // before the failure stays and is not rolled back.
        EXPECT_EQ((b.*d.buffer)[1].numCoeff, highPerformance ? 21 : 99);
    }
    // The narrow-band, pulse-shape and channel filters are not written when the high-performance
    // path fails.
    EXPECT_EQ(b.pfirRxMagCompNb[1].numCoeff, 99);
    EXPECT_EQ(b.pfirRxNbPulShp[1].numCoeff, 99);
    EXPECT_EQ(recordText(b.pfirRxWbNbChFilterCoeff_C), recordText(marker()));
}

TEST(PfirReceive, AFirstDesignTheLibraryCannotServeIsAnError) {
    // Placed but never initialised: no stage table for the library to model.
    rxchannel_test::Channel channel;
    channel.ChannelType_Set(CVN_COMMON_PORT_RX, CVN_COMMON_CH1);
    Pfir pfir;
    const std::string before = recordText(pfir.pfirBuffer);
    MessageLog log;
    EXPECT_EQ(pfir.Initialize(channel), -1);
    const std::vector<std::string> lines = log.lines();
    // The first line is counted but not compared. ASSERT stops the test before lines[1] could be
    // read from a shorter list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              error("Pfir", 63, "Unexpected error in magnitude compensation filter design for high-performance ADC"));
    // Unlike a failure of the channel-corner designs, a failure of the first design leaves the
    // whole set untouched, tap counts included.
    EXPECT_EQ(recordText(pfir.pfirBuffer), before);
}

TEST(PfirReceive, AnUnknownChannelTypeThrowsBeforeAnyDesign) {
    RxChannel channel = designedChannel(7680000, 4500000);
    // Changed after the design, so the channel is otherwise complete and the type alone stops
    // Initialize.
    channel.channelConfig.profile.channelType = 3;
    Pfir pfir;
    const std::string before = recordText(pfir.pfirBuffer);
    MessageLog log;
    // A design failure returns -1, but a bad type is thrown as an exception, so a caller has two
    // kinds of failure to handle.
    EXPECT_EQ(errorText([&] { pfir.Initialize(channel); }),
              "In src/velmora/RxChannel on line 241: Unrecognized channelType");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(recordText(pfir.pfirBuffer), before);
}

TEST(PfirTransmit, DesignsIntoTheBuffersOfTheChannelNumber) {
    for (cvn_common_ChannelNumber number : {CVN_COMMON_CH1, CVN_COMMON_CH2}) {
        SCOPED_TRACE(number);
        DesignedChannel d({7680000, 4500000});
        d.channel.channelNumber = number;
        d.channel.channelFilter = ChannelFiltersLut::Lookup(ChannelFilterSelect{8});
        ASSERT_EQ(d.initialize(), 0);
        // The expected filters come from the channel's own designer in two steps, first the
        // configuration and then the design from it, before Pfir runs.
        tx_mag_comp_filter_config config{};
        d.channel.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, &d.channel);
        Designed expected;
        expected.mag21.numCoeff = 21;
        expected.mag13.numCoeff = 13;
        ASSERT_EQ(d.channel.filterDesigner.MagnitudeCompensation_Design(expected.mag21, expected.mag13, config), 0);

        Pfir pfir;
        cvn_helx7100_PfirBuffer& b = pfir.pfirBuffer;
        b.pfirTxWbNbPulShpCoeff_A = b.pfirTxWbNbPulShpCoeff_B = b.pfirTxWbNbPulShpCoeff_C = b.pfirTxWbNbPulShpCoeff_D =
            marker();
        const cvn_helx7100_PfirBuffer before = b;
        MessageLog log;
        ASSERT_EQ(pfir.Initialize(d.channel), 0);
        EXPECT_TRUE(log.lines().empty());
        const bool first = number == CVN_COMMON_CH1;
        const std::size_t idx = first ? 0 : 1;
        const std::string filter = recordText(static_cast<const cvn_helx7100_PfirWbNbBuffer&>(d.channel.channelFilter));
        // The 21-tap transmit filters are two separate members, one per channel, not an array like
        // the narrow-band ones.
        EXPECT_EQ(recordText(b.pfirTxMagComp1), first ? recordText(expected.mag21) : recordText(before.pfirTxMagComp1));
        EXPECT_EQ(recordText(b.pfirTxMagComp2), first ? recordText(before.pfirTxMagComp2) : recordText(expected.mag21));
        EXPECT_EQ(recordText(b.pfirTxMagCompNb[idx]), recordText(expected.mag13));
        EXPECT_EQ(recordText(b.pfirTxMagCompNb[1 - idx]), recordText(before.pfirTxMagCompNb[1 - idx]));
        // The channel filter goes to two banks here, A and B for channel 1, C and D for channel 2.
        // The other pair keeps its marker, whereas the receive side turns its banks B and D
        // neutral.
        EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_A), first ? filter : recordText(marker()));
        EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_B), first ? filter : recordText(marker()));
        EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_C), first ? recordText(marker()) : filter);
        EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_D), first ? recordText(marker()) : filter);
        // Receive buffers are not the transmit design's.
        EXPECT_EQ(recordText(b.pfirRxWbNbChFilterCoeff_A), recordText(before.pfirRxWbNbChFilterCoeff_A));
        EXPECT_EQ(recordText(b.pfirRxMagCompNb[idx]), recordText(before.pfirRxMagCompNb[idx]));
    }
}

TEST(PfirTransmit, ALibraryWarningCountsAsSuccessWithTheNeutralFilterStored) {
    // A baseband corner far inside a 38 MHz band: the library warns and writes the neutral filter.
    DesignedChannel d({61440000, 38000000});
    d.channel.txProfile.txBbf3dBCorner_kHz = 2000;
    d.channel.channelNumber = CVN_COMMON_CH2;
    ASSERT_EQ(d.initialize(), 0);
    Pfir pfir;
    MessageLog log;
    EXPECT_EQ(pfir.Initialize(d.channel), 0);
    // The warning does not reach the log here, while the receive side logs one for each failed
    // channel-corner design.
    EXPECT_TRUE(log.lines().empty());
    const cvn_helx7100_PfirBuffer& b = pfir.pfirBuffer;
    cvn_helx7100_PfirMag21Buffer neutral21{};
    neutral21.numCoeff = 21;
    // The middle tap, index 10 of 21 and index 6 of 13, holds the one non-zero value.
    neutral21.coefficients[10] = 8388608;
    cvn_helx7100_PfirMag13Buffer_t neutral13{};
    neutral13.numCoeff = 13;
    neutral13.coefficients[6] = 8388608;
    EXPECT_EQ(recordText(b.pfirTxMagComp2), recordText(neutral21));
    EXPECT_EQ(recordText(b.pfirTxMagCompNb[1]), recordText(neutral13));
    EXPECT_EQ(b.pfirTxMagComp1.numCoeff, 0);
    const std::string filter = recordText(static_cast<const cvn_helx7100_PfirWbNbBuffer&>(d.channel.channelFilter));
    EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_C), filter);
    EXPECT_EQ(recordText(b.pfirTxWbNbPulShpCoeff_D), filter);
}

TEST(PfirTransmit, ADesignerFailureIsPassedOnWithNothingWritten) {
    TxChannel uninitialised(7680000, 4500000);  // no DAC clock, no data path
    Pfir pfir;
    const std::string before = recordText(pfir.pfirBuffer);
    MessageLog log;
    EXPECT_EQ(pfir.Initialize(uninitialised), -1);
    // The single line is the designer's; Pfir passes the -1 on without adding a line of its own.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{error("FilterDesigner", 730, "Error designing magnitude compensation filter")});
    EXPECT_EQ(recordText(pfir.pfirBuffer), before);
}

TEST(PfirTransmit, AnUnknownChannelNumberThrowsWithNothingWritten) {
    DesignedChannel d({7680000, 4500000});
    ASSERT_EQ(d.initialize(), 0);
    // Changed after initialize(), so the channel is otherwise complete and the number alone fails.
    // The unchanged record below shows that the number is resolved before anything is stored.
    d.channel.channelNumber = static_cast<cvn_common_ChannelNumber>(3);
    Pfir pfir;
    const std::string before = recordText(pfir.pfirBuffer);
    EXPECT_EQ(errorText([&] { pfir.Initialize(d.channel); }),
              "In src/velmora/Utilities on line 139: Unable to resolve the channel number");
    EXPECT_EQ(recordText(pfir.pfirBuffer), before);
}

}  // namespace
