// A transmit channel as the architect configures it: construction and the set operations.
#include <gtest/gtest.h>

#include <numeric>

#include "TxTestSupport.h"

namespace {

using namespace txchannel_test;

// Checks the state a transmit channel holds after construction and after each set operation,
// before any call to Initialize. The setters write into the txProfile record and into a few
// members beside it, such as iqModeBit and channelFilter, so tests often look at both. Where a
// whole record must match or stay unchanged, it is turned into a document with documentOf or
// to_json and compared at once, which also shows changes in fields the test does not name. Enum
// arguments are cast from plain integers, as here, so that unknown codes can be passed too.
cvn_helx7100_TxSignalType signalType(int code) { return static_cast<cvn_helx7100_TxSignalType>(code); }

// The 3.84 MHz rate is above the 1 MHz limit, hence the 50000 kHz corner expected in the record.
TEST(TxChannelConstruction, SetsTheDefaultsAndClearsTheRest) {
    TxChannel c(3840000, 2700000);
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.channelNumber, CVN_COMMON_CH1);
    EXPECT_EQ(c.samplingRate_Hz, 3840000u);
    EXPECT_EQ(c.iqModeBit, 1);
    EXPECT_EQ(c.preProcModeBits, 0);
    EXPECT_EQ(c.dataPath.preprocessorInterpolationApplied, 0);
    for (uint8_t stage : c.dataPath.stages) EXPECT_EQ(stage, 0);
    EXPECT_FALSE(c.dataPath.isDesigned());

    EXPECT_EQ(c.channelFilter.numCoeff, 128);
    EXPECT_EQ(c.channelFilter.symmetricSel, 0);
    EXPECT_EQ(c.channelFilter.tapsSel, 3);
    EXPECT_EQ(c.channelFilter.gainSel, 2);
    for (int32_t tap : c.channelFilter.coefficients) EXPECT_EQ(tap, 0);

    // Everything the constructor does not name is zero.
    cvn_helx7100_TxProfile expected{};
    // Starting from a zeroed record and adding only the named defaults means that a new nonzero
    // default in the constructor fails this test until it is listed here.
    expected.primarySigBandwidth_Hz = 2700000;
    expected.txBbf3dBCorner_kHz = 50000;
    expected.txBbfPower = CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT;
    expected.txDpProfile.txPreProc.txPreProcSymMapDivFactor = 1;
    expected.txDpProfile.txPreProc.txPreProcMode = CVN_HELX7100_TX_DP_PRE_PROC_MODE_IQ;
    expected.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel = CVN_HELX7100_PFIR_BANK_A;
    expected.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel = CVN_HELX7100_PFIR_BANK_B;
    expected.txDpProfile.txIntTopFreqDevMap.txRoundEn = 1;
    EXPECT_EQ(documentOf(c.txProfile), documentOf(expected));
}

TEST(TxChannelConstruction, BasebandCornerFollowsTheOneMegahertzRate) {
    // 999999 and 1000000 sit on either side of the limit, which itself belongs to the wide corner.
    // A rate of 0 is accepted and takes the narrow one.
    const struct {
        uint32_t rate, corner;
    } cases[] = {{0, 33000}, {999999, 33000}, {1000000, 50000}, {61440000, 50000}};
    for (const auto& c : cases) EXPECT_EQ(TxChannel(c.rate, 0).txProfile.txBbf3dBCorner_kHz, c.corner) << c.rate;
}

TEST(TxChannelConstruction, CopiesTakeEveryMember) {
    TxChannel a(48000, 12000);
    // Direct FM/FSK turns iqModeBit to 0, while a new channel has 1, so the last check can tell a
    // copied member from a default.
    a.SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK, 12500);
    a.channelNumber = CVN_COMMON_CH2;
    a.dataPath.stages[TxStage::kInterpolateBy3Block40] = 3;
    // Built with other values, so the assignment has to replace existing state and not just fill
    // an empty object.
    TxChannel b(1, 1);
    b = a;
    EXPECT_EQ(documentOf(b.txProfile), documentOf(a.txProfile));
    EXPECT_EQ(b.channelNumber, CVN_COMMON_CH2);
    EXPECT_EQ(b.dataPath.stages, a.dataPath.stages);
    EXPECT_EQ(b.samplingRate_Hz, 48000u);
    EXPECT_EQ(b.iqModeBit, 0);
}

// Fields that one signal type sets, with the pre-processor mode for mode bits 0 and 4.
struct SignalTypeCase {
    int type;
    uint8_t iqModeBit;
    uint32_t mpll;
    uint8_t freqDevMapEn, txRoundEn;
    int mode0, mode4;
};

// The pre-processor mode is iqModeBit combined with the mode bits: type 0 gives 1 and, with bits
// 4, 1 + 4 = 5, while types 1 and 2 give 0 and 4. Only type 2 enables the frequency deviation
// mapper, and it is also the only one that turns rounding off.
const SignalTypeCase kSignalTypeCases[] = {
    {0, 1, 0, 0, 1, 1, 5},
    {1, 0, 0, 0, 1, 0, 4},
    {2, 0, 8388593, 1, 0, 0, 4},
};

// Call this with mode bits 0 or 4 only, because any other value would be compared with the column
// for 0.
void expectSignalType(const TxChannel& c, const SignalTypeCase& s, uint8_t modeBits) {
    const auto& map = c.txProfile.txDpProfile.txIntTopFreqDevMap;
    EXPECT_EQ(c.txProfile.outputSignaling, s.type);
    EXPECT_EQ(c.iqModeBit, s.iqModeBit);
    EXPECT_EQ(map.mpll, s.mpll);
    EXPECT_EQ(map.freqDevMapEn, s.freqDevMapEn);
    EXPECT_EQ(map.txRoundEn, s.txRoundEn);
    EXPECT_EQ(c.txProfile.txDpProfile.txPreProc.txPreProcMode, modeBits == 4 ? s.mode4 : s.mode0);
}

TEST(TxChannelSignalType, EachTypeSetsItsFieldsOverTheFilterBits) {
    for (uint8_t modeBits : {0, 4}) {
        for (const SignalTypeCase& s : kSignalTypeCases) {
            SCOPED_TRACE("type " + std::to_string(s.type) + ", mode bits " + std::to_string(modeBits));
            TxChannel c(48000, 12000);
            // Set before SignalType_Set, which merges these bits into the mode it writes. Setting
            // them afterwards would leave the mode without them.
            c.preProcModeBits = modeBits;
            EXPECT_EQ(c.SignalType_Set(signalType(s.type), 12500), 0);
            expectSignalType(c, s, modeBits);
            // Type 0 ignores the deviation argument, so the field keeps the 0 from construction.
            EXPECT_EQ(c.txProfile.frequencyDeviation_Hz, s.type == 0 ? 0u : 12500u);
        }
    }
}

TEST(TxChannelSignalType, NamedSettersMatchTheCodes) {
    // One channel serves the whole sequence, so each setter has to overwrite what the one before
    // it left. The step from direct to IQ FM/FSK, for example, must clear the mapper enable and
    // its mpll value.
    TxChannel c(48000, 12000);
    EXPECT_EQ(c.SignalTypeDirectFmFsk_Set(12500), 0);
    expectSignalType(c, kSignalTypeCases[2], 0);
    EXPECT_EQ(c.SignalTypeIqFmFsk_Set(2500), 0);
    expectSignalType(c, kSignalTypeCases[1], 0);
    EXPECT_EQ(c.txProfile.frequencyDeviation_Hz, 2500u);
    // IQ undoes the direct FM/FSK mapper and keeps the deviation.
    EXPECT_EQ(c.SignalTypeDirectFmFsk_Set(12500), 0);
    EXPECT_EQ(c.SignalTypeIq_Set(), 0);
    expectSignalType(c, kSignalTypeCases[0], 0);
    EXPECT_EQ(c.txProfile.frequencyDeviation_Hz, 12500u);
}

TEST(TxChannelSignalType, UnknownTypesAreRefusedWithNoChange) {
    // Covers the code just past the last known one, a negative code and a large one.
    for (int code : {3, -1, 255}) {
        TxChannel c(48000, 12000);
        // Puts the channel in a state other than the default, so a refused call that reset it
        // would be noticed as well.
        c.SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, 4000);
        const std::string before = documentOf(c.txProfile);
        MessageWatch watch;
        EXPECT_EQ(c.SignalType_Set(signalType(code), 9999), -1);
        EXPECT_EQ(watch.lines(),
                  std::vector<std::string>{
                      "ERROR: In src/velmora/TxChannel on line 120: Unrecognized Tx channel signal type"});
        EXPECT_EQ(documentOf(c.txProfile), before);
        // iqModeBit lies outside the txProfile record, so the document comparison does not cover
        // it.
        EXPECT_EQ(c.iqModeBit, 0);
    }
}

TEST(TxChannelLoopback, StoresTenthsOfADecibelOnlyWithALoopBack) {
    // The power is stored times ten, so -15 dBm becomes -150, but with type 0 the stored value is
    // 0 whatever power is passed. The last case is the lowest whole dBm that fits: -3276 gives
    // -32760, whereas -3277 would give -32770, below the int16_t minimum of -32768.
    const struct {
        int type;
        int16_t power_dBm, stored;
    } cases[] = {
        {1, -15, -150}, {2, 3, 30}, {0, -15, 0}, {1, 0, 0}, {2, -3276, -32760},
    };
    for (const auto& c : cases) {
        TxChannel channel(48000, 12000);
        EXPECT_EQ(channel.Loopback_Set(static_cast<ElbType>(c.type), c.power_dBm), 0);
        EXPECT_EQ(channel.txProfile.txExtLoopBackType, c.type);
        EXPECT_EQ(channel.txProfile.txPeakLoopBackPower, c.stored) << c.type << " " << c.power_dBm;
    }
}

TEST(TxChannelSetters, FrequencyOffsetCorrectionIsStored) {
    TxChannel c(48000, 12000);
    EXPECT_EQ(c.FrequencyOffsetCorrectionEnable_Set(true), 0);
    EXPECT_TRUE(c.frequencyOffsetCorrectionEnable);
    // Switching off again shows that the setter stores its argument and does not merely turn the
    // correction on.
    EXPECT_EQ(c.FrequencyOffsetCorrectionEnable_Set(false), 0);
    EXPECT_FALSE(c.frequencyOffsetCorrectionEnable);
}

TEST(TxChannelSetters, ChannelFilterTakesTheCoefficientsAndTheInterpolation) {
    int32_t taps[128];
    // Fills the taps with -64 to 63. As every value differs and some are negative, a shifted,
    // reversed or sign-damaged copy would not compare equal.
    std::iota(std::begin(taps), std::end(taps), -64);
    const struct {
        int interpolation;
        uint8_t divFactor;
    } cases[] = {{1, 1}, {3, 3}, {258, 2}};
    // The factor is kept in one byte, so 258 is stored as 258 - 256 = 2.
    for (const auto& k : cases) {
        TxChannel c(48000, 12000);
        EXPECT_EQ(c.ChannelFilter_Set(taps, static_cast<ChannelFilterInterpolation>(k.interpolation)), 0);
        EXPECT_TRUE(std::equal(std::begin(taps), std::end(taps), c.channelFilter.coefficients));
        // The setter replaces the taps but leaves the size and gain selections from construction
        // as they were.
        EXPECT_EQ(c.channelFilter.numCoeff, 128);
        EXPECT_EQ(c.channelFilter.tapsSel, 3);
        EXPECT_EQ(c.channelFilter.gainSel, 2);
        EXPECT_EQ(c.txProfile.txDpProfile.txPreProc.txPreProcSymMapDivFactor, k.divFactor);
    }
}

class TxChannelSsi : public testing::Test {
protected:
    // Fixes the reference clock pin at 1 and the strobe type at 2. Both are nonzero, so a setting
    // that was not stored differs from a cleared record.
    int8_t configure(int type, int format, int lanes, int dataRate, uint32_t rate = 9600000) {
        return channel.Ssi_Configure(
            static_cast<cvn_helx7100_SsiType>(type), static_cast<cvn_helx7100_SsiDataFormat>(format), rate,
            static_cast<cvn_helx7100_SsiNumLane>(lanes), static_cast<SsiDataRate>(dataRate),
            static_cast<cvn_helx7100_SsiTxRefClockPin>(1), static_cast<cvn_helx7100_SsiStrobeType>(2));
    }

    TxChannel channel{9600000, 5000000};
};

TEST_F(TxChannelSsi, StoresTheSettingsAndClearsTheBitOptions) {
    // A reference into the channel, so it shows the result of each later configure call without
    // being fetched again.
    cvn_helx7100_SsiConfig& ssi = channel.txProfile.txSsiConfig;
    // These options are switched on beforehand because Ssi_Configure is expected to clear them,
    // which a freshly built record could not show.
    ssi.lsbFirst = ssi.qFirst = 1;
    ssi.lvdsIBitInversion = ssi.lvdsQBitInversion = ssi.lvdsStrobeBitInversion = true;
    ssi.lvdsUseLsbIn12bitMode = 1;
    ssi.lvdsRxClkInversionEn = ssi.cmosDdrPosClkEn = ssi.rxMaskStrobeEn = true;
    ssi.cmosClkInversionEn = true;

    // Type 2 is LVDS and lane code 1 means two lanes, the only lane setting LVDS accepts. The 19.2
    // MHz rate differs from the helper's default, so the stored interface rate must come from the
    // argument.
    ASSERT_EQ(configure(2, 4, 1, 1, 19200000), 0);
    cvn_helx7100_SsiConfig expected{};
    expected.ssiType = CVN_HELX7100_SSI_TYPE_LVDS;
    expected.ssiDataFormatSel = static_cast<cvn_helx7100_SsiDataFormat>(4);
    expected.numLaneSel = CVN_HELX7100_SSI_TWO_LANES;
    expected.strobeType = static_cast<cvn_helx7100_SsiStrobeType>(2);
    expected.txRefClockPin = static_cast<cvn_helx7100_SsiTxRefClockPin>(1);
    expected.ddrEn = true;
    expected.cmosClkInversionEn = true;  // the one option the configuration leaves alone
    // Comparing as JSON covers the whole SSI record, and a failure prints both versions field by
    // field.
    nlohmann::ordered_json got, want;
    to_json(got, ssi);
    to_json(want, expected);
    EXPECT_EQ(got, want);
    EXPECT_EQ(channel.txProfile.txInterfaceSampleRate_Hz, 19200000u);

    // Only data rate 1 is double data rate.
    for (int rate : {0, 2}) {
        ASSERT_EQ(configure(2, 4, 1, rate), 0);
        EXPECT_FALSE(ssi.ddrEn) << rate;
    }
}

TEST_F(TxChannelSsi, RefusedCombinationsChangeNothing) {
    // LVDS is refused with lane code 0, and CMOS is refused with data format 3.
    const struct {
        int type, format, lanes;
        const char* message;
    } cases[] = {
        {2, 4, 0, "ERROR: In src/velmora/Utilities on line 176: LVDS must have number of lanes set to 2."},
        {1, 3, 0, "ERROR: In src/velmora/Utilities on line 184: CMOS cannot have a data format of 12-bit I/Q data."},
    };
    // An accepted CMOS setup gives the record known contents to compare with. The refused calls
    // pass data rate 1 and sample rate 1, both different from this setup, so even a partial write
    // would change the document.
    ASSERT_EQ(configure(1, 2, 0, 0, 4800000), 0);
    const std::string before = documentOf(channel.txProfile);
    // The cases can share one channel because a refused call must leave it as it was.
    for (const auto& c : cases) {
        MessageWatch watch;
        EXPECT_EQ(configure(c.type, c.format, c.lanes, 1, 1), -1);
        EXPECT_EQ(watch.lines(), std::vector<std::string>{c.message});
        EXPECT_EQ(documentOf(channel.txProfile), before);
    }
}

}  // namespace
