/*
 * Runs the clock calculation and checks its error messages, the data handed to the filter library
 * and the corrections made to the tables that come back. LibraryDouble stands between designer and
 * library: it records calls, can force a result, and can change the returned tables through edit
 * before the designer goes on with them. Each test fills the blueprint, calls calculate() and
 * reads the tables in summaries. Factor values such as 7 or 4 in the edited tables act as markers
 * that show which entries a correction touched.
 */
#include "DesignFixture.h"

namespace datapath_test {
namespace {

class ClocksCalculate : public DesignTest {
protected:
    // Describes the channels first, because Clocks_Calculate works from configs and from what the
    // designer remembers of the request. The status of that first step is dropped. A test lowers
    // minClock to 150 MHz when its rates need 153.6 MHz, which the default bound excludes.
    int8_t calculate(uint32_t minClock = 160000000) {
        blueprint.Refresh();
        designer.ChannelConfigs_Intialize(configs, blueprint);
        return designer.Clocks_Calculate(summaries, configs, profileCriteria(minClock));
    }

    Helx7100Blueprint blueprint;
    Corvane::Helx7100::Native::ChannelConfigs configs{};
    ClockSummaries summaries{};
};

/// Sets the factor entries of a table from a list of 16 factors.
void setFactors(uint8_t* stages, const std::array<uint8_t, 16>& f) {
    // Position i of the list lands in entry i + 2: position 3 is entry 5, and position 15 is entry
    // 17, the last factor entry.
    std::copy(f.begin(), f.end(), stages + kFirstFactorStage);
}

TEST_F(ClocksCalculate, ReportsEachLibraryFailure) {
    struct Case {
        int8_t result;
        int line;
        const char* text;
    };
    // Results -1 to -7 each have their own text. The last three rows check that other nonzero
    // results, a positive one and the lowest int8_t included, fail as well instead of passing for
    // success.
    const Case cases[] = {
        {-1, 201, "Target ripple not met"},
        {-2, 203, "Sampling rate not possible"},
        {-3, 205, "Sampling rate not possible due to algorithm constraints"},
        {-4, 207, "Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not the same"},
        {-5, 209, "VLIF not avaible due to modes selected (Stock profiles do not support VLIF)"},
        {-6, 211, "Arbitrary response verification not available in MIMO mode"},
        {-7, 213, "LIF/VLIF or HB22/WBLPF variation not available (Known case: hb22_wblpf_rx1=1, lif_vlif_rxX=2)"},
        {3, 215, "Unknown error."},
        {-8, 215, "Unknown error."},
        {-128, 215, "Unknown error."},
    };
    requestPair(blueprint, 0, 30720000, 18000000);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.result});
        LibraryDouble::forcedResult = c.result;
        EXPECT_EQ(calculate(), -1);
        expected.push_back(error("FilterDesigner", c.line, c.text));
    }
    // Nothing is forgotten between the rows, so this one comparison covers the order of the
    // messages and that each failure leaves exactly one.
    EXPECT_EQ(messages(), expected);
}

TEST_F(ClocksCalculate, ReportsTheLibrarysOwnRefusals) {
    struct Case {
        const char* name;
        void (*build)(Helx7100Blueprint&);
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"bandwidth above the rate", [](Helx7100Blueprint& b) { requestPair(b, 0, 30720000, 40000000); }, 205,
         "Sampling rate not possible due to algorithm constraints"},
        {"direct FM/FSK below the clock range",
         [](Helx7100Blueprint& b) {
             // Direct FM/FSK runs at 1920 times its rate: 24000 x 1920 = 46.08 MHz, far below the
             // 160 MHz bound.
             request(b.txChannel[0], 24000, 12000);
             b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
         },
         203, "Sampling rate not possible"},
        {"pairs on different clocks",
         [](Helx7100Blueprint& b) {
             // Between 160 and 200 MHz the only whole multiple of 61.44 MHz is 3 x 61.44 = 184.32
             // MHz, and 184.32 / 9.6 = 19.2 is not whole, so the pairs have no clock in common.
             request9600Pair(b, 0);
             requestPair(b, 1, 61440000, 38000000);
         },
         207, "Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not the same"},
        {"low IF beyond the band",
         [](Helx7100Blueprint& b) {
             request(b.rxChannel[1], 48000, 12000);
             b.rxChannel[1].ncoEnable = true;
             // Half of the 48000 Hz sampling rate is 24000 Hz, so 30000 Hz lies outside the band.
             b.rxChannel[1].intermediateFrequency_Hz = 30000;
         },
         209, "VLIF not avaible due to modes selected (Stock profiles do not support VLIF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetMessages();
        blueprint = Helx7100Blueprint();
        // Cleared so that the check for undesigned tables speaks of this row alone.
        summaries = ClockSummaries{};
        c.build(blueprint);
        EXPECT_EQ(calculate(), -1);
        EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", c.line, c.text)});
        EXPECT_FALSE(summaries[0].rxDataPath.isDesigned() || summaries[1].rxDataPath.isDesigned() ||
                     summaries[0].txDataPath.isDesigned() || summaries[1].txDataPath.isDesigned());
    }
}

TEST_F(ClocksCalculate, HandsTheLibraryTheCriteriaAndBothPairs) {
    requestPair(blueprint, 0, 61440000, 38000000);
    request(blueprint.rxChannel[1], 61440000, 38000000);
    ASSERT_EQ(calculate(), 0);
    ASSERT_EQ(LibraryDouble::calls.size(), 1u);
    const LibraryCall& call = LibraryDouble::calls[0];
    EXPECT_EQ(call.config[0].rxSamplingRate_Hz, 61440000u);
    EXPECT_EQ(call.config[0].txEnabled, 1);
    EXPECT_EQ(call.config[1].rxEnabled, 1);
    EXPECT_EQ(call.config[1].txEnabled, 0);
    EXPECT_EQ(call.criteria.systemClockMin_Hz, 160000000u);
    EXPECT_EQ(call.criteria.designValue, 0.2);
    for (int n = 0; n < 2; ++n) {
        // The factors of a table multiply the channel rate up to the clock. For 61.44 MHz the
        // product is 3, giving 184320000. Both receivers are enabled, so the check holds for both
        // pairs.
        EXPECT_EQ(factors(summaries[n].rxDataPath) * 61440000, static_cast<uint64_t>(summaries[n].clockResultA));
        EXPECT_GT(summaries[n].clockResultB, summaries[n].clockResultA);
    }
    EXPECT_TRUE(summaries[0].txDataPath.isDesigned());
    // A designed transmitter without a preprocessor factor holds 1 here, while the undesigned one
    // below keeps 0.
    EXPECT_EQ(summaries[0].txDataPath.stages[TxStage::kPreprocessorInterpolation], 1);  // none asked for
    EXPECT_FALSE(summaries[1].txDataPath.isDesigned());
    EXPECT_EQ(summaries[1].txDataPath.stages[TxStage::kPreprocessorInterpolation], 0);
}

TEST_F(ClocksCalculate, ALoneSecondPairIsThePrimaryAndKeepsItsPlace) {
    request(blueprint.txChannel[1], 30720000, 18000000);
    ASSERT_EQ(calculate(), 0);
    ASSERT_EQ(LibraryDouble::calls.size(), 1u);
    // The library gets the lone pair in its first slot although it is the caller's second. The
    // result has to be moved back to summaries[1]; without that step the table would end up with a
    // transmitter that is switched off.
    EXPECT_EQ(LibraryDouble::calls[0].config[0].txEnabled, 1);
    EXPECT_EQ(LibraryDouble::calls[0].config[0].txSamplingRate_Hz, 30720000u);
    EXPECT_EQ(LibraryDouble::calls[0].config[1].txEnabled, 0);
    EXPECT_TRUE(summaries[1].txDataPath.isDesigned());
    EXPECT_FALSE(summaries[0].txDataPath.isDesigned());
    EXPECT_EQ(factors(summaries[1].txDataPath) * 30720000, static_cast<uint64_t>(summaries[1].clockResultA));
}

TEST_F(ClocksCalculate, WritesTheVariantBytesAndTheDirectFmFlag) {
    requestPair(blueprint, 0, 30720000, 18000000);
    blueprint.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    blueprint.rxChannel[0].widebandFilterSelect = WidebandFilterSelect_WidebandLowPass;
    blueprint.txChannel[0].widebandFilterSelect = WidebandFilterSelect_WidebandLowPass;
    // Direct FM/FSK at the pair's 30.72 MHz would be far out of range. At 96 kHz it needs 96000 x
    // 1920 = 184.32 MHz, which the receiver also reaches as 30.72 x 6.
    blueprint.txChannel[0].samplingRate_Hz = 96000;
    blueprint.txChannel[0].rfChannelBandwidth_Hz = 25000;
    ASSERT_EQ(calculate(), 0);
    EXPECT_EQ(summaries[0].rxDataPath.stages[RxStage::kWidebandFilterSelect], 2);
    EXPECT_EQ(summaries[0].txDataPath.stages[TxStage::kWidebandFilterSelect], 2);
    EXPECT_EQ(summaries[0].txDataPath.stages[TxStage::kDirectFmFsk], 1);
    const uint8_t hb34 = summaries[0].rxDataPath.stages[RxStage::kHalfBand34Variant];
    const uint8_t hb56 = summaries[0].rxDataPath.stages[RxStage::kHalfBand56Variant];
    // Either variant is accepted, as the choice between them is the library's. The separate ranges
    // still catch the two entries being swapped.
    EXPECT_TRUE(hb34 == 3 || hb34 == 4);
    EXPECT_TRUE(hb56 == 5 || hb56 == 6);
}

TEST_F(ClocksCalculate, PassesOnARefusedPreprocessorInterpolation) {
    requestPair(blueprint, 0, 30720000, 18000000);
    requestPair(blueprint, 1, 30720000, 18000000);
    for (TxChannelBlueprint& tx : blueprint.txChannel) {
        tx.channelFilterType = ChannelFilterType_Custom;
        tx.channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(2);
    }
    // A library table of pair 1 without a factor of 2 among entries 5 to 17.
    LibraryDouble::edit = [](const LibraryOutputs& out) {
        // The two 2s land in entries 3 and 4, just below the searched range, so a search that
        // began too low would find one and succeed. Both transmitters ask for a factor of 2, yet
        // one message is expected: the refusal of pair 1 ends the calculation.
        setFactors(out.tx[0], {3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    };
    EXPECT_EQ(calculate(), -1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  error("DataPath", 333, "Current configuration does not support a preprocessor interpolation of 2.")});
    // Pair 2 is left as the library wrote it.
    EXPECT_EQ(summaries[1].txDataPath.stages[TxStage::kPreprocessorInterpolation], 0);
}

TEST_F(ClocksCalculate, CorrectsTheLowRatesFromTheRequestedRates) {
    request(blueprint.rxChannel[0], 96000, 50000);
    request(blueprint.rxChannel[1], 144000, 50000);
    request(blueprint.txChannel[0], 144000, 50000);
    request(blueprint.txChannel[1], 96000, 50000);
    // Entries the lists do not name stay as the library wrote them.
    LibraryDouble::edit = [](const LibraryOutputs& out) {
        // Every factor is 7 except a 3 in entry 16. The 7s show which entries a correction wrote,
        // and the 3 is needed because a 1 there would keep the 96 kHz correction from being
        // applied.
        for (uint8_t* t : {out.rx[0], out.rx[1], out.tx[0], out.tx[1]})
            setFactors(t, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3, 7});
    };
    ASSERT_EQ(calculate(), 0);
    // Both lists put 1 in entry 5 and 10 in entry 10. For 96 kHz, entry 14 becomes 1 and entry 17
    // becomes 2 beside the 3 of entry 16; for 144 kHz, entry 14 becomes 2 and entry 16 becomes 1.
    // With 2 in entry 17 for both, the products are 10 x 3 x 2 = 60 and 10 x 2 x 2 = 40, the
    // inverse of 96 to 144, so both rates meet at one clock.
    const std::array<uint8_t, 16> list96 = {7, 7, 7, 1, 7, 7, 7, 7, 10, 7, 7, 7, 1, 7, 3, 2};
    const std::array<uint8_t, 16> list144 = {7, 7, 7, 1, 7, 7, 7, 7, 10, 7, 7, 7, 2, 7, 1, 7};
    auto entries = [](const auto& path) {
        std::array<uint8_t, 16> f{};
        std::copy(path.stages.begin() + kFirstFactorStage, path.stages.begin() + kLastFactorStage + 1, f.begin());
        return f;
    };
    // The rates are crossed between receive and transmit, so a list picked by pair or by direction
    // instead of by the channel's own requested rate would fail here.
    EXPECT_EQ(entries(summaries[0].rxDataPath), list96);
    EXPECT_EQ(entries(summaries[1].rxDataPath), list144);
    EXPECT_EQ(entries(summaries[0].txDataPath), list144);
    EXPECT_EQ(entries(summaries[1].txDataPath), list96);
}

TEST_F(ClocksCalculate, Leaves96kHzAloneWhenItsEntry16IsOne) {
    request(blueprint.rxChannel[0], 96000, 50000);
    LibraryDouble::edit = [](const LibraryOutputs& out) {
        // Position 14 is entry 16, and its 1 keeps the 96 kHz list away. Had the list been
        // applied, the 7 in entry 10 would have become 10.
        setFactors(out.rx[0], {1, 1, 1, 2, 2, 2, 2, 2, 7, 2, 2, 2, 2, 2, 1, 2});
    };
    ASSERT_EQ(calculate(), 0);
    EXPECT_EQ(summaries[0].rxDataPath.stages[RxStage::kScicBlock23], 7);
    EXPECT_EQ(summaries[0].rxDataPath.stages[RxStage::kDecimateBy2Block25], 2);
}

TEST_F(ClocksCalculate, Refuses9600kHzPairsUnlessRelaxed) {
    request9600Pair(blueprint, 1);
    EXPECT_EQ(calculate(), -1);
    // This is the pair rule's own message, not one of the texts for library results. The pair's
    // clock is 16 x 9.6 = 153.6 MHz, below the default bound.
    EXPECT_EQ(messages(), std::vector<std::string>{error("FilterDesigner", 326, "Unable to create profile.")});
}

TEST_F(ClocksCalculate, Applies9600kHzPairListWhenRelaxed) {
    request9600Pair(blueprint, 1);
    blueprint.relaxedDesignEnable = true;
    LibraryDouble::edit = [](const LibraryOutputs& out) {
        // The request is for the second pair, but a lone pair is in the library's first slot, so
        // the edit goes to rx[0] and tx[0]. A 4 marks entries that the pair list leaves alone.
        for (uint8_t* t : {out.rx[0], out.tx[0]}) setFactors(t, {3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4});
        // These three receive bytes start at the values the rule must replace, 4 by 3, 6 by 5 and
        // 2 by 1, so the last checks cannot pass merely because the library happened to choose the
        // expected ones.
        out.rx[0][RxStage::kHalfBand34Variant] = 4;
        out.rx[0][RxStage::kHalfBand56Variant] = 6;
        out.rx[0][RxStage::kWidebandFilterSelect] = 2;
    };
    ASSERT_EQ(calculate(), 0);
    // Entry 2 becomes 1, entries 3, 4, 8 and 9 become 2, and entries 16 and 17 become 1. The four
    // 2s multiply to 16, and 16 x 9.6 MHz = 153.6 MHz.
    const std::array<uint8_t, 16> list = {1, 2, 2, 4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4, 1, 1};
    for (const auto* stages : {summaries[1].rxDataPath.stages.data(), summaries[1].txDataPath.stages.data()}) {
        EXPECT_TRUE(std::equal(list.begin(), list.end(), stages + 2));
    }
    EXPECT_EQ(summaries[1].rxDataPath.stages[RxStage::kHalfBand34Variant], 3);
    EXPECT_EQ(summaries[1].rxDataPath.stages[RxStage::kHalfBand56Variant], 5);
    EXPECT_EQ(summaries[1].rxDataPath.stages[RxStage::kWidebandFilterSelect], 1);
}

TEST_F(ClocksCalculate, A9600kHzPairNeedsItsWholeInterface) {
    struct Case {
        const char* name;
        void (*spoil)(Helx7100Blueprint&);
    };
    // Each row breaks one condition of the special pair. What remains is an ordinary request to
    // which neither the refusal nor the list applies.
    const Case cases[] = {
        {"lanes", [](Helx7100Blueprint& b) { b.txChannel[0].ssiNumLane = CVN_HELX7100_SSI_ONE_LANE; }},
        {"type", [](Helx7100Blueprint& b) { b.rxChannel[0].ssiType = CVN_HELX7100_SSI_TYPE_LVDS; }},
        {"data rate", [](Helx7100Blueprint& b) { b.rxChannel[0].ssiDataRate = SsiDataRate_Double; }},
        {"interface rate", [](Helx7100Blueprint& b) { b.txChannel[0].ssiInterfaceRate_Hz = 19200000; }},
        {"one channel", [](Helx7100Blueprint& b) { b.txChannel[0].enabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blueprint = Helx7100Blueprint();
        request9600Pair(blueprint, 0);
        c.spoil(blueprint);
        // The lower bound lets the library reach 153.6 MHz by itself. A result of 0 without the
        // relaxed setting thus shows that the pair rule was not applied.
        EXPECT_EQ(calculate(150000000), 0);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ClocksCalculate, ALowRateDesignSkipsThe9600kHzPairRules) {
    request9600Pair(blueprint, 0);
    // 48000 x 3200 = 153.6 MHz, the same clock as the pair's, so the library can design the two
    // together.
    request(blueprint.rxChannel[1], 48000, 12000);
    // 48 kHz reaches 153.6 MHz too; beside a low rate the pair is neither refused nor corrected.
    LibraryDouble::edit = [](const LibraryOutputs& out) { out.rx[0][kFirstFactorStage] = 5; };
    EXPECT_EQ(calculate(150000000), 0);
    EXPECT_TRUE(messages().empty());
    // The pair list would have turned this 5 into 1.
    EXPECT_EQ(summaries[0].rxDataPath.stages[kFirstFactorStage], 5);
}

}  // namespace
}  // namespace datapath_test
