/*
 * Runs complete designs, from requested rates to the stage tables in the caller's blueprint. A
 * design describes the channels, has the library compute tables, corrects them, checks that they
 * share one system clock and that the interfaces can be served, and then writes the tables back
 * and calls the features' update hooks. A failure along the way leaves the old tables in place.
 * The Viable tests cover isViable(), a trial that stops before the later checks and leaves the
 * blueprint unchanged.
 */
#include "DesignFixture.h"

#include "Requests.h"

#include <tuple>

namespace datapath_test {
namespace {

using Design = DesignTest;

/// Rx1/Tx1 (and Rx2/Tx2 when `pairs` is 2) at one rate.
Helx7100Blueprint pairs(uint32_t rate, uint32_t bandwidth, int count = 1) {
    Helx7100Blueprint b;
    for (int n = 0; n < count; ++n) requestPair(b, n, rate, bandwidth);
    return b;
}

void usePreprocessor(TxChannelBlueprint& tx, int interpolation) {
    // The interpolation counts only with the custom filter type. The cast allows factors the chip
    // does not offer, such as 33.
    tx.channelFilterType = ChannelFilterType_Custom;
    tx.channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(interpolation);
}

/// Every enabled channel's table reaches `clock` from its rate, and the design's bookkeeping is reset.
void expectDesignedAt(const Helx7100Blueprint& b, uint64_t clock) {
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        if (b.rxChannel[n].enabled) {
            EXPECT_TRUE(b.rxChannel[n].dataPath.isDesigned());
            EXPECT_EQ(clockOf(b.rxChannel[n]), clock);
            EXPECT_EQ(b.rxChannel[n].dataPath.stages[RxStage::kWidebandFilterSelect],
                      b.rxChannel[n].widebandFilterSelect);
        }
        if (b.txChannel[n].enabled) {
            EXPECT_TRUE(b.txChannel[n].dataPath.isDesigned());
            EXPECT_EQ(clockOf(b.txChannel[n]), clock);
            // The flag must be back at 0 after a design, since a table with the flag set refuses a
            // further preprocessor factor and the blueprint could not be designed again.
            EXPECT_EQ(b.txChannel[n].dataPath.preprocessorInterpolationApplied, 0);
            EXPECT_EQ(b.txChannel[n].dataPath.stages[TxStage::kWidebandFilterSelect],
                      b.txChannel[n].widebandFilterSelect);
        }
    }
}

TEST_F(Design, StandardRequestsReachOneSystemClock) {
    for (const brandel_test::StandardRequest& q : brandel_test::standardRequests()) {
        for (int count : {1, 2}) {
            SCOPED_TRACE(std::to_string(q.rate) + " Hz, " + std::to_string(q.bandwidth) + " Hz, pairs " +
                         std::to_string(count));
            Helx7100Blueprint b = pairs(q.rate, q.bandwidth, count);
            ASSERT_EQ(design(b), 0) << (messages().empty() ? "" : messages().back());
            // Rx1 supplies the reference clock. It has to lie in the allowed range, and the helper
            // below then holds every other enabled channel to exactly this value.
            const uint64_t clock = clockOf(b.rxChannel[0]);
            EXPECT_GE(clock, 160000000u);
            EXPECT_LE(clock, 200000000u);
            EXPECT_EQ(clock % 5, 0u);
            expectDesignedAt(b, clock);
            EXPECT_TRUE(b.isDesigned());
            EXPECT_TRUE(b.isViable());
        }
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Design, A144kHzPartnerOf96kHzIsCorrectedTo144kHz) {
    Helx7100Blueprint b = pairs(96000, 25000);
    request(b.rxChannel[1], 144000, 50000);
    request(b.txChannel[1], 144000, 50000);
    b.rxChannel[1].ssiInterfaceRate_Hz = 288000;
    ASSERT_EQ(design(b), 0);
    EXPECT_TRUE(designer.lowRateDesign);
    // One clock serves both rates: 96000 x 1920 = 144000 x 1280 = 184320000.
    expectDesignedAt(b, 184320000);
    EXPECT_EQ(b.rxChannel[1].samplingRate_Hz, 144000u);
    EXPECT_EQ(b.rxChannel[1].ssiInterfaceRate_Hz, 144000u);  // a default channel follows its rate
    // The 144 kHz correction gives the narrow-band chain its 144 kHz shape.
    EXPECT_EQ(b.rxChannel[1].dataPath.stages[RxStage::kScicBlock23], 10);
    EXPECT_EQ(b.rxChannel[1].dataPath.stages[RxStage::kDecimateBy2Block41], 2);
    EXPECT_EQ(b.rxChannel[1].dataPath.stages[RxStage::kDecimateBy3Block45], 1);
    // Tx1 runs at 96 kHz and keeps the factor 3 that the 144 kHz correction replaces with 1.
    EXPECT_EQ(b.txChannel[0].dataPath.stages[TxStage::kInterpolateBy3Block10], 3);
}

TEST_F(Design, LowRatesAloneAndOnEitherPair) {
    struct Case {
        uint32_t rx1, tx1, rx2, tx2;
    };
    // A 0 leaves the channel disabled. The rows put 144 kHz in the first and in the second pair,
    // with a 96 kHz partner, with an equal one and alone, because a 144 kHz channel is described
    // as 96 kHz only beside a 96 kHz partner.
    const Case cases[] = {{96000, 0, 0, 0},
                          {0, 0, 0, 144000},
                          {144000, 96000, 96000, 144000},
                          {144000, 144000, 96000, 0},
                          {96000, 96000, 96000, 96000},
                          {0, 144000, 0, 96000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rx1) + "/" + std::to_string(c.tx1) + "/" + std::to_string(c.rx2) + "/" +
                     std::to_string(c.tx2));
        Helx7100Blueprint b;
        const uint32_t rates[4] = {c.rx1, c.tx1, c.rx2, c.tx2};
        ChannelBlueprint* channels[4] = {&b.rxChannel[0], &b.txChannel[0], &b.rxChannel[1], &b.txChannel[1]};
        for (int i = 0; i < 4; ++i) {
            if (rates[i] != 0) request(*channels[i], rates[i], 25000);
        }
        ASSERT_EQ(design(b), 0) << (messages().empty() ? "" : messages().back());
        expectDesignedAt(b, 184320000);
        // Working at 96 kHz inside the design must not show in the caller's requested rates.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(channels[i]->samplingRate_Hz, rates[i]);
    }
}

TEST_F(Design, The9600kHzPairNeedsTheRelaxedDesign) {
    Helx7100Blueprint b;
    request9600Pair(b, 0);
    EXPECT_EQ(design(b), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", 326, "Unable to create profile.")});
    EXPECT_FALSE(b.rxChannel[0].dataPath.isDesigned());
    // The trial applies the pair rule as well, so without the relaxed setting the request is not
    // viable either.
    EXPECT_FALSE(b.isViable());

    b.relaxedDesignEnable = true;
    ASSERT_EQ(design(b), 0);
    expectDesignedAt(b, 153600000);
    const auto& rx = b.rxChannel[0].dataPath.stages;
    EXPECT_EQ(rx[RxStage::kHalfBand34Variant], 3);
    EXPECT_EQ(rx[RxStage::kHalfBand56Variant], 5);
    EXPECT_EQ(rx[RxStage::kWidebandFilterSelect], 1);
    // These four factors of 2 make the 16 that takes 9.6 MHz to 153.6 MHz.
    for (std::size_t i :
         {RxStage::kHalfBand34, RxStage::kHalfBand56, RxStage::kDecimateBy2Block31, RxStage::kBlock33}) {
        EXPECT_EQ(rx[i], 2);
    }
    EXPECT_TRUE(b.isViable());
}

TEST_F(Design, ADesignerForgetsTheLowRateOfAnEarlierBlueprint) {
    Helx7100Blueprint low = pairs(96000, 25000);
    ASSERT_EQ(design(low), 0);
    Helx7100Blueprint pair;
    request9600Pair(pair, 1);
    // The same designer has just handled a low rate. If its lowRateDesign flag were still set, the
    // 9600 kHz pair rules would be skipped and this refusal would not come.
    EXPECT_EQ(design(pair), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", 326, "Unable to create profile.")});
}

TEST_F(Design, DirectFmFskRunsAt1920TimesItsRate) {
    Helx7100Blueprint b = pairs(96000, 25000);
    b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    ASSERT_EQ(design(b), 0);
    EXPECT_EQ(b.txChannel[0].dataPath.stages[TxStage::kDirectFmFsk], 1);
    expectDesignedAt(b, 184320000);

    // 80 kHz gives 153.6 MHz: only the relaxed bound reaches it.
    Helx7100Blueprint slow;
    request(slow.txChannel[1], 80000, 25000);
    slow.txChannel[1].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    EXPECT_EQ(design(slow), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", 203, "Sampling rate not possible")});
    // The lower bound is passed in directly, so relaxedDesignEnable is not needed here.
    ASSERT_EQ(design(slow, 150000000), 0);
    expectDesignedAt(slow, 153600000);
}

TEST_F(Design, PreprocessorInterpolationKeepsTheSystemClock) {
    struct Case {
        uint32_t rate, bandwidth;
        int interpolation;
    };
    // Each rate has the requested factor among its stages. For example, 30.72 MHz needs 6 to reach
    // 184.32 MHz; with 2 in the preprocessor, 3 remains for the stages.
    const Case cases[] = {{30720000, 18000000, 2}, {7680000, 4500000, 3}, {1920000, 1008000, 4}, {96000, 25000, 2},
                          {96000, 25000, 3},       {144000, 25000, 2},    {48000, 12000, 2},     {24000, 12000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz by " + std::to_string(c.interpolation));
        Helx7100Blueprint b = pairs(c.rate, c.bandwidth);
        usePreprocessor(b.txChannel[0], c.interpolation);
        ASSERT_EQ(design(b), 0) << (messages().empty() ? "" : messages().back());
        EXPECT_EQ(b.txChannel[0].dataPath.stages[TxStage::kPreprocessorInterpolation], c.interpolation);
        // Rx1 has no preprocessor, so matching its clock proves that the factor was moved out of a
        // stage and not multiplied on top.
        expectDesignedAt(b, clockOf(b.rxChannel[0]));
    }
}

TEST_F(Design, APreprocessorWithoutAStageOfItsFactorIsRefused) {
    // 144 kHz has no factor 3; no stage of the chip interpolates by 33.
    struct Case {
        uint32_t rate, bandwidth;
        int interpolation;
    };
    // At 184.32 MHz the total factor for 144 kHz is 1280 = 256 x 5, which has no 3 in it. For 1.92
    // MHz it is 96 = 32 x 3, which 33 does not divide.
    for (const Case& c : {Case{144000, 25000, 3}, Case{1920000, 1008000, 33}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz by " + std::to_string(c.interpolation));
        forgetMessages();
        Helx7100Blueprint b = pairs(c.rate, c.bandwidth);
        usePreprocessor(b.txChannel[0], c.interpolation);
        EXPECT_EQ(design(b), -1);
        // The refusal is a library result, since the interpolation is part of the description
        // handed over. The message of PreprocessorInterpolation_Set is not reached.
        EXPECT_EQ(messages(), std::vector<std::string>{error(
                                  "FilterDesigner", 205, "Sampling rate not possible due to algorithm constraints")});
    }
}

// A 144 kHz transmitter beside a 96 kHz one is designed as a 96 kHz channel. With a preprocessor
// interpolation the 96 kHz placement does not survive the 144 kHz correction, and direct FM/FSK
// runs at 1920 times the requested 144 kHz, so the tables do not share a clock. The check
// refuses them instead of writing them back.
TEST_F(Design, A144kHzTransmitterBeside96kHzNeedsAPlainChain) {
    struct Case {
        int interpolation;
        bool directFm;
    };
    // Interpolation 1 in the last row means none, which leaves direct FM/FSK as the sole cause:
    // 144000 x 1920 = 276.48 MHz against 184.32 MHz for Tx1.
    for (const Case& c : {Case{2, false}, Case{3, false}, Case{1, true}}) {
        SCOPED_TRACE(std::to_string(c.interpolation) + (c.directFm ? " direct FM/FSK" : ""));
        forgetMessages();
        Helx7100Blueprint b;
        request(b.txChannel[0], 96000, 25000);
        request(b.txChannel[1], 144000, 25000);
        usePreprocessor(b.txChannel[1], c.interpolation);
        if (c.directFm) b.txChannel[1].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
        EXPECT_EQ(design(b), -1);
        EXPECT_EQ(messages(),
                  std::vector<std::string>{error("FilterDesigner", 400, "No common system clock can be found")});
        // The clocks are compared before anything is written back, so the caller's table is still
        // empty.
        EXPECT_FALSE(b.txChannel[1].dataPath.isDesigned());
        EXPECT_TRUE(b.isViable());  // the check-only design does not see it
    }
}

TEST_F(Design, AFailedDesignKeepsTheOldTables) {
    Helx7100Blueprint b = pairs(30720000, 18000000);
    b.rxChannel[0].ssiType = CVN_HELX7100_SSI_TYPE_CMOS;  // 32 bits at 30.72 MHz on one lane
    b.rxChannel[0].ssiInterfaceRate_Hz = 30720000;
    // The 9s are markers in both directions. A table written back before the interface check, even
    // just one of them, would overwrite its marker.
    b.rxChannel[0].dataPath.stages[kFirstFactorStage] = 9;
    b.txChannel[0].dataPath.stages[TxStage::kInterpolateBy2Block30] = 9;
    EXPECT_EQ(design(b), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error(
                              "FilterDesigner", 463, "CMOS SSI interface requested for Rx1 cannot exceed 80000000.")});
    EXPECT_EQ(b.rxChannel[0].dataPath.stages[kFirstFactorStage], 9);
    EXPECT_EQ(b.txChannel[0].dataPath.stages[TxStage::kInterpolateBy2Block30], 9);
    EXPECT_EQ(b.rxChannel[0].dataPath.stages[RxStage::kSincCode], 6);  // the first Refresh stays

    // A check-only design stops before the interface checks.
    forgetMessages();
    // The last argument asks for the check-only design. It returns 0 for the very request refused
    // above and still writes no tables, which is why isViable() accepts it too.
    EXPECT_EQ(designer.DataPaths_Calculate(b, profileCriteria(), true), 0);
    EXPECT_EQ(b.rxChannel[0].dataPath.stages[kFirstFactorStage], 9);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(b.isViable());
}

TEST_F(Design, TheInterfaceCheckTakesTheVcoOfThePllMode) {
    // 61.44 MHz runs at 184.32 MHz; 32-bit samples on two LVDS lanes give a 983.04 MHz interface
    // clock, which divides the VCO at 48 x S (9 times) but not at 24 x S (4.5 times).
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        forgetMessages();
        Helx7100Blueprint b;
        request(b.rxChannel[0], 61440000, 38000000);
        b.rxChannel[0].ssiType = CVN_HELX7100_SSI_TYPE_LVDS;
        b.rxChannel[0].ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(4);
        b.rxChannel[0].ssiNumLane = CVN_HELX7100_SSI_TWO_LANES;
        b.rxChannel[0].ssiDataRate = static_cast<SsiDataRate>(1);
        // Worked out in numbers, mode 0 gives a VCO of 48 x 184.32 = 8847.36 MHz, and 8847.36 /
        // 983.04 = 9. Mode 1 gives 24 x 184.32 = 4423.68 MHz, and 4423.68 / 983.04 = 4.5, which no
        // whole divider produces.
        b.clockPllMode = static_cast<ClockPllMode>(mode);
        if (mode == 0) {
            ASSERT_EQ(design(b), 0) << (messages().empty() ? "" : messages().back());
            EXPECT_EQ(clockOf(b.rxChannel[0]), 184320000u);
        } else {
            EXPECT_EQ(design(b), -1);
            EXPECT_EQ(messages(), std::vector<std::string>{
                                      error("FilterDesigner", 487,
                                            "SSI clock cannot be generated for the requested Rx1 interface rate.")});
        }
    }
}

TEST_F(Design, DisabledChannelsKeepTheirTables) {
    Helx7100Blueprint b = pairs(61440000, 38000000);
    b.rxChannel[1].dataPath.stages[kFirstFactorStage] = 9;
    b.txChannel[1].dataPath.stages[kFirstFactorStage] = 9;
    // Stands for a flag left over from an earlier design. It must not get in the way of this one,
    // and expectDesignedAt wants it at 0 in the end.
    b.txChannel[0].dataPath.preprocessorInterpolationApplied = 1;
    ASSERT_EQ(design(b), 0);
    EXPECT_EQ(b.rxChannel[1].dataPath.stages[kFirstFactorStage], 9);
    EXPECT_EQ(b.txChannel[1].dataPath.stages[kFirstFactorStage], 9);
    expectDesignedAt(b, clockOf(b.rxChannel[0]));
}

// A feature whose Blueprint_Update returns a status chosen by the test and notes whether the
// blueprint was already designed when it was called. The other hooks change nothing and return 0,
// so they cannot affect the outcome.
class UpdateProbe : public Feature {
public:
    explicit UpdateProbe(int8_t status) : status_(status) {}
    int8_t LoMapping_Modify(LoMapping&) override { return 0; }
    int8_t InitCalMask_Modify(cvn_helx7100_InitCals&) override { return 0; }
    int8_t TrackingCalMask_Modify(cvn_helx7100_TrackingCals&) override { return 0; }
    int8_t TwoStageInitCal_Modify(bool&) override { return 0; }
    int8_t Blueprint_Update(Helx7100Blueprint& b) override {
        sawDesigned = b.isDesigned();
        return status_;
    }
    int8_t Profile_Build(ProfileBuilder&) override { return 0; }
    // Starts as false, so a hook that is never called fails the test just like one called too
    // early.
    bool sawDesigned = false;

private:
    int8_t status_;
};

TEST_F(Design, EndsWithTheBlueprintUpdateHooks) {
    Helx7100Blueprint b = pairs(30720000, 18000000);
    // 7 is neither success nor the designer's own -1, so getting it back shows that the hook's
    // status is passed on as it is.
    auto probe = std::make_shared<UpdateProbe>(7);
    b.features_["probe"] = probe;
    EXPECT_EQ(design(b), 7);
    EXPECT_TRUE(probe->sawDesigned);
    // The tables were written before the hook ran and stay there, although the design returned a
    // nonzero status.
    EXPECT_TRUE(b.isDesigned());
    EXPECT_TRUE(messages().empty());
}

TEST_F(Design, NothingEnabledIsNoDesign) {
    Helx7100Blueprint b;
    // An empty request is an error and does not count as a design with nothing to do.
    EXPECT_EQ(design(b), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", 387, "No channels are enabled")});
}

using Viable = DesignTest;

TEST_F(Viable, AsksTheLibraryOnceWithItsCriteria) {
    const Helx7100Blueprint b = pairs(96000, 25000);
    ASSERT_TRUE(b.isViable());
    ASSERT_EQ(LibraryDouble::calls.size(), 1u);
    // Turns the criteria into a tuple to compare them member by member. A member added to
    // DesignCriteria has to be added here as well, or a difference in it goes unnoticed.
    auto fields = [](const DesignCriteria& c) {
        return std::make_tuple(c.designOption1, c.designOption2, c.designOption3, c.systemClockMin_Hz,
                               c.systemClockMax_Hz, c.designValue, c.designOption4, c.designOption5, c.designOption6,
                               c.designOption7, c.designOption8);
    };
    DesignCriteria expected = profileCriteria();
    expected.designOption6 = 2;  // where the profile design passes 0
    EXPECT_EQ(fields(LibraryDouble::calls[0].criteria), fields(expected));
    EXPECT_FALSE(b.rxChannel[0].dataPath.isDesigned());
}

TEST_F(Viable, RetriesFrom150MHzWhenRelaxed) {
    Helx7100Blueprint b;
    request(b.txChannel[0], 80000, 25000);
    b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    EXPECT_FALSE(b.isViable());
    // Without the relaxed setting, one failed trial settles the answer.
    EXPECT_EQ(LibraryDouble::calls.size(), 1u);

    b.relaxedDesignEnable = true;
    // Forgets the call of the first isViable(), so the count below covers the second one: a trial
    // with the normal bound, then one from 150 MHz, which 80000 x 1920 = 153.6 MHz satisfies.
    LibraryDouble::calls.clear();
    EXPECT_TRUE(b.isViable());
    ASSERT_EQ(LibraryDouble::calls.size(), 2u);
    EXPECT_EQ(LibraryDouble::calls[1].criteria.systemClockMin_Hz, 150000000u);
    EXPECT_FALSE(b.txChannel[0].dataPath.isDesigned());
    // The failed first trial's message stays.
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(Viable, LeavesTheBlueprintAsItWas) {
    Helx7100Blueprint b = pairs(96000, 25000);
    request(b.rxChannel[1], 144000, 50000);
    // A design fills an interface rate of 0 with 144000 in the blueprint it is given. Finding 0
    // afterwards shows that the trial does not pass such changes on to the caller.
    b.rxChannel[1].ssiInterfaceRate_Hz = 0;
    ASSERT_TRUE(b.isViable());
    EXPECT_EQ(b.rxChannel[1].samplingRate_Hz, 144000u);
    EXPECT_EQ(b.rxChannel[1].ssiInterfaceRate_Hz, 0u);
    // All zeros is how the receive tables start out, so any factor written back by the trial would
    // show.
    const std::array<uint8_t, RxStage::kCount> untouched{};
    for (int n = 0; n < 2; ++n) EXPECT_EQ(b.rxChannel[n].dataPath.stages, untouched);
}

}  // namespace
}  // namespace datapath_test
