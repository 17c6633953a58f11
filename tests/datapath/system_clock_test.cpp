/*
 * Checks how the designer derives one system clock from the designed data paths, and whether the
 * VCO frequency that follows from a clock is acceptable. A candidate is a channel's sampling rate
 * times the factors in its stage table, and the candidates have to agree. The fixture holds the
 * blueprint, the summaries with the tables and the output clock. Tests fill in rates and tables
 * and then call calculate(), so whatever one call was given stays in place for the next call of
 * the same test.
 */
#include "DesignFixture.h"

#include <ErrorText.h>

namespace datapath_test {
namespace {

class SystemClock : public DesignTest {
protected:
    SystemClock() {
        // The calculation throws when both results of the first pair are zero, so the other tests
        // need this starting value.
        for (ClockSummary& s : summaries) s.clockResultA = s.clockResultB = 1.0;
    }

    /// A designed table of the given product, all of it in the SCIC.
    static void design(RxDataPath<unsigned char>& path, uint8_t product) {
        // Ones are neutral in the product, whereas a table left at its initial zeros counts as not
        // designed.
        path.stages.fill(1);
        path.stages[RxStage::kScicBlock23] = product;
    }
    static void design(TxDataPath<unsigned char>& path, uint8_t product) {
        path.stages.fill(1);
        path.stages[TxStage::kScicBlock32] = product;
        // Zero switches this entry off and does not make the product zero: 61440000 x 3 still
        // gives 184320000 in the first test.
        path.stages[TxStage::kDirectFmFsk] = 0;
    }

    int8_t calculate() { return designer.SystemClockFrequency_Calculate(blueprint, summaries, clock); }

    Helx7100Blueprint blueprint;
    ClockSummaries summaries{};
    // No test computes 7, so finding it afterwards shows that a failed call left the output alone.
    uint32_t clock = 7;
};

TEST_F(SystemClock, AllDesignedTablesMustAgree) {
    // No channel is enabled here; a designed table is enough to bring in a candidate. 30720000 x 6
    // and 61440000 x 3 both give 184320000.
    blueprint.rxChannel[0].samplingRate_Hz = 30720000;
    blueprint.txChannel[1].samplingRate_Hz = 61440000;
    design(summaries[0].rxDataPath, 6);
    design(summaries[1].txDataPath, 3);  // 3 x entry 25 of 1
    ASSERT_EQ(calculate(), 0);
    EXPECT_EQ(clock, 184320000u);

    blueprint.txChannel[1].samplingRate_Hz = 51200000;  // 153.6 MHz
    clock = 7;
    EXPECT_EQ(calculate(), -1);
    EXPECT_EQ(clock, 7u);
    EXPECT_EQ(messages(),
              std::vector<std::string>{error("FilterDesigner", 400, "No common system clock can be found")});
}

TEST_F(SystemClock, CountsThePreprocessorAndDirectFmFsk) {
    blueprint.txChannel[0].samplingRate_Hz = 24000;
    design(summaries[0].txDataPath, 1);
    // 24000 x 1920 = 46080000. The remaining entries are 1, so the factor 1920 comes with this
    // one.
    summaries[0].txDataPath.stages[TxStage::kDirectFmFsk] = 1;
    ASSERT_EQ(calculate(), 0);
    EXPECT_EQ(clock, 46080000u);

    blueprint.txChannel[1].samplingRate_Hz = 7680000;
    design(summaries[1].txDataPath, 3);
    // 7680000 x 3 x 2 = 46080000, which matches the first transmitter, whose table still takes
    // part.
    summaries[1].txDataPath.stages[TxStage::kPreprocessorInterpolation] = 2;
    ASSERT_EQ(calculate(), 0);
    EXPECT_EQ(clock, 46080000u);
}

TEST_F(SystemClock, AnEnabledChannelNeedsADesignedTable) {
    design(summaries[0].rxDataPath, 6);
    blueprint.rxChannel[0].samplingRate_Hz = 30720000;
    blueprint.rxChannel[1].enabled = true;
    EXPECT_EQ(calculate(), -1);
    // With Rx2 off again, the missing table of Tx1 is all that the second call can report.
    blueprint.rxChannel[1].enabled = false;
    blueprint.txChannel[0].enabled = true;
    EXPECT_EQ(calculate(), -1);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{error("FilterDesigner", 366, "Interface rate for Rx2 not supported"),
                                        error("FilterDesigner", 380, "Interface rate for Tx1 not supported")}));
}

TEST_F(SystemClock, ZeroOrNoCandidates) {
    EXPECT_EQ(calculate(), -1);
    // A product of zero is another failure than having no table: it counts as a candidate and is
    // refused later, at 405 and not 387.
    design(summaries[1].rxDataPath, 0);  // designed, product 0
    EXPECT_EQ(calculate(), -1);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{error("FilterDesigner", 387, "No channels are enabled"),
                                        error("FilterDesigner", 405, "No common system clock can be found")}));
}

TEST_F(SystemClock, AClockBeyond32BitsIsNoClock) {
    // 255^4 x 4294967295 wraps to a plausible value in 32 bits.
    for (int n = 0; n < 2; ++n) {
        // The true product, about 1.8 x 10^19, fits in 64 unsigned bits; cut to 32 it would be
        // 66716671. Both receivers get the same numbers, so the refusal cannot come from a
        // mismatch.
        blueprint.rxChannel[n].samplingRate_Hz = 4294967295u;
        design(summaries[n].rxDataPath, 255);
        for (std::size_t i = RxStage::kDecimateBy2Block35; i <= RxStage::kDecimateBy2Block39; ++i) {
            summaries[n].rxDataPath.stages[i] = 255;
        }
    }
    EXPECT_EQ(calculate(), -1);
    EXPECT_EQ(clock, 7u);
    EXPECT_EQ(messages(),
              std::vector<std::string>{error("FilterDesigner", 405, "No common system clock can be found")});
}

TEST_F(SystemClock, ThrowsWhenTheFirstPairHasNoClockResults) {
    design(summaries[1].txDataPath, 6);
    blueprint.txChannel[1].samplingRate_Hz = 30720000;
    // The only designed table is in the second pair, whose results stay at 1.0, and the call
    // throws all the same.
    summaries[0].clockResultA = summaries[0].clockResultB = 0.0;
    const std::size_t before = ErrorHandler::exceptions_.size();
    EXPECT_EQ(TestSupport::errorText([&] { calculate(); }),
              "In src/velmora/FilterDesigner on line 392: Unknown error calculating system clock");
    EXPECT_EQ(ErrorHandler::exceptions_.size(), before + 1);
    // One non-zero result of the two is enough.
    summaries[0].clockResultB = 2.0;
    EXPECT_EQ(calculate(), 0);
}

// The VCO is 48 times the clock in PLL mode 0 and 24 times in modes 1 and 3. In mode 0, 184320005
// gives 8847360240 and passes, while 184320002 gives 8847360096 and fails.
TEST_F(SystemClock, VcoMustBeWholeTensOfHertz) {
    struct Case {
        uint32_t clock;
        int pllMode;
        uint64_t vco;
        int8_t status;
    };
    const Case cases[] = {
        {184320005, 0, 8847360240, 0},  {184320005, 1, 4423680120, 0},  {184320005, 3, 4423680120, 0},
        {184320002, 0, 8847360096, -1}, {184320002, 1, 4423680048, -1}, {200000000, 0, 9600000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        blueprint.clockPllMode = static_cast<ClockPllMode>(c.pllMode);
        uint64_t vco = 0;
        EXPECT_EQ(designer.VcoFrequency_Validate(blueprint, c.clock, vco), c.status);
        // The frequency is written even when it is refused.
        EXPECT_EQ(vco, c.vco);
    }
    const std::string text = error("FilterDesigner", 435, "VCO frequency resolution unattainable.");
    EXPECT_EQ(messages(), (std::vector<std::string>{text, text}));
}

}  // namespace
}  // namespace datapath_test
