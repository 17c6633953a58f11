/*
 * Tests how a blueprint assigns its receive and transmit channels to two LOs, and which
 * calibrations follow from that. LoMapping_Get picks an assignment from the duplex rules, checks
 * that channels sharing an LO agree on its source, and lets features change the result; a pinned
 * override bypasses all of this. The init calibration mask and the two-stage decision start from
 * that mapping and fail with its status, while the tracking mask does not call its hooks. Tests
 * set fields on the fixture's blueprint, and loops assign a fresh one so that no case inherits
 * another's settings.
 */
#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane::Helx7100::Native;

namespace {

constexpr cvn_helx7100_LoSel L1 = static_cast<cvn_helx7100_LoSel>(1);
constexpr cvn_helx7100_LoSel L2 = static_cast<cvn_helx7100_LoSel>(2);

struct Expected {
    cvn_helx7100_LoSel rx1, rx2, tx1, tx2;
};

void expectMapping(const LoMapping& m, Expected e) {
    EXPECT_EQ(m.rxLo[0], e.rx1);
    EXPECT_EQ(m.rxLo[1], e.rx2);
    EXPECT_EQ(m.txLo[0], e.tx1);
    EXPECT_EQ(m.txLo[1], e.tx2);
}

// Writes "<name>:<hook>" into a shared log and answers with its status; the
// mapping hook also leaves a mark in the mapping.
class RecordingFeature : public Feature {
public:
    // The log is held by reference, so the vector must outlive every feature that writes to it.
    // Sharing one log is what makes the order between features visible.
    RecordingFeature(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    int8_t LoMapping_Modify(LoMapping& m) override {
        // 3 is neither LO1 nor LO2, so finding it in the result proves that the hook ran after the
        // assignment was written.
        m.txLo[1] = static_cast<cvn_helx7100_LoSel>(3);
        return record("lo");
    }
    int8_t InitCalMask_Modify(cvn_helx7100_InitCals&) override { return record("init"); }
    int8_t TrackingCalMask_Modify(cvn_helx7100_TrackingCals&) override { return record("tracking"); }
    int8_t TwoStageInitCal_Modify(bool&) override { return record("twostage"); }
    int8_t Blueprint_Update(Helx7100Blueprint&) override { return record("update"); }
    int8_t Profile_Build(ProfileBuilder&) override { return record("build"); }

    // Returned by every hook. A nonzero value is how a feature ends the loop over the features.
    int8_t status = 0;

private:
    int8_t record(const char* hook) {
        log_.push_back(name_ + ":" + hook);
        return status;
    }
    std::string name_;
    std::vector<std::string>& log_;
};

class LoMappingTest : public testing::Test {
protected:
    // Starts from a new LoMapping each time. A status mismatch is only noted, so the mapping is
    // returned to the caller even then.
    LoMapping get(int8_t expectedStatus = 0) {
        LoMapping m;
        EXPECT_EQ(bp.LoMapping_Get(m), expectedStatus);
        return m;
    }
    // Writes all four flags, so a channel left on by an earlier call in the same test is switched
    // off.
    void enable(bool r1, bool r2, bool t1, bool t2) {
        bp.rxChannel[0].enabled = r1;
        bp.rxChannel[1].enabled = r2;
        bp.txChannel[0].enabled = t1;
        bp.txChannel[1].enabled = t2;
    }
    Helx7100Blueprint bp;
};

}  // namespace

TEST_F(LoMappingTest, DuplexRulesChooseTheAssignment) {
    struct Case {
        int duplex;
        bool r1, r2, t1, t2, nco, diversity, retune;
        Expected want;
    };
    // A puts the receivers on LO2 and the transmitters on LO1, and B is the reverse. C splits by
    // channel number, with channel 1 on LO1 and channel 2 on LO2, and D puts everything on LO1.
    const Expected A{L2, L2, L1, L1}, B{L1, L1, L2, L2}, C{L1, L2, L1, L2}, D{L1, L1, L1, L1};
    // In duplex 1, Rx1 alone gives C, but adding Tx1 or Rx2 gives A, and the pair Rx2 and Tx2
    // gives B. In duplex 0, two receivers share LO1 only with diversity. The last row shows that
    // diversity needs both receivers: with Rx1 alone the result is C rather than D.
    const Case cases[] = {
        {1, true, false, true, false, false, false, false, A},  {1, false, true, false, true, false, false, false, B},
        {1, true, false, false, false, false, false, false, C}, {1, true, true, false, false, false, false, false, A},
        {0, true, true, false, false, false, true, false, D},   {0, true, true, false, false, false, false, false, C},
        {0, true, false, false, false, true, false, false, B},  // NCO follows the TDM_FDD rules
        {2, false, false, true, false, false, false, false, A}, {2, true, true, false, false, false, true, true, D},
        {2, true, false, false, false, false, true, true, C},
    };
    for (const Case& c : cases) {
        bp = Helx7100Blueprint();
        bp.duplex = static_cast<Duplex>(c.duplex);
        enable(c.r1, c.r2, c.t1, c.t2);
        bp.rxChannel[0].ncoEnable = c.nco;
        bp.diversity = c.diversity;
        bp.allowPllRetuning = c.retune;
        SCOPED_TRACE(testing::Message() << "duplex " << c.duplex << " r1 " << c.r1 << " r2 " << c.r2);
        expectMapping(get(), c.want);
    }
}

TEST_F(LoMappingTest, RetuningNeedsEqualIntermediateFrequenciesForOneLo) {
    bp.duplex = static_cast<Duplex>(2);
    bp.allowPllRetuning = true;
    bp.diversity = true;
    enable(true, true, false, false);
    // Rx1 keeps its default, so the two now differ. With equal frequencies the same settings give
    // D, as the rules test shows; here the receivers are split over both LOs, which is C.
    bp.rxChannel[1].intermediateFrequency_Hz = 1000;
    expectMapping(get(), {L1, L2, L1, L2});
}

TEST_F(LoMappingTest, InvalidDuplexRecordsAndLeavesTheMappingAsPassed) {
    bp.duplex = static_cast<Duplex>(3);
    const size_t before = ErrorHandler::messages_.size();
    LoMapping m;
    // A value that differs from the LO1 a valid TDD mapping would give Rx1, so a write before the
    // duplex check would be noticed.
    m.rxLo[0] = L2;
    EXPECT_EQ(bp.LoMapping_Get(m), -1);
    EXPECT_EQ(m.rxLo[0], L2);
    ASSERT_EQ(ErrorHandler::messages_.size(), before + 1);
    EXPECT_EQ(ErrorHandler::messages_.back(),
              "ERROR: In src/velmora/Blueprint on line 135: Invalid System Duplex.  Must be TDD, FDD or TDM_FDD.");
}

TEST_F(LoMappingTest, ConflictingExternalSourcesNameTheDisagreeingChannel) {
    struct Case {
        int duplex;
        bool r1, r2, t1, t2, diversity;
        int external;  // the one channel (0..3 = Rx1, Rx2, Tx1, Tx2) fed from outside
        const char* text;
    };
    // Each text names the LO assignment in force, so it also tells which rule set was applied. In
    // the first row Rx1 is external and Tx1 internal on the same LO1; Rx2 and Tx2 are off and play
    // no part.
    const Case cases[] = {
        // TDD, C: Rx1 and Tx1 share LO1.
        {0, true, false, true, false, false, 0,
         "ERROR: In src/velmora/Blueprint on line 238: External LO Sources are conflicting.  "
         "RX1 = 1, RX2 = 2, TX1 = 1, TX2 = 2"},
        // TDD with diversity, D: Rx2 disagrees with Rx1 on LO1.
        {0, true, true, false, false, true, 1,
         "ERROR: In src/velmora/Blueprint on line 216: External LO Sources are conflicting.  "
         "RX1 = 1, RX2 = 1, TX1 = 1, TX2 = 1"},
        // FDD with both transmitters, A: Tx2 disagrees with Tx1 on LO1.
        {1, false, false, true, true, false, 3,
         "ERROR: In src/velmora/Blueprint on line 260: External LO Sources are conflicting.  "
         "RX1 = 2, RX2 = 2, TX1 = 1, TX2 = 1"},
    };
    for (const Case& c : cases) {
        bp = Helx7100Blueprint();
        bp.duplex = static_cast<Duplex>(c.duplex);
        bp.diversity = c.diversity;
        enable(c.r1, c.r2, c.t1, c.t2);
        // Order must match the 0..3 numbering of Case::external.
        ChannelBlueprint* channels[] = {&bp.rxChannel[0], &bp.rxChannel[1], &bp.txChannel[0], &bp.txChannel[1]};
        channels[c.external]->loSource = static_cast<LoSource>(1);
        const size_t before = ErrorHandler::messages_.size();
        get(-1);
        ASSERT_EQ(ErrorHandler::messages_.size(), before + 1);
        EXPECT_EQ(ErrorHandler::messages_.back(), c.text);
    }
}

TEST_F(LoMappingTest, ExternalFlagsAndSwap) {
    // FDD with Rx1 and Tx1: assignment A, Rx1 external on LO2.
    bp.duplex = static_cast<Duplex>(1);
    enable(true, false, true, false);
    bp.rxChannel[0].loSource = static_cast<LoSource>(1);
    LoMapping m = get();
    expectMapping(m, {L2, L2, L1, L1});
    EXPECT_FALSE(m.externalLo[0]);
    EXPECT_TRUE(m.externalLo[1]);

    // The swap exchanges the LOs of all four channels together with the external flags: A becomes
    // B, and the flag moves from LO2 to LO1.
    bp.swapExternalLoMapping = true;
    m = get();
    expectMapping(m, {L1, L1, L2, L2});
    EXPECT_TRUE(m.externalLo[0]);
    EXPECT_FALSE(m.externalLo[1]);

    // No external LO in use: no swap.
    bp.rxChannel[0].loSource = static_cast<LoSource>(0);
    expectMapping(get(), {L2, L2, L1, L1});
}

TEST_F(LoMappingTest, AnLoNoChannelUsesKeepsTheCallersFlag) {
    enable(true, false, false, false);  // TDD, C: only LO1 used
    // Only flags of LOs that an enabled channel uses are written, so a caller that reuses a
    // mapping must reset the other flag itself.
    LoMapping m;
    m.externalLo[1] = true;
    ASSERT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_TRUE(m.externalLo[1]);
    EXPECT_FALSE(m.externalLo[0]);
}

TEST_F(LoMappingTest, OverrideWinsSharedByCopiesWithOwnFlag) {
    LoMapping pinned;
    pinned.rxLo[0] = L2;
    pinned.externalLo[1] = true;
    EXPECT_EQ(bp.LoMapping_Overwrite(pinned), 0);
    bp.duplex = static_cast<Duplex>(9);  // invalid, but the override needs no check
    std::vector<std::string> log;
    // Would log its LO hook if it were asked. The log staying empty shows that an override skips
    // the features as well as the duplex rules.
    bp.features_["f"] = std::make_shared<RecordingFeature>("f", log);
    LoMapping m = get();
    EXPECT_EQ(m.rxLo[0], L2);
    EXPECT_TRUE(m.externalLo[1]);
    EXPECT_TRUE(log.empty());

    // The copy also takes over the invalid duplex 9, so its own LoMapping_Get can succeed only
    // while its override is active.
    Helx7100Blueprint copy(bp);
    EXPECT_EQ(copy.LoMapping_Clear(), 0);
    EXPECT_EQ(get().rxLo[0], L2);  // the original's flag stays set
    // Sets the copy's flag again, so that Initialize has an override to drop.
    copy.LoMapping_Overwrite(pinned);
    copy.Initialize();
    EXPECT_EQ(get().rxLo[0], L2);  // the original's pointer stays intact
    LoMapping fromCopy;
    EXPECT_EQ(copy.LoMapping_Get(fromCopy), -1);  // back to the invalid duplex
}

TEST_F(LoMappingTest, HookLoopRunsInMapOrderAndStopsAtTheFirstNonzeroStatus) {
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c"}) bp.features_[name] = std::make_shared<RecordingFeature>(name, log);
    // The order is read from features() itself rather than assumed to be a, b, c. Each returned
    // pointer is looked up in features_ to recover its name, and the checks below use these names.
    std::vector<std::string> order;
    for (const std::shared_ptr<Feature>& f : bp.features()) {
        for (const auto& [name, held] : bp.features_) {
            if (held == f) order.push_back(name);
        }
    }
    ASSERT_EQ(order.size(), 3u);

    // Every hook runs over all features while they answer 0.
    LoMapping m;
    cvn_helx7100_InitCals init{};
    cvn_helx7100_TrackingCals tracking{};
    bool twoStage = false;
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_EQ(m.txLo[1], static_cast<cvn_helx7100_LoSel>(3));
    EXPECT_EQ(bp.Update(), 0);
    EXPECT_EQ(bp.SupportedTrackingCalMask_Get(tracking), 0);
    const std::vector<std::string> allLo = {order[0] + ":lo", order[1] + ":lo", order[2] + ":lo"};
    // Three calls times three features: entries 0 to 2 are the LO hooks, 3 to 5 the updates and 6
    // to 8 the tracking hooks. Any LO hook run by Update or by the tracking mask would push the
    // count above 9.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), allLo);
    EXPECT_EQ(log[3], order[0] + ":update");
    EXPECT_EQ(log[8], order[2] + ":tracking");

    // The second feature's status ends the loop unchanged; the third is not asked.
    static_cast<RecordingFeature&>(*bp.features_[order[1]]).status = 42;
    log.clear();
    EXPECT_EQ(bp.RequiresTwoStageInitCal_Get(twoStage), 42);  // its LO mapping already stops at 42
    EXPECT_EQ(log, (std::vector<std::string>{order[0] + ":lo", order[1] + ":lo"}));
    log.clear();
    EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 42);
    // Again the two entries come from the LO mapping, which fails before any init hook is reached.
    EXPECT_EQ(log.size(), 2u);
    log.clear();
    EXPECT_EQ(bp.Update(), 42);
    EXPECT_EQ(log, (std::vector<std::string>{order[0] + ":update", order[1] + ":update"}));
}

TEST_F(LoMappingTest, TwoStageInitCalNeedsSharedExternalLo) {
    struct Case {
        int duplex;
        bool nco;
        bool want;
    };
    // Rx1 and Tx1 are both external in each case. Duplex 0 without the NCO also puts them on the
    // same LO1, yet wants false, so sharing alone is not enough. Duplex 1 keeps them on separate
    // LOs, LO2 and LO1.
    const Case cases[] = {{2, false, true}, {0, true, true}, {0, false, false}, {1, false, false}};
    for (const Case& c : cases) {
        bp = Helx7100Blueprint();
        bp.duplex = static_cast<Duplex>(c.duplex);
        enable(true, false, true, false);
        bp.rxChannel[0].ncoEnable = c.nco;
        bp.rxChannel[0].loSource = static_cast<LoSource>(1);
        bp.txChannel[0].loSource = static_cast<LoSource>(1);
        bp.allowPllRetuning = true;  // C: Rx1 and Tx1 on LO1 under the TDM_FDD rules
        // Starts as the opposite of the expected answer, so a call that forgot to write it would
        // fail.
        bool required = !c.want;
        SCOPED_TRACE(c.duplex);
        ASSERT_EQ(bp.RequiresTwoStageInitCal_Get(required), 0);
        EXPECT_EQ(required, c.want);
    }
}

TEST_F(LoMappingTest, InitCalMasks) {
    enable(true, false, true, false);
    bp.txChannel[0].loSource = static_cast<LoSource>(1);
    bp.rxChannel[0].loSource = static_cast<LoSource>(1);
    cvn_helx7100_InitCals cals{};
    ASSERT_EQ(bp.SupportedInitCalMask_Get(cals), 0);
    EXPECT_EQ(cals.systemMask, 0u);
    // The parts overlap, for example 0x2000 lies in both 0x1AE400 and 0x21F7, so they must be ORed
    // and not added. Together they make 0x1BF5FF.
    EXPECT_EQ(cals.channelMask[0], 0x10000u | 0x1AE400u | 0x1000u | 0x21F7u | 0x8u);
    EXPECT_EQ(cals.channelMask[1], 0u);
    EXPECT_EQ(cals.twoStageMode, 0);

    // A direct FM/FSK transmitter alone needs nothing.
    bp = Helx7100Blueprint();
    bp.txChannel[0].enabled = true;
    bp.txChannel[0].channelSignalType = static_cast<cvn_helx7100_TxSignalType>(2);
    // The same record is passed again, so the mask left over from the first call must be cleared,
    // not added to.
    ASSERT_EQ(bp.SupportedInitCalMask_Get(cals), 0);
    EXPECT_EQ(cals.channelMask[0], 0u);

    // A failing LO mapping leaves the record untouched.
    bp.duplex = static_cast<Duplex>(4);
    // A successful call sets systemMask to 0, so 99 surviving shows that nothing was written.
    cals.systemMask = 99;
    EXPECT_EQ(bp.SupportedInitCalMask_Get(cals), -1);
    EXPECT_EQ(cals.systemMask, 99u);
}

TEST_F(LoMappingTest, TrackingCalMasks) {
    struct Case {
        int duplex, txSignal, elb;
        uint32_t txBw, rxBw;
        bool rx, tx;
        uint32_t want;
    };
    // An enabled transmitter gives 0x380000, plus 0x3 from 1 MHz up unless its signal type is 2,
    // plus 0x10 for loop-back type 2. A receiver gives 0xF80000, plus 0x1200 when wide or 0x100
    // when narrow. In the FDD row only the absent 0x3 tells that the Tx part was dropped, since
    // the bits of 0x380000 are all contained in 0xF80000.
    const Case cases[] = {
        {0, 0, 0, 5000000, 0, false, true, 0x380003},      {0, 0, 2, 500000, 0, false, true, 0x380010},
        {0, 2, 0, 5000000, 0, false, true, 0x380000},      {0, 1, 0, 1000000, 0, false, true, 0x380003},
        {1, 0, 0, 5000000, 5000000, true, true, 0xF81200},  // FDD with the receiver: no Tx part
        {0, 0, 0, 0, 999999, true, false, 0xF80100},
    };
    for (const Case& c : cases) {
        bp = Helx7100Blueprint();
        bp.duplex = static_cast<Duplex>(c.duplex);
        enable(c.rx, false, c.tx, false);
        bp.txChannel[0].channelSignalType = static_cast<cvn_helx7100_TxSignalType>(c.txSignal);
        bp.txChannel[0].elbType = static_cast<ElbType>(c.elb);
        bp.txChannel[0].rfChannelBandwidth_Hz = c.txBw;
        bp.rxChannel[0].rfChannelBandwidth_Hz = c.rxBw;
        cvn_helx7100_TrackingCals cals{};
        ASSERT_EQ(bp.SupportedTrackingCalMask_Get(cals), 0);
        EXPECT_EQ(cals.channelMask[0], c.want) << std::hex << c.want;
        EXPECT_EQ(cals.channelMask[1], 0u);
    }

    bp = Helx7100Blueprint();
    // Rx2 keeps its default bandwidth and counts as narrow, which gives 0xF80100. Because Rx1 is
    // wide, Rx2 also gets 0x1200, so its mask is 0xF81300.
    enable(true, true, false, false);
    bp.rxChannel[0].rfChannelBandwidth_Hz = 5000000;
    cvn_helx7100_TrackingCals cals{};
    ASSERT_EQ(bp.SupportedTrackingCalMask_Get(cals), 0);
    EXPECT_EQ(cals.channelMask[0], 0xF81200u);
    EXPECT_EQ(cals.channelMask[1], 0xF80100u | 0x1200u);

    bp = Helx7100Blueprint();
    bp.processorClockDivisor = static_cast<ProcessorClockDivisor>(2);
    enable(true, false, false, false);
    bp.rxChannel[0].rfChannelBandwidth_Hz = 5000000;
    ASSERT_EQ(bp.SupportedTrackingCalMask_Get(cals), 0);
    // With the clock undivided this receiver gives 0xF81200; the divisor of 2 removes the 0x1200.
    EXPECT_EQ(cals.channelMask[0], 0xF80000u);
}

TEST_F(LoMappingTest, TrackingCalMasksAtTheWideBandThreshold) {
    // Each 1 MHz rule counts the threshold itself as wide.
    struct Case {
        const char* what;
        uint32_t rx1Bw, rx2Bw, tx2Bw;
        bool rx1, rx2, tx2;
        uint32_t want1, want2;
    };
    // The last two rows show that the sharing runs one way: a wide Rx1 adds 0x1200 to a narrow
    // Rx2, but a wide Rx2 leaves a narrow Rx1 at 0xF80100.
    const Case cases[] = {
        {"Rx2 at 1 MHz", 0, 1000000, 0, false, true, false, 0, 0xF81200},
        {"Rx2 just below", 0, 999999, 0, false, true, false, 0, 0xF80100},
        {"Tx2 just below", 0, 0, 999999, false, false, true, 0, 0x380000},
        {"Tx2 at 1 MHz", 0, 0, 1000000, false, false, true, 0, 0x380003},
        {"Rx1 at 1 MHz adds the shared bits", 1000000, 500000, 0, true, true, false, 0xF81200, 0xF81300},
        {"Rx1 just below does not", 999999, 5000000, 0, true, true, false, 0xF80100, 0xF81200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bp = Helx7100Blueprint();
        enable(c.rx1, c.rx2, false, c.tx2);
        bp.rxChannel[0].rfChannelBandwidth_Hz = c.rx1Bw;
        bp.rxChannel[1].rfChannelBandwidth_Hz = c.rx2Bw;
        bp.txChannel[1].rfChannelBandwidth_Hz = c.tx2Bw;
        cvn_helx7100_TrackingCals cals{};
        ASSERT_EQ(bp.SupportedTrackingCalMask_Get(cals), 0);
        EXPECT_EQ(cals.channelMask[0], c.want1) << std::hex << cals.channelMask[0];
        EXPECT_EQ(cals.channelMask[1], c.want2) << std::hex << cals.channelMask[1];
    }
}

TEST_F(LoMappingTest, ADividedProcessorClockDropsTheSameTrackingBitsOnBothChannels) {
    // Tx2 in IQ with external loop-back 2 at 5 MHz gives 0x380013, Rx2 at 5 MHz adds 0xF81200;
    // with both receivers, channel 1 wide (0xF81200) and channel 2 narrow (0xF80100) each get
    // the shared bits 0x1200. A divided clock clears 0x131F in both masks.
    struct Case {
        const char* what;
        int divisor;
        bool rx1, rx2, tx2;
        uint32_t want1, want2;
    };
    // Divisors 2 and 4 clear the same bits, so what matters in these rows is that the clock is
    // divided, not by how much.
    const Case cases[] = {
        {"Tx2, undivided", 1, false, false, true, 0, 0x380013},
        {"Tx2, divided by 2", 2, false, false, true, 0, 0x380000},
        {"Tx2, divided by 4", 4, false, false, true, 0, 0x380000},
        {"Rx2 and Tx2, undivided", 1, false, true, true, 0, 0xF81213},
        {"Rx2 and Tx2, divided by 2", 2, false, true, true, 0, 0xF80000},
        {"both receivers, undivided", 1, true, true, false, 0xF81200, 0xF81300},
        {"both receivers, divided by 2", 2, true, true, false, 0xF80000, 0xF80000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bp = Helx7100Blueprint();
        bp.processorClockDivisor = static_cast<ProcessorClockDivisor>(c.divisor);
        enable(c.rx1, c.rx2, false, c.tx2);
        // Set even when Rx1 is off. The rows with Tx2 alone then show that a disabled receiver
        // contributes nothing, since 0x1200 is absent from 0x380013.
        bp.rxChannel[0].rfChannelBandwidth_Hz = 5000000;
        // Rx2 is narrow only beside Rx1, where it must receive the shared bits from it; on its own
        // it is wide and earns 0x1200 itself.
        bp.rxChannel[1].rfChannelBandwidth_Hz = c.rx1 ? 500000 : 5000000;
        bp.txChannel[1].rfChannelBandwidth_Hz = 5000000;
        bp.txChannel[1].elbType = static_cast<ElbType>(2);
        cvn_helx7100_TrackingCals cals{};
        ASSERT_EQ(bp.SupportedTrackingCalMask_Get(cals), 0);
        EXPECT_EQ(cals.channelMask[0], c.want1) << std::hex << cals.channelMask[0];
        EXPECT_EQ(cals.channelMask[1], c.want2) << std::hex << cals.channelMask[1];
    }
}
