/*
 * Checks which serial interface setups SsiClocks_Validate accepts or refuses for receive and
 * transmit channels at a given system clock and VCO. Tables of cases give the interface codes and
 * rates, the clock and the expected message; a shared fixture method writes each case into a fresh
 * blueprint, runs the validator and compares status and messages. Separate tests cover the DAC
 * clock of a transmitter, the order in which channels are visited and the exception for an unknown
 * data format. Expected errors carry line numbers, so moving code in the validator means updating
 * the tables.
 */
#include "DesignFixture.h"

#include <ErrorText.h>

namespace datapath_test {
namespace {

constexpr uint32_t kClock = 184320000;
constexpr uint64_t kVco = 8847360000;  // 48 x kClock

// Rows fill this by position, so the field order is part of the tables. Type 1 is CMOS and 2 is
// LVDS; 0 serves the cases about rate ratio or data format alone. Lane code n means 2^n lanes: 2
// gives 4 lanes, 7 gives 128.
struct Interface {
    int type, format, lanes, dataRate;
    uint32_t interfaceRate, samplingRate;
};

// Writes the interface settings and turns the channel on. The DAC rate is not touched, so a test
// that depends on it sets it itself.
void configure(ChannelBlueprint& c, const Interface& i) {
    c.enabled = true;
    c.ssiType = static_cast<cvn_helx7100_SsiType>(i.type);
    c.ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(i.format);
    c.ssiNumLane = static_cast<cvn_helx7100_SsiNumLane>(i.lanes);
    c.ssiDataRate = static_cast<SsiDataRate>(i.dataRate);
    c.ssiInterfaceRate_Hz = i.interfaceRate;
    c.samplingRate_Hz = i.samplingRate;
}

struct Case {
    const char* name;
    Interface ssi;
    // Chosen per case, because a clock must divide evenly to be accepted: 80 MHz goes 120 times
    // into the 9600 MHz VCO of a 200 MHz clock, but 110.592 times into 8847.36 MHz.
    uint32_t systemClock;
    // Otherwise the line expected in the message. It tells apart checks with the same text, such
    // as 468 for CMOS and 487 for LVDS.
    int line;  // 0: accepted
    const char* text;
};

class SsiClocks : public DesignTest {
protected:
    /// Each case on its own blueprint, with the channel `pick` chooses; the VCO runs at 48 times the clock.
    template <std::size_t N>
    void check(const Case (&cases)[N], ChannelBlueprint& (*pick)(Helx7100Blueprint&)) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Messages pile up over calls, and the comparison below wants exactly one, so those of
            // the previous case have to go first.
            forgetMessages();
            Helx7100Blueprint b;
            // Matters to the transmit table, where the CMOS clock is made from the DAC clock.
            b.txChannel[0].dacRate = DacRate_3;
            configure(pick(b), c.ssi);
            // Widened before multiplying: 200000000 x 48 is 9600000000, more than 32 bits hold.
            const int8_t status = designer.SsiClocks_Validate(b, c.systemClock, uint64_t{c.systemClock} * 48);
            if (c.line == 0) {
                EXPECT_EQ(status, 0);
                EXPECT_TRUE(messages().empty());
            } else {
                EXPECT_EQ(status, -1);
                EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", c.line, c.text)});
            }
        }
    }
};

// Runs on the second receiver, so the messages must name Rx2. When LVDS is too slow for both
// rates, the sampling rate is reported first; the interface rate message appears only once the
// sampling rate drops to 30.72 MHz.
TEST_F(SsiClocks, ReceiveRules) {
    // The CMOS clock is bits x rate / lanes, halved at double rate: 16 x 5000000 is exactly 80
    // MHz, and so is 16 x 10000000 / 2. For LVDS, double rate does not halve the clock: 32 x
    // 31250000 on one lane is already 1 GHz, while single rate carries half as much at the same
    // clock. Format 6 at 68108864 Hz needs 4358967296 Hz, which cut to 32 bits would be 64000000
    // and pass the limit.
    const Case cases[] = {
        {"CMOS at 80 MHz", {1, 2, 0, 0, 5000000, 5000000}, 200000000, 0, ""},
        {"CMOS above 80 MHz",
         {1, 2, 0, 0, 5000001, 5000001},
         200000000,
         463,
         "CMOS SSI interface requested for Rx2 cannot exceed 80000000."},
        {"CMOS double rate", {1, 2, 0, 1, 10000000, 10000000}, 200000000, 0, ""},
        {"CMOS double rate above 80 MHz",
         {1, 2, 0, 1, 10000001, 10000001},
         200000000,
         463,
         "CMOS SSI interface requested for Rx2 cannot exceed 80000000."},
        {"CMOS clock not derivable",
         {1, 2, 0, 0, 3000000, 3000000},
         kClock,
         468,
         "SSI clock cannot be generated for the requested Rx2 interface rate."},
        {"CMOS without interface rate",
         {1, 2, 0, 0, 0, 0},
         kClock,
         468,
         "SSI clock cannot be generated for the requested Rx2 interface rate."},
        {"CMOS lane code 7, 128 lanes", {1, 4, 7, 0, 4000000, 4000000}, 200000000, 0, ""},
        {"CMOS lane code 8",
         {1, 4, 8, 0, 1000000, 1000000},
         kClock,
         468,
         "SSI clock cannot be generated for the requested Rx2 interface rate."},
        {"CMOS 64-bit on four lanes",
         {1, 6, 2, 0, 1000000, 1000000},
         200000000,
         475,
         "The SSI data format requested for Rx2does not support 4-lane interface."},
        {"LVDS double rate", {2, 4, 1, 1, 61440000, 61440000}, kClock, 0, ""},
        {"LVDS single rate",
         {2, 4, 1, 0, 61440000, 61440000},
         kClock,
         494,
         "SSI configuration requested Rx2 is not fast enough to support the requested sampling rate."},
        {"LVDS interface too fast",
         {2, 4, 1, 0, 61440000, 30720000},
         kClock,
         498,
         "SSI configuration requested Rx2 is not fast enough to support the requested interface rate."},
        {"LVDS above 1 GHz",
         {2, 6, 1, 1, 61440000, 61440000},
         kClock,
         484,
         "LVDS SSI interface requested for Rx2 cannot exceed 1000000000."},
        {"LVDS at 1 GHz", {2, 4, 0, 1, 31250000, 31250000}, 187500000, 0, ""},
        {"LVDS just above 1 GHz",
         {2, 4, 0, 1, 31250001, 31250001},
         187500000,
         484,
         "LVDS SSI interface requested for Rx2 cannot exceed 1000000000."},
        {"LVDS clock beyond 32 bits",
         {2, 6, 0, 1, 68108864, 68108864},
         kClock,
         484,
         "LVDS SSI interface requested for Rx2 cannot exceed 1000000000."},
        {"LVDS clock not derivable",
         {2, 4, 1, 1, 10000000, 10000000},
         kClock,
         487,
         "SSI clock cannot be generated for the requested Rx2 interface rate."},
        {"twice the rate", {0, 4, 0, 0, 4000000, 2000000}, kClock, 0, ""},
        {"1.5 times the rate",
         {0, 4, 0, 0, 3000000, 2000000},
         kClock,
         518,
         "SSI interface rate and sampling rate specified for Rx2 must have an integer ratio."},
        {"no interface rate",
         {0, 4, 0, 0, 0, 2000000},
         kClock,
         518,
         "SSI interface rate and sampling rate specified for Rx2 must have an integer ratio."},
        {"no rates", {0, 4, 9, 0, 0, 0}, kClock, 0, ""},
    };
    // The reference return type is required: without it the lambda would return a copy and not
    // convert to the function pointer that check() takes.
    check(cases, [](Helx7100Blueprint& b) -> ChannelBlueprint& { return b.rxChannel[1]; });
}

// Transmit has the same limits and ratio rule with its own messages, and one rule more: data
// formats 5 and 6 are for receive only.
TEST_F(SsiClocks, TransmitRules) {
    // The 1 GHz limit is tested before the format: format 6 on LVDS stops at 548, and reaches 571
    // only without a type. The first case needs 16 x 4320000 = 69.12 MHz, which goes 8 times into
    // three system clocks, 552.96 MHz.
    const Case cases[] = {
        {"CMOS from the DAC clock", {1, 2, 0, 0, 4320000, 4320000}, kClock, 0, ""},
        {"CMOS at 80 MHz", {1, 2, 0, 0, 5000000, 5000000}, 160000000, 0, ""},
        {"CMOS double rate at 80 MHz", {1, 2, 0, 1, 10000000, 10000000}, 160000000, 0, ""},
        {"CMOS above 80 MHz",
         {1, 2, 0, 1, 10000001, 10000001},
         kClock,
         534,
         "CMOS SSI interface requested for Tx1 cannot exceed 80000000."},
        {"LVDS double rate", {2, 4, 1, 1, 61440000, 61440000}, kClock, 0, ""},
        {"LVDS above 1 GHz",
         {2, 6, 1, 1, 61440000, 61440000},
         kClock,
         548,
         "LVDS SSI interface requested for Tx1 cannot exceed 1000000000."},
        {"LVDS at 1 GHz", {2, 4, 0, 1, 31250000, 31250000}, 187500000, 0, ""},
        {"LVDS just above 1 GHz",
         {2, 4, 0, 1, 31250001, 31250001},
         187500000,
         548,
         "LVDS SSI interface requested for Tx1 cannot exceed 1000000000."},
        {"LVDS clock not derivable",
         {2, 4, 1, 1, 10000000, 10000000},
         kClock,
         551,
         "SSI clock cannot be generated for the requested Tx1 interface rate."},
        {"LVDS single rate",
         {2, 4, 1, 0, 61440000, 61440000},
         kClock,
         558,
         "SSI configuration requested Tx1 is not fast enough to support the requested sampling rate."},
        {"LVDS interface too fast",
         {2, 4, 1, 0, 61440000, 30720000},
         kClock,
         562,
         "SSI configuration requested Tx1 is not fast enough to support the requested interface rate."},
        {"receive-only format on LVDS",
         {2, 5, 1, 1, 61440000, 61440000},
         kClock,
         571,
         "The SSI data format requested for Tx1is only valid for Rx channels."},
        {"receive-only format without type",
         {0, 6, 0, 0, 1000000, 1000000},
         kClock,
         571,
         "The SSI data format requested for Tx1is only valid for Rx channels."},
        {"1.5 times the rate",
         {0, 4, 0, 0, 2000000, 3000000},
         kClock,
         590,
         "SSI interface rate and sampling rate specified for Tx1 must have an integer ratio."},
    };
    check(cases, [](Helx7100Blueprint& b) -> ChannelBlueprint& { return b.txChannel[0]; });
}

TEST_F(SsiClocks, TheCmosClockOfATransmitterDividesItsDacClock) {
    Helx7100Blueprint b;
    configure(b.txChannel[1], {1, 2, 0, 0, 4320000, 4320000});  // 69.12 MHz
    // With one DAC clock per system clock, 184.32 / 69.12 is 2.67 and the rate is refused. The VCO
    // would divide evenly, 8847.36 / 69.12 = 128, so the test also shows that it does not serve as
    // a source here.
    b.txChannel[1].dacRate = DacRate_1;
    EXPECT_EQ(designer.SsiClocks_Validate(b, kClock, kVco), -1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  error("FilterDesigner", 540, "SSI clock cannot be generated for the requested Tx2 interface rate.")});
}

// Rx2 and Tx1 both break the integer ratio rule, yet only Tx1 is reported: the first pair is
// checked before the second, and the first error ends the check.
TEST_F(SsiClocks, ChecksEnabledChannelsInPairOrder) {
    Helx7100Blueprint b;
    b.rxChannel[0].ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(99);  // disabled: never read
    configure(b.rxChannel[1], {0, 4, 0, 0, 3000000, 2000000});
    configure(b.txChannel[0], {0, 4, 0, 0, 3000000, 2000000});
    EXPECT_EQ(designer.SsiClocks_Validate(b, kClock, kVco), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error(
                              "FilterDesigner", 590,
                              "SSI interface rate and sampling rate specified for Tx1 must have an integer ratio.")});
}

// Broken rules return -1 with a message, but a format code the blueprint does not know leaves the
// validator as an exception.
TEST_F(SsiClocks, AnUnknownDataFormatThrows) {
    Helx7100Blueprint b;
    // 7 is one above the highest format in the tables; -1 further down tries the other side of the
    // range.
    configure(b.txChannel[1], {0, 7, 0, 0, 1000000, 1000000});
    EXPECT_EQ(TestSupport::errorText([&] { designer.SsiClocks_Validate(b, kClock, kVco); }),
              "In src/velmora/Blueprint on line 191: Unrecognized SSI data format.");
    b.txChannel[1].ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(-1);
    EXPECT_EQ(TestSupport::errorText([&] { designer.SsiClocks_Validate(b, kClock, kVco); }),
              "In src/velmora/Blueprint on line 191: Unrecognized SSI data format.");
}

}  // namespace
}  // namespace datapath_test
