/*
 * Pins down how port, channel and LO codes become indices and masks, and how SSI settings are
 * checked. The Decode lookups report a refused code by throwing and recording the text in
 * ErrorHandler::exceptions_, while Validate::SsiConfiguration returns -1 and appends to
 * ErrorHandler::messages_. Both lists are static and keep growing, so every check compares sizes
 * before and after. The expected texts quote source line numbers of the library, so moving code
 * there changes them.
 */
#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Corvane::Helx7100::Native;

namespace {

cvn_common_Port port(int code) { return static_cast<cvn_common_Port>(code); }
cvn_common_ChannelNumber channel(int code) { return static_cast<cvn_common_ChannelNumber>(code); }

// Runs `call`, expects it to throw `text` and to record the same text once.
template <typename Call>
void expectRecordedThrow(Call call, const std::string& text) {
    // Both counts are taken before the call, since earlier tests may have left entries behind.
    const size_t before = ErrorHandler::exceptions_.size();
    const size_t messages = ErrorHandler::messages_.size();
    try {
        call();
        // FAIL returns from this helper only, so the calling test carries on with its next code.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
    ASSERT_EQ(ErrorHandler::exceptions_.size(), before + 1);
    // A thrown error must not show up in the message list as well; that list is for errors
    // reported by status.
    EXPECT_EQ(ErrorHandler::messages_.size(), messages);
}

}  // namespace

TEST(Decode, PortChannelToIndexCoversEveryPortAndOddChannelCodes) {
    struct Case {
        int port, channel, index;
    };
    // Channel 1 gives the even index and any other tried code the odd one, so port 2 with channel
    // 0 or 3 gives 3. Ports 2, 3 and 4 start at 2, 4 and 6. Port 1 and the unknown ports 9 and -1
    // start at 0, so they share indices with port 0 and raise no error.
    const Case cases[] = {{0, 1, 0}, {0, 2, 1}, {2, 1, 2}, {2, 2, 3}, {3, 1, 4}, {3, 2, 5}, {4, 1, 6},
                          {4, 2, 7}, {1, 1, 0}, {1, 2, 1}, {2, 0, 3}, {2, 3, 3}, {9, 1, 0}, {-1, 7, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Decode::PortChannelToIndex(port(c.port), channel(c.channel)), c.index)
            << "port " << c.port << " channel " << c.channel;
    }
}

TEST(Decode, PortChannelToRxChannelGivesTheMasksAndRefusesTx) {
    struct Case {
        int port, channel, mask;
    };
    // Port 0 uses bits 0 and 1, and ports 2 to 4 use bit pairs from bit 4 up, which leaves bits 2
    // and 3 unused. As with the index, channel 7 counts as the second channel.
    const Case cases[] = {{0, 1, 1},  {0, 2, 2},   {0, 7, 2},   {2, 1, 16}, {2, 2, 32},
                          {3, 1, 64}, {3, 2, 128}, {4, 1, 256}, {4, 2, 512}};
    for (const Case& c : cases) {
        EXPECT_EQ(Decode::PortChannelToRxChannel(port(c.port), channel(c.channel)), c.mask);
    }
    // Port 1 is refused here although PortChannelToIndex accepts it.
    for (int bad : {1, 5, -1}) {
        expectRecordedThrow([&] { Decode::PortChannelToRxChannel(port(bad), channel(1)); },
                            "In src/velmora/Utilities on line 54: "
                            "Cannot convert given port and channelNumber to an RxChannel type");
    }
}

// Unlike PortChannelToIndex, these two have no fallback: the codes next to the valid pair, 0 and
// 3, throw.
TEST(Decode, IndexLookupsAcceptOnlyTheirTwoCodes) {
    EXPECT_EQ(Decode::ChannelNumberToIndex(channel(1)), 0);
    EXPECT_EQ(Decode::ChannelNumberToIndex(channel(2)), 1);
    EXPECT_EQ(Decode::LoSelToIndex(static_cast<cvn_helx7100_LoSel>(1)), 0u);
    EXPECT_EQ(Decode::LoSelToIndex(static_cast<cvn_helx7100_LoSel>(2)), 1u);
    for (int bad : {0, 3}) {
        expectRecordedThrow([&] { Decode::ChannelNumberToIndex(channel(bad)); },
                            "In src/velmora/Utilities on line 139: Unable to resolve the channel number");
        expectRecordedThrow([&] { Decode::LoSelToIndex(static_cast<cvn_helx7100_LoSel>(bad)); },
                            "In src/velmora/Utilities on line 153: Unsupported cvn_helx7100_LoSel_e");
    }
}

TEST(Validate, SsiConfigurationAppliesTheFirstFailingRule) {
    struct Case {
        int type, format, lanes;
        int line;
        const char* text;
    };
    // A null text marks a setting that must pass. Where two rules fail, the earlier one is
    // reported: type 2 with format 2 and lanes 0 names the format, not the lanes. For type 1,
    // lanes 1 is refused whatever the format here, but lanes 2 only with format 2. Types 0 and 3
    // pass even with odd codes.
    const Case cases[] = {
        {2, 4, 1, 0, nullptr},
        {2, 3, 1, 0, nullptr},
        {2, 2, 0, 171, "LVDS must have a data format of 16-bit or 12-bit I/Q data."},
        {2, 7, 1, 171, "LVDS must have a data format of 16-bit or 12-bit I/Q data."},
        {2, 3, 0, 176, "LVDS must have number of lanes set to 2."},
        {1, 3, 1, 184, "CMOS cannot have a data format of 12-bit I/Q data."},
        {1, 4, 1, 189, "CMOS cannot have number of lanes set to 2."},
        {1, 2, 2, 196, "CMOS must have number of lanes set to 1 if data format is 16-bit I only data."},
        {1, 2, 0, 0, nullptr},
        {1, 0, 0, 0, nullptr},
        {1, 1, 2, 0, nullptr},
        {1, 4, 0, 0, nullptr},
        {1, 5, 2, 0, nullptr},
        {1, 6, 0, 0, nullptr},
        {0, 3, 1, 0, nullptr},
        {0, 2, 5, 0, nullptr},
        {3, 9, 9, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The outcome must be the same for each rate, including the out-of-range 42, so the rate
        // takes no part in these rules.
        for (int rate : {0, 1, 42}) {
            const size_t before = ErrorHandler::messages_.size();
            const int8_t status = Validate::SsiConfiguration(
                static_cast<cvn_helx7100_SsiType>(c.type), static_cast<cvn_helx7100_SsiDataFormat>(c.format),
                static_cast<cvn_helx7100_SsiNumLane>(c.lanes), static_cast<SsiDataRate>(rate));
            SCOPED_TRACE(testing::Message() << c.type << "/" << c.format << "/" << c.lanes);
            if (!c.text) {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(ErrorHandler::messages_.size(), before);
                continue;
            }
            EXPECT_EQ(status, -1);
            ASSERT_EQ(ErrorHandler::messages_.size(), before + 1);
            EXPECT_EQ(ErrorHandler::messages_.back(),
                      "ERROR: In src/velmora/Utilities on line " + std::to_string(c.line) + ": " + c.text);
        }
    }
}
