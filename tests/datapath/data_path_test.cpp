/*
 * Tests the stage tables by themselves, without running a design. One part replaces single factors
 * by index; the other moves an interpolation factor from a stage into the preprocessor entry, so
 * that the total factor stays the same. Both change the table in place and answer 0, or 255 with a
 * recorded message. The preprocessor step also keeps a flag in the table, which makes the order
 * and number of calls matter.
 */
#include "DesignFixture.h"

namespace datapath_test {
namespace {

using DataPathOverride = DesignTest;

/// A designed transmit table whose entries 5 to 17 hold 2 at 8 (block 24) and 12 (block 18), 3 at
/// 16 (block 10).
TxDataPath<unsigned char> designedTx() {
    TxDataPath<unsigned char> path;
    path.stages.fill(1);
    path.stages[TxStage::kInterpolateBy2Block24] = 2;
    path.stages[TxStage::kInterpolateBy2Block18] = 2;
    path.stages[TxStage::kInterpolateBy3Block10] = 3;
    // The fill above wrote 1 here as well. Starting from 0 makes the later writes of 1, 2 or 3
    // visible.
    path.stages[TxStage::kPreprocessorInterpolation] = 0;
    return path;
}

TEST_F(DataPathOverride, ReplacesOnlyTheFactorEntries) {
    struct Case {
        uint8_t index;
        uint8_t status;
    };
    // Entries 2 and 17 are the ends of the factor range, with 1 and 18 just outside it. 255 lies
    // beyond the whole table and must not be written either.
    const Case cases[] = {{0, 255}, {1, 255}, {2, 0}, {9, 0}, {17, 0}, {18, 255}, {23, 255}, {255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.index});
        RxDataPath<unsigned char> rx;
        TxDataPath<unsigned char> tx;
        EXPECT_EQ(rx.overrideDecimationValue(c.index, 7), c.status);
        EXPECT_EQ(tx.overrideInterpolationValue(c.index, 7), c.status);
        for (std::size_t i = 0; i < rx.stages.size(); ++i)
            EXPECT_EQ(rx.stages[i], i == c.index && c.status == 0 ? 7 : 0);
        for (std::size_t i = 0; i < tx.stages.size(); ++i)
            EXPECT_EQ(tx.stages[i], i == c.index && c.status == 0 ? 7 : 0);
    }
    // Five of the eight rows are refused, once for each table. The receive table is called first,
    // so the messages alternate, starting with decimation.
    EXPECT_EQ(messages().size(), 2u * 5u);
    EXPECT_EQ(messages().front(), error("DataPath", 108, "Decimation override index out of range."));
    EXPECT_EQ(messages()[1], error("DataPath", 181, "Interpolation override index out of range."));
}

using Preprocessor = DesignTest;

TEST_F(Preprocessor, TakesOverTheHighestStageOfItsFactor) {
    TxDataPath<unsigned char> path = designedTx();
    // The search runs down from entry 17 and meets the 2 in entry 12 before the one in entry 8.
    // The total stays at 12: before, 2 x 2 x 3 in the stages; afterwards, 2 x 3 in the stages
    // times 2 in the preprocessor.
    EXPECT_EQ(path.PreprocessorInterpolation_Set(2), 0);
    EXPECT_EQ(path.stages[TxStage::kInterpolateBy2Block18], 1);
    EXPECT_EQ(path.stages[TxStage::kInterpolateBy2Block24], 2);
    EXPECT_EQ(path.stages[TxStage::kPreprocessorInterpolation], 2);
    EXPECT_EQ(path.preprocessorInterpolationApplied, 1);
    EXPECT_TRUE(messages().empty());

    // A second application would take another stage.
    EXPECT_EQ(path.PreprocessorInterpolation_Set(2), 255);
    // Entry 8 still had a 2 to give, so it is the flag that causes the refusal.
    EXPECT_EQ(path.stages[TxStage::kInterpolateBy2Block24], 2);
    EXPECT_EQ(messages(),
              std::vector<std::string>{error("DataPath", 322, "Unable to set the preprocessor interpolation.")});

    // The search starts at the last stage, entry 17.
    path = designedTx();
    path.stages[17] = 2;
    EXPECT_EQ(path.PreprocessorInterpolation_Set(2), 0);
    EXPECT_EQ(path.stages[17], 1);
    EXPECT_EQ(path.stages[12], 2);
}

TEST_F(Preprocessor, SearchesOnlyEntriesFiveToSeventeen) {
    TxDataPath<unsigned char> path = designedTx();
    // A factor of 3 below entry 5 is not the preprocessor's.
    path.stages[TxStage::kInterpolateBy3Block40] = 3;
    path.stages[TxStage::kInterpolateBy3Block10] = 1;
    EXPECT_EQ(path.PreprocessorInterpolation_Set(3), 255);
    EXPECT_EQ(path.stages[TxStage::kInterpolateBy3Block40], 3);
    // A refused factor still gets written to this entry. The flag stays 0, however, so the next
    // call, with a 3 now in range, is accepted.
    EXPECT_EQ(path.stages[TxStage::kPreprocessorInterpolation], 3);
    EXPECT_EQ(path.preprocessorInterpolationApplied, 0);
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  error("DataPath", 333, "Current configuration does not support a preprocessor interpolation of 3.")});

    path.stages[TxStage::kInterpolateBy2Block30] = 3;
    EXPECT_EQ(path.PreprocessorInterpolation_Set(3), 0);
    EXPECT_EQ(path.stages[TxStage::kInterpolateBy2Block30], 1);
}

TEST_F(Preprocessor, OneKeepsTheTableAndTheFlagClear) {
    TxDataPath<unsigned char> path = designedTx();
    EXPECT_EQ(path.PreprocessorInterpolation_Set(1), 0);
    EXPECT_EQ(path.stages[TxStage::kPreprocessorInterpolation], 1);
    EXPECT_EQ(path.preprocessorInterpolationApplied, 0);
    // A factor of 1 takes no stage and leaves the flag clear, so a real factor can still follow;
    // the 3 comes out of entry 16.
    EXPECT_EQ(path.PreprocessorInterpolation_Set(3), 0);
    EXPECT_EQ(path.stages[TxStage::kInterpolateBy3Block10], 1);
    EXPECT_EQ(path.stages[TxStage::kPreprocessorInterpolation], 3);
}

TEST_F(Preprocessor, LeavesAnUndesignedTableAlone) {
    TxDataPath<unsigned char> path = designedTx();
    // The 0 in the first factor entry makes the table count as undesigned. The flag is set as
    // well, so that testing it first would give 255 and a message instead of a silent 0.
    path.stages[kFirstFactorStage] = 0;
    path.preprocessorInterpolationApplied = 1;
    const auto before = path.stages;
    EXPECT_EQ(path.PreprocessorInterpolation_Set(2), 0);
    EXPECT_EQ(path.stages, before);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace datapath_test
