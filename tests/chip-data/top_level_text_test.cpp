/*
 * Checks the built-in top-level text first as literal lines and then as the parsed result. Both
 * tests read the same constant string, and the second compares the parsed processors with the
 * stream sources, so the two sets of built-in data must agree on names and files.
 */
#include "BuiltInTexts.h"

#include <quillet/Resources.h>
#include <quillet/TopLevelInfo.h>

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

namespace {

using Corvane::Quillet::TopLevelInfo;

const std::string builtIn = ChipData::text(top_level_txt, top_level_txt_len);

TEST(TopLevelText, IsTheFourteenLinesOfTheChip) {
    const std::vector<std::string> expected{
        "ProductID: 7100",
        "ProfileID: 5",
        "MajorVersionID: 0",
        "MinorVersionID: 8",
        "MaintVersionID: 5",
        "BuildVersionID: 0",
        "Debug: false",
        "#syntax for each processor (no spaces in the optional parameters):",
        "#<name> <input filename/abs path> [optional <size=0:65535> <binaryBase=00000000> "
        "<numStreams=0:255> <imageOffset=0000>]",
        "main stream_image_main.txt",
        "tx1 stream_image_tx1.txt",
        "tx2 stream_image_tx2.txt",
        "rx1 stream_image_rx1.txt",
        "rx2 stream_image_rx2.txt",
    };
    EXPECT_EQ(ChipData::lineEndFault(builtIn), "");
    EXPECT_EQ(ChipData::crlfLines(builtIn), expected);
    // The fourteen lines hold 414 characters, and a CRLF after each, the last included, adds 28:
    // 442 in all.
    EXPECT_EQ(top_level_txt_len, 442u);
}

TEST(TopLevelText, ReadsAsProduct7100WithTheFiveProcessors) {
    std::stringstream stream(builtIn);
    const auto info = TopLevelInfo::readTopLevelTxtFile(stream, "MEMORY", false);
    // Product, profile, version 0.8.5.0 and debug off.
    EXPECT_EQ(std::make_tuple(info->productId(), info->profileId(), info->majorVersionId(), info->minorVersionId(),
                              info->maintVersionId(), info->buildVersionId(), info->debugMode()),
              std::make_tuple(7100u, 5u, 0, 8, 5, 0, false));
    EXPECT_EQ(info->topLevelDirectory(), "");

    const auto processors = info->processorInfoDict();
    // Equal sizes together with at(), which throws on a missing name, show that the two sets of
    // processors are the same.
    ASSERT_EQ(processors.size(), ChipData::streamSources().size());
    for (const auto& source : ChipData::streamSources()) {
        SCOPED_TRACE(source.processor);
        const auto entry = processors.at(source.processor);
        EXPECT_EQ(entry->filename(), source.fileName);
        // The processor lines give no optional parameters, so the numbers stay 0.
        EXPECT_EQ(entry->size(), 0);
        EXPECT_EQ(entry->binaryBase(), 0u);
        EXPECT_EQ(entry->numStreams(), 0);
        EXPECT_EQ(entry->imageOffset(), 0);
    }
}

}  // namespace
