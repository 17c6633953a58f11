#include "ArchitectFixture.h"

#include <TestFiles.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace architect_test {
namespace {

// Receive slots.
constexpr int kRx1 = 0, kRx2 = 1, kOrx1 = 2, kIlb1 = 4, kIlb2 = 5, kElb1 = 6;

// One request and what its profile must hold. Both masks share one bit numbering: 1 and 2 are Rx1
// and Rx2, 4 and 8 are Tx1 and Tx2, 16 and 32 the ORx pair, 64 and 128 the ILB pair, 256 and 512
// the ELB pair.
struct Standard {
    const char* name;
    std::function<void(Helx7100Blueprint&)> fill;
    uint32_t rxMask, txMask;
    uint32_t systemClock_Hz;  // 0: any clock of the design's range
    std::size_t reports = 0;  // messages of a first attempt that failed
};

// Asks for the additional receivers without enabling the transmitter; request or requestPair has
// to do that.
void orxAndElb(TxChannelBlueprint& tx) {
    tx.orxEnabled = true;
    tx.elbType = ElbType_2;
}

// The expected masks follow from the request. A first pair, for instance, gives 1 | 64 for Rx1 and
// its transmitter's ILB1, and 4 for Tx1. An entry without a fifth number expects a development
// free of messages.
const Standard kStandards[] = {
    {"single Rx1 at 1.92 MHz", [](Helx7100Blueprint& b) { request(b.rxChannel[0], 1920000, 1008000); }, 1, 0, 0},
    {"single Rx2 at 48 kHz", [](Helx7100Blueprint& b) { request(b.rxChannel[1], 48000, 12000); }, 2, 0, 0},
    // Every enabled transmitter brings its internal loop-back receiver.
    {"Rx1/Tx1 at 20 MHz", [](Helx7100Blueprint& b) { requestPair(b, 0, 20000000, 9200000); }, 1 | 64, 4, 0},
    {"Rx2/Tx2 at 936 kHz", [](Helx7100Blueprint& b) { requestPair(b, 1, 936000, 156250); }, 2 | 128, 8, 0},
    {"both pairs at 30.72 MHz",
     [](Helx7100Blueprint& b) {
         requestPair(b, 0, 30720000, 18000000);
         requestPair(b, 1, 30720000, 18000000);
     },
     1 | 2 | 64 | 128, 4 | 8, 0},
    {"96 kHz beside 144 kHz",
     [](Helx7100Blueprint& b) {
         // One clock has to serve both rates: 184320000 is 1920 times 96000 and 1280 times 144000.
         requestPair(b, 0, 96000, 25000);
         requestPair(b, 1, 144000, 50000);
     },
     1 | 2 | 64 | 128, 4 | 8, 184320000},
    // The 9.6 MHz pair on its four-lane CMOS interface needs the relaxed design.
    {"9.6 MHz pair",
     [](Helx7100Blueprint& b) {
         // The expected 153600000 is 16 times 9600000 and lies below the usual lower bound of 160
         // MHz.
         datapath_test::request9600Pair(b, 0);
         b.relaxedDesignEnable = true;
     },
     1 | 64, 4, 153600000},
    {"Tx1 with ORx and ELB",
     [](Helx7100Blueprint& b) {
         requestPair(b, 0, 7680000, 4500000);
         orxAndElb(b.txChannel[0]);
     },
     1 | 16 | 64 | 256, 4, 0},
    {"lone Tx2 with ORx and ELB",
     [](Helx7100Blueprint& b) {
         // No receiver is requested, so bits 1 and 2 stay clear; the three bits that are set all
         // belong to loop-back receivers of channel 2.
         request(b.txChannel[1], 3840000, 2700000);
         orxAndElb(b.txChannel[1]);
     },
     32 | 128 | 512, 8, 0},
    // 80 kHz direct FM/FSK needs 153.6 MHz, which only the relaxed retry reaches; a direct
    // FM/FSK transmitter has no loop-back receivers.
    {"150 MHz retry",
     [](Helx7100Blueprint& b) {
         // 1920 times 80000 is 153600000. The first attempt, bounded by 160 MHz, fails with one
         // message, which the trailing 1 accounts for. ORx and ELB are requested as well, so the
         // receive mask of 0 shows that they are dropped for this signal type.
         request(b.txChannel[1], 80000, 25000);
         b.txChannel[1].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
         orxAndElb(b.txChannel[1]);
         b.relaxedDesignEnable = true;
     },
     0, 8, 153600000, 1},
};

using Develop = ArchitectTest;

// Runs every table entry through the same checks. Messages and profile are cleared for each entry,
// since both belong to the fixture and would otherwise carry over from the entry before.
TEST_F(Develop, StandardBlueprintsGiveCompleteProfiles) {
    for (const Standard& s : kStandards) {
        SCOPED_TRACE(s.name);
        forgetMessages();
        Helx7100Blueprint b = board();
        s.fill(b);
        profile = Profile();
        // An assertion failure leaves the whole test, so the remaining entries are not run. The
        // message list is tested for emptiness because a failure need not have left a message, and
        // back() on an empty list is undefined.
        ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        EXPECT_EQ(messages().size(), s.reports);

        EXPECT_EQ(profile.rxInitChannelMask, s.rxMask);
        EXPECT_EQ(profile.txInitChannelMask, s.txMask);
        const cvn_helx7100_Init init = profile.ToInit();
        EXPECT_EQ(init.rx.rxInitChannelMask, s.rxMask);
        EXPECT_EQ(init.tx.txInitChannelMask, s.txMask);
        if (s.systemClock_Hz != 0) {
            EXPECT_EQ(profile.systemClock_Hz, s.systemClock_Hz);
        } else {
            EXPECT_GE(profile.systemClock_Hz, 160000000u);
            EXPECT_LE(profile.systemClock_Hz, 200000000u);
        }
        // Build divides the system clock by the processor clock divisor, so equality means that
        // the divisor is 1 for all these requests.
        EXPECT_EQ(profile.streamClock_Hz, profile.systemClock_Hz);
        EXPECT_EQ(init.clocks.deviceClock_kHz, 38400u);
        // Slots outside the mask stay unconfigured with their interface off.
        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE(slot);
            // Translates a slot index to its mask bit. Bits 2 and 3 belong to the transmitters, so
            // slots from 2 on move up by two: slot 4, ILB1, becomes bit 6, which is 64.
            const bool used = (s.rxMask & (1u << (slot < 2 ? slot : slot + 2))) != 0;
            EXPECT_EQ(profile.rxChannels[slot].configured, used);
            if (!used) {
                EXPECT_EQ(init.rx.rxChannelCfg[slot].profile.rxSsiConfig.ssiType, 0);
            }
        }
        // Shifting 4 by the transmitter's index gives 4 for Tx1 and 8 for Tx2.
        for (int m = 0; m < 2; ++m) EXPECT_EQ(profile.txChannels[m].enabled, (s.txMask & (4u << m)) != 0);
        // The designed request stays with the profile; the host's blueprint is untouched.
        EXPECT_TRUE(profile.blueprint.isDesigned());
        EXPECT_FALSE(b.isDesigned());
    }
}

// Develops the same request twice, first without and then with the relaxed design. The lower bound
// of the criteria passed to the library shows which attempt made a call.
TEST_F(Develop, TheRetryRunsOnlyWhenAllowed) {
    Helx7100Blueprint b = board();
    request(b.txChannel[1], 80000, 25000);
    b.txChannel[1].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    const std::string before = text(profile);

    EXPECT_EQ(develop(b), -1);
    ASSERT_EQ(LibraryDouble::calls.size(), 1u);
    EXPECT_EQ(LibraryDouble::calls[0].criteria.systemClockMin_Hz, 160000000u);
    // Comparing the whole list also proves that nothing else was reported, neither by the builder
    // nor by the architect.
    EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", 203, "Sampling rate not possible")});
    EXPECT_EQ(text(profile), before);

    LibraryDouble::reset();
    b.relaxedDesignEnable = true;
    ASSERT_EQ(develop(b), 0);
    // The first call fails as it did before; the second lowers the minimum to 150 MHz and leaves
    // the maximum at 200 MHz. That lets in 153600000.
    ASSERT_EQ(LibraryDouble::calls.size(), 2u);
    EXPECT_EQ(LibraryDouble::calls[1].criteria.systemClockMin_Hz, 150000000u);
    EXPECT_EQ(LibraryDouble::calls[1].criteria.systemClockMax_Hz, 200000000u);
    EXPECT_EQ(profile.systemClock_Hz, 153600000u);
}

// Covers both outcomes of a second attempt: a library that fails every time makes the request
// fail, and one that goes wrong once does not.
TEST_F(Develop, TheSecondAttemptDecides) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    b.relaxedDesignEnable = true;
    LibraryDouble::forcedResult = 7;
    const std::string before = text(profile);
    EXPECT_EQ(develop(b), -1);
    ASSERT_EQ(LibraryDouble::calls.size(), 2u);
    EXPECT_EQ(LibraryDouble::calls[1].criteria.systemClockMin_Hz, 150000000u);
    EXPECT_EQ(messages().size(), 2u);  // one report per attempt, none of the architect's own
    EXPECT_EQ(text(profile), before);

    // A first attempt spoilt by the library is saved by the second.
    LibraryDouble::reset();
    // The call is already recorded when the edit runs, so a size of 1 identifies the first
    // attempt. Raising one decimation factor by 1 spoils that attempt's table; the second passes
    // through unedited.
    LibraryDouble::edit = [](const datapath_test::LibraryOutputs& out) {
        uint8_t& first = out.rx[0][kFirstFactorStage];
        if (LibraryDouble::calls.size() == 1) first = static_cast<uint8_t>(first + 1);
    };
    ASSERT_EQ(develop(b), 0);
    EXPECT_EQ(LibraryDouble::calls.size(), 2u);
}

// Repeats a development from the designed blueprint kept in the profile. Without the redesign flag
// the library is not called and the text comes out identical; with it the library runs again
// although the tables are already there.
TEST_F(Develop, ADesignedBlueprintIsRedesignedOnlyOnRequest) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    ASSERT_EQ(develop(b), 0);
    ASSERT_EQ(LibraryDouble::calls.size(), 1u);
    const Helx7100Blueprint designed = profile.blueprint;
    const std::string built = text(profile);

    LibraryDouble::reset();
    Profile again;
    DesignSummary summary;
    ASSERT_EQ(architect.Profile_Develop(again, summary, designed, false), 0);
    EXPECT_TRUE(LibraryDouble::calls.empty());
    EXPECT_EQ(text(again), built);

    ASSERT_EQ(architect.Profile_Develop(again, summary, designed, true), 0);
    // The double was not reset between the two developments, so the single call belongs to the
    // second one.
    EXPECT_EQ(LibraryDouble::calls.size(), 1u);
}

// Makes a table that can be told apart from the library's own answer, then checks which of the two
// ends up in the profile.
TEST_F(Develop, WithoutARedesignTheStoredTablesAreBuiltAsTheyAre) {
    Helx7100Blueprint b = board();
    request(b.rxChannel[0], 1920000, 1008000);
    ASSERT_EQ(develop(b), 0);
    Helx7100Blueprint stored = profile.blueprint;
    // A reference, so the edits below change the stored blueprint itself.
    auto& stages = stored.rxChannel[0].dataPath.stages;
    // Pins the starting point. If the design ever chose block 25 itself, the swap below would no
    // longer produce a different table.
    ASSERT_EQ(stages[RxStage::kDecimateBy2Block25], 1);
    ASSERT_EQ(stages[RxStage::kDecimateBy2Block37], 2);
    // The same decimation by another block: a table no design gives, at the same system clock.
    stages[RxStage::kDecimateBy2Block25] = 2;
    // The product stays the same, 1 * 2 before and 2 * 1 now, which is why the builder still finds
    // an acceptable clock.
    stages[RxStage::kDecimateBy2Block37] = 1;
    // Reads the enable flags of blocks 25 and 37 from the profile at the moment of the call, so it
    // is called anew after each development.
    const auto blocks = [this] {
        const cvn_helx7100_RxDpProfile& dp = profile.rxChannels[kRx1].channelConfig.profile.rxDpProfile;
        return std::make_pair(dp.rxWbDecTop.decBy2Blk25En, dp.rxNbDecTop.decBy2Blk37En);
    };

    LibraryDouble::reset();
    ASSERT_EQ(develop(stored, false), 0) << (messages().empty() ? "" : messages().back());
    EXPECT_TRUE(LibraryDouble::calls.empty());
    EXPECT_EQ(blocks(), std::make_pair(uint8_t{1}, uint8_t{0}));
    EXPECT_EQ(profile.blueprint.rxChannel[0].dataPath.stages, stages);

    ASSERT_EQ(develop(stored, true), 0);
    EXPECT_EQ(LibraryDouble::calls.size(), 1u);
    // The redesign discards the swapped table: block 25 is off and block 37 on again, as in the
    // first design.
    EXPECT_EQ(blocks(), std::make_pair(uint8_t{0}, uint8_t{1}));
}

// An empty request gets past the design step without a library call or a message. The refusal
// comes from the builder, when it looks for a system clock and finds no enabled channel.
TEST_F(Develop, NoEnabledChannelIsRefusedByTheBuilder) {
    const std::string before = text(profile);
    EXPECT_EQ(develop(board()), -1);
    EXPECT_TRUE(LibraryDouble::calls.empty());
    EXPECT_EQ(messages(),
              std::vector<std::string>{error("ProfileBuilder", 378, "At least one channel needs to be enabled.")});
    EXPECT_EQ(text(profile), before);
}

// Starts with a successful development, so that the comparison afterwards is against a filled
// profile and not an empty one.
TEST_F(Develop, AFailingChannelStepEndsTheRequestAndLeavesTheProfile) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    ASSERT_EQ(develop(b), 0);
    const std::string before = text(profile);

    // A receiver in FM symbols is refused by the channel, after the design succeeded.
    b.rxChannel[0].channelSignalType = static_cast<cvn_helx7100_RxSignalType>(2);
    forgetMessages();
    EXPECT_EQ(develop(b), -1);
    ASSERT_EQ(messages().size(), 1u);
    // Looks for the source path alone, which shows that the channel made the report and leaves its
    // wording open.
    EXPECT_NE(messages()[0].find("src/velmora/RxChannel"), std::string::npos) << messages()[0];
    EXPECT_EQ(text(profile), before);
    // The exported text above does not show this difference: a failed build keeps the profile's
    // records but has already replaced its blueprint.
    EXPECT_EQ(profile.blueprint.rxChannel[0].channelSignalType, 2);  // the request is stored first
}

// Starts with a transmitter and no receiver, so each receiver in the profile was brought by the
// transmitter.
TEST_F(Develop, LoopBackReceiversFollowTheTransmitter) {
    Helx7100Blueprint b = board();
    request(b.txChannel[0], 24000, 12000);
    orxAndElb(b.txChannel[0]);
    b.txChannel[0].channelFilterType = ChannelFilterType_Custom;
    b.txChannel[0].channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(2);
    b.txChannel[0].channelFilter[63] = 8388608;
    ASSERT_EQ(develop(b), 0) << messages().back();
    EXPECT_EQ(profile.rxInitChannelMask, 16u | 64u | 256u);
    // ORx runs at the transmitter's own 24000, whereas ILB and ELB below run at twice that rate.
    EXPECT_EQ(profile.rxChannels[kOrx1].samplingRate_Hz, 24000u);
    EXPECT_EQ(profile.rxChannels[kIlb1].samplingRate_Hz, 48000u);
    EXPECT_EQ(profile.rxChannels[kElb1].samplingRate_Hz, 48000u);
    // The channel filter switches the pre-processor's filter bit on beside the IQ bit.
    EXPECT_EQ(profile.txChannels[0].txProfile.txDpProfile.txPreProc.txPreProcMode, 4 | 1);

    // The same transmitter in direct FM/FSK brings no receiver and no error.
    b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    b.txChannel[0].channelFilterType = ChannelFilterType_0;
    request(b.txChannel[0], 96000, 25000);
    profile = Profile();
    ASSERT_EQ(develop(b), 0) << messages().back();
    EXPECT_EQ(profile.rxInitChannelMask, 0u);
    // Messages were not cleared at any point in this test, so the check covers both developments.
    EXPECT_TRUE(messages().empty());
}

// Uses different settings for the two channels, so that a value taken from the wrong one shows up.
TEST_F(Develop, ReceiverSettingsComeFromTheirBlueprints) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    b.rxChannel[0].adcType = CVN_HELX7100_ADC_TYPE_LOW_POWER;
    b.txChannel[0].orxEnabled = true;
    request(b.txChannel[1], 1920000, 1008000);
    b.txChannel[1].orxEnabled = true;
    ASSERT_EQ(develop(b), 0) << messages().back();
    // The observation receiver takes the ADC type of the receiver of its number, else 1.
    EXPECT_EQ(profile.rxChannels[kOrx1].channelConfig.profile.adcType, CVN_HELX7100_ADC_TYPE_LOW_POWER);
    // Rx2 is not enabled, yet ORx2 does not borrow the low-power type that was set for Rx1.
    EXPECT_EQ(profile.rxChannels[kOrx1 + 1].channelConfig.profile.adcType, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE);
    // The default channel filter type switches the compensation filter on.
    EXPECT_EQ(profile.rxChannels[kRx1].channelConfig.profile.rxDpProfile.rxNbDem.rxWbNbCompPFir.rxWbNbCompPFirEn, 1);
    EXPECT_EQ(profile.rxChannels[kIlb2].channelConfig.profile.rxSsiConfig.ssiDataFormatSel, 4);
    // The loop-back receivers of Tx2 are configured, but that does not bring in Rx2 itself.
    EXPECT_FALSE(profile.rxChannels[kRx2].configured);
}

// The two pairs differ in rate and bandwidth, so records loaded into the wrong channel would not
// compare equal.
TEST_F(Develop, TheSavedDocumentLoadsBack) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 96000, 25000);
    requestPair(b, 1, 144000, 50000);
    ASSERT_EQ(develop(b), 0);
    TestSupport::TempFolder folder;
    const std::string path = folder.file("profile.json");
    profile.Save(path);
    Profile loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded.Export(), TestSupport::readFile(path));
    EXPECT_EQ(recordText(loaded.ToInit()), recordText(profile.ToInit()));
}

/// The three saved outputs of a developed profile.
struct Outputs {
    std::string document, image, settings;
};

// Saves the profile three ways and reads the files back, so the comparison is made on what was
// really written. The prefix keeps the files of two profiles apart in one folder.
Outputs saved(Profile& p, const TestSupport::TempFolder& folder, const std::string& prefix) {
    const std::string document = folder.file(prefix + "profile.json"), image = folder.file(prefix + "stream_image.bin"),
                      settings = folder.file(prefix + "stream_settings.json");
    p.Save(document);
    p.StreamImage_Save(image, "MEMORY");
    p.StreamSettings_Save(settings);
    return {TestSupport::readFile(document), TestSupport::readFile(image), TestSupport::readFile(settings)};
}

// Compared whole; a difference is named, not printed (the texts are long).
void expectSameOutputs(const Outputs& actual, const Outputs& expected) {
    EXPECT_TRUE(actual.document == expected.document) << "the profile documents differ";
    EXPECT_TRUE(actual.image == expected.image) << "the stream images differ";
    EXPECT_TRUE(actual.settings == expected.settings) << "the stream settings differ";
}

/// The bundled example with a second-order analog filter on Rx1, which its loop-back receivers copy.
void secondOrderExample(Helx7100Blueprint& b) {
    // Loaded first, because the settings below are meant to change the example and not to be
    // replaced by it.
    b.Load(TestSupport::sourceDir() + "/examples/data/blueprint.json");
    b.rxChannel[0].analogFilterOrder = AnalogFilterOrder_2;
    b.rxChannel[0].analogFilterCorner_kHz = 20000;
    orxAndElb(b.txChannel[0]);
}

// A saved designed blueprint, read back and developed without a redesign, gives the first
// development's outputs, whichever way it is read and whatever the reading blueprint held before.
TEST_F(Develop, ASavedDesignedBlueprintDevelopsIntoTheSameOutputs) {
    using Json = nlohmann::ordered_json;
    const std::pair<const char*, std::function<void(const std::string&, Helx7100Blueprint&)>> readers[] = {
        {"Load", [](const std::string& path, Helx7100Blueprint& b) { b.Load(path); }},
        {"from_json",
         [](const std::string& path, Helx7100Blueprint& b) { from_json(Json::parse(TestSupport::readFile(path)), b); }},
        {"get", [](const std::string& path,
                   Helx7100Blueprint& b) { b = Json::parse(TestSupport::readFile(path)).get<Helx7100Blueprint>(); }},
    };
    // Reuses the standard requests and adds two with second-order analog filters, which the table
    // does not contain.
    std::vector<std::pair<std::string, std::function<void(Helx7100Blueprint&)>>> requests;
    for (const Standard& s : kStandards) requests.emplace_back(s.name, s.fill);
    requests.emplace_back("example with a second-order Rx1 filter", secondOrderExample);
    requests.emplace_back("low-rate Rx2/Tx2 with a second-order filter and ORx, ELB 1", [](Helx7100Blueprint& b) {
        requestPair(b, 1, 144000, 50000);
        b.rxChannel[1].analogFilterOrder = AnalogFilterOrder_2;
        b.rxChannel[1].analogFilterCorner_kHz = 30000;
        b.txChannel[1].orxEnabled = true;
        b.txChannel[1].elbType = ElbType_1;
    });

    // A design of its own: loop-back receivers on both pairs, second-order filters, the other ADC rate.
    Helx7100Blueprint other = board();
    // Chosen to differ from the requests below, so that a value left behind by an incomplete read
    // would change the outputs.
    requestPair(other, 0, 61440000, 38000000);
    requestPair(other, 1, 61440000, 38000000);
    for (int n = 0; n < 2; ++n) {
        other.rxChannel[n].analogFilterOrder = AnalogFilterOrder_2;
        other.rxChannel[n].analogFilterCorner_kHz = 50000;
        orxAndElb(other.txChannel[n]);
    }
    ASSERT_EQ(develop(other), 0) << (messages().empty() ? "" : messages().back());
    const Helx7100Blueprint otherDesign = profile.blueprint;

    for (const auto& [name, fill] : requests) {
        SCOPED_TRACE(name);
        Helx7100Blueprint b = board();
        fill(b);
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        const TestSupport::TempFolder folder;
        const Outputs first = saved(profile, folder, "first-");
        const std::string document = folder.file("blueprint.json");
        profile.blueprint.Save(document);

        for (const auto& [way, read] : readers) {
            for (const bool fresh : {true, false}) {
                SCOPED_TRACE(std::string(way) +
                             (fresh ? " into a fresh blueprint" : " into a blueprint of another design"));
                // Each round starts from its own copy, so one reader's result cannot help the next
                // one; otherDesign itself stays unchanged.
                Helx7100Blueprint loaded = fresh ? Helx7100Blueprint() : otherDesign;
                read(document, loaded);
                // Without this an incompletely read blueprint could be designed afresh and still
                // give matching outputs.
                ASSERT_TRUE(loaded.isDesigned());
                LibraryDouble::reset();
                Profile again;
                DesignSummary summary;
                ASSERT_EQ(architect.Profile_Develop(again, summary, loaded, false), 0)
                    << (messages().empty() ? "" : messages().back());
                // Built from the stored tables: no clock determination ran.
                EXPECT_EQ(LibraryDouble::calls.size(), 0u);
                expectSameOutputs(saved(again, folder, "again-"), first);
            }
        }
    }
}

// The flag is set on the transmitter, and the test follows which of its three receivers inherits
// it.
TEST_F(Develop, OnlyTheObservationReceiverTakesTheFrequencyOffsetCorrection) {
    Helx7100Blueprint b = board();
    request(b.txChannel[0], 1920000, 1008000);
    orxAndElb(b.txChannel[0]);
    b.txChannel[0].frequencyOffsetCorrectionEnable = true;
    ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
    // Makes sure that all three receivers were configured; a false flag in an unused slot would
    // prove nothing.
    ASSERT_EQ(profile.rxInitChannelMask, 16u | 64u | 256u);
    EXPECT_TRUE(profile.rxChannels[kOrx1].frequencyOffsetCorrectionEnable);
    EXPECT_FALSE(profile.rxChannels[kIlb1].frequencyOffsetCorrectionEnable);
    EXPECT_FALSE(profile.rxChannels[kElb1].frequencyOffsetCorrectionEnable);
}

// Pairs each filter type with the coefficients and the compensation flag it must give. Type 0 and
// type 2 both use the built-in filter and differ in the flag.
TEST_F(Develop, TheReceiveChannelFilterTypeDecidesFilterAndCompensation) {
    struct Case {
        ChannelFilterType type;
        uint8_t compensation;
        bool own;  // the blueprint's coefficients instead of the built-in filter
    };
    const Case cases[] = {
        {ChannelFilterType_0, 0, false}, {ChannelFilterType_Custom, 1, true}, {ChannelFilterType_2, 1, false}};
    // A receiver built directly with the rate and bandwidth requested below supplies the built-in
    // filter for comparison.
    const RxChannel builtIn(1920000, 1008000, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, 40000, AnalogFilterOrder_1,
                            static_cast<cvn_helx7100_RxGainTableType>(0));
    // One nonzero coefficient, 2 to the power of 23, makes a filter that is easily told from the
    // built-in one.
    std::vector<int32_t> impulse(ChannelFilter::maxCoefficients, 0);
    impulse[63] = 8388608;
    const ChannelFilter own(impulse);
    // If both filters had the same text, the comparison in the loop would pass whichever one was
    // used.
    ASSERT_NE(recordText<cvn_helx7100_PfirWbNbBuffer>(own),
              recordText<cvn_helx7100_PfirWbNbBuffer>(builtIn.channelFilter));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Helx7100Blueprint b = board();
        request(b.rxChannel[0], 1920000, 1008000);
        b.rxChannel[0].channelFilterType = c.type;
        // Copied in for all three types, so types 0 and 2 have to ignore coefficients that are
        // present.
        std::copy(impulse.begin(), impulse.end(), b.rxChannel[0].channelFilter);
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        const RxChannel& rx1 = profile.rxChannels[kRx1];
        EXPECT_EQ(rx1.channelConfig.profile.rxDpProfile.rxNbDem.rxWbNbCompPFir.rxWbNbCompPFirEn, c.compensation);
        EXPECT_EQ(recordText<cvn_helx7100_PfirWbNbBuffer>(rx1.channelFilter),
                  recordText<cvn_helx7100_PfirWbNbBuffer>(c.own ? own : builtIn.channelFilter));
    }
}

// Sets a single source to external and checks all four entries: the first index is the port, the
// second the channel, so exchanged indices would be noticed.
TEST_F(Develop, LoSourcesAndLoFlagsReachTheProfile) {
    Helx7100Blueprint b = board();
    request(b.rxChannel[0], 1920000, 1008000);
    request(b.txChannel[1], 1920000, 1008000);
    b.txChannel[1].loSource = LoSource_External;
    b.allowPllRetuning = true;
    b.diversity = true;
    ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
    EXPECT_EQ(profile.loSources[1][1], LoSource_External);
    EXPECT_EQ(profile.loSources[0][0], LoSource_Internal);
    EXPECT_EQ(profile.loSources[0][1], LoSource_Internal);
    EXPECT_EQ(profile.loSources[1][0], LoSource_Internal);
    EXPECT_TRUE(profile.allowPllRetuning);
    EXPECT_TRUE(profile.diversity);
}

// The using-declaration makes the base class's clock limit step callable from the tests, without a
// whole development around it.
class ExposedArchitect : public ProfileArchitect {
public:
    using ProfileArchitect::MaxSystemClock_Modify;
};

// Shows that criteria can lock themselves: once a set with designOption6 is stored, a later set is
// still answered with 0 but not taken over.
TEST(ArchitectSettings, CriteriaAndChannelFilterConfiguration) {
    ExposedArchitect architect;
    DesignCriteria first{};
    first.systemClockMin_Hz = 1;
    first.designOption6 = 1;
    EXPECT_EQ(architect.DataPathDesignCriteria_Configure(first), 0);
    EXPECT_EQ(architect.designCriteria.systemClockMin_Hz, 1u);
    DesignCriteria second{};
    second.systemClockMin_Hz = 2;
    EXPECT_EQ(architect.DataPathDesignCriteria_Configure(second), 0);
    EXPECT_EQ(architect.designCriteria.systemClockMin_Hz, 1u);  // locked by designOption6

    EXPECT_EQ(architect.ChannelFilter_Configure(CVN_COMMON_CH2, ChannelFilterSettings{}), 0);
}

// A limit of 170 MHz still admits 153600000, 16 times the sampling rate, and shuts out 192000000,
// which is 20 times.
TEST(ArchitectSettings, OnlyALone9600PairLowersTheClockLimit) {
    ExposedArchitect architect;
    Helx7100Blueprint b = board();
    datapath_test::request9600Pair(b, 0);
    DesignCriteria c{};
    c.systemClockMax_Hz = 200000000;
    architect.MaxSystemClock_Modify(c, b);
    EXPECT_EQ(c.systemClockMax_Hz, 170000000u);

    // The step changes the criteria in place, so the limit has to be put back before the second
    // case.
    c.systemClockMax_Hz = 200000000;
    // One more enabled receiver, even at the same 9.6 MHz, means the pair is no longer alone and
    // the limit stays.
    request(b.rxChannel[1], 9600000, 5000000);
    architect.MaxSystemClock_Modify(c, b);
    EXPECT_EQ(c.systemClockMax_Hz, 200000000u);
}

}  // namespace
}  // namespace architect_test
