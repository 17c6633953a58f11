/*
 * Checks the embedded register map text twice: parsed here with a strict line pattern, and loaded
 * through the library into its two lookup tables. The first group of tests shares one parsed list,
 * built on first use and then only read, so the tests can run in any order. Counts by name prefix
 * and by name part pin down the content, and the last test confirms that the library's loader
 * arrives at the same number of entries.
 */
#include "BuiltInTexts.h"

#include <quillet/Resources.h>
#include <quillet/SpiRegs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Corvane::Quillet::SpiRegs;

struct Definition {
    std::string name;
    unsigned address;
};

const std::vector<Definition>& definitions() {
    // Parsed once, by whichever test asks first; a malformed line is therefore reported under that
    // test alone, while later tests see only a shorter list.
    static const auto parsed = [] {
        std::vector<Definition> result;
        const std::regex form("parameter (ADDR_[A-Z0-9_]+) = ([0-9A-F]{4})");
        for (const auto& line : ChipData::crlfLines(ChipData::text(spi_helx7100_c0_tv, spi_helx7100_c0_tv_len))) {
            std::smatch match;
            // The whole line has to match, so trailing text or lower-case hex digits are rejected;
            // the four digits also guarantee that stoul below succeeds and stays within 0xFFFF.
            if (!std::regex_match(line, match, form)) {
                ADD_FAILURE() << "not a definition line: " << line;
                continue;
            }
            result.push_back({match[1], static_cast<unsigned>(std::stoul(match[2], nullptr, 16))});
        }
        return result;
    }();
    return parsed;
}

std::size_t countNames(const std::function<bool(const std::string&)>& wanted) {
    return std::count_if(definitions().begin(), definitions().end(),
                         [&](const Definition& definition) { return wanted(definition.name); });
}

std::size_t namesStartingWith(const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the name.
    return countNames([&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
}

std::size_t namesContaining(const std::string& part) {
    return countNames([&](const std::string& name) { return name.find(part) != std::string::npos; });
}

TEST(RegisterMapText, IsEightThousandFiveHundredAndTwentyFourDefinitionLines) {
    const std::string text = ChipData::text(spi_helx7100_c0_tv, spi_helx7100_c0_tv_len);
    EXPECT_EQ(ChipData::lineEndFault(text), "");
    EXPECT_EQ(ChipData::crlfLines(text).size(), 8524u);
    EXPECT_EQ(definitions().size(), 8524u);
    EXPECT_EQ(spi_helx7100_c0_tv_len, 658890u);
}

TEST(RegisterMapText, DefinesEveryNameAndEveryAddressOnceOutOfOrder) {
    std::set<std::string> names;
    std::set<unsigned> addresses;
    for (const auto& definition : definitions()) {
        EXPECT_TRUE(names.insert(definition.name).second) << definition.name;
        EXPECT_TRUE(addresses.insert(definition.address).second) << definition.address;
    }
    EXPECT_EQ(*addresses.begin(), 0x0000u);
    EXPECT_EQ(*addresses.rbegin(), 0x3F37u);
    // The text is not in ascending address order, so code reading it must not rely on that.
    EXPECT_FALSE(std::is_sorted(definitions().begin(), definitions().end(),
                                [](const Definition& a, const Definition& b) { return a.address < b.address; }));
}

TEST(RegisterMapText, HasTheBlocksOfTheChip) {
    const std::map<std::string, std::size_t> blocks{
        {"ADDR_SPI_CORE_", 1978}, {"ADDR_SPI_RX1_", 1373}, {"ADDR_SPI_RX2_", 1373}, {"ADDR_SPI_RXB1_", 847},
        {"ADDR_SPI_RXB2_", 482},  {"ADDR_SPI_TX1_", 568},  {"ADDR_SPI_TX2_", 568},  {"ADDR_SPI_TXB1_", 315},
        {"ADDR_SPI_TXB2_", 315},  {"ADDR_SPI_AUX_", 141},  {"ADDR_SPI_CLK_", 141},  {"ADDR_SPI_RF1_", 141},
        {"ADDR_SPI_RF2_", 141},   {"ADDR_CLK_PLL_", 141}};
    std::size_t total = 0;
    for (const auto& [prefix, count] : blocks) {
        EXPECT_EQ(namesStartingWith(prefix), count) << prefix;
        total += count;
    }
    // No prefix here begins another, so no name is counted twice, and reaching the full total
    // proves that no name lies outside these blocks.
    EXPECT_EQ(total, 8524u);
    // All blocks but ADDR_CLK_PLL_: 8524 - 141 = 8383.
    EXPECT_EQ(namesStartingWith("ADDR_SPI_"), 8383u);
    EXPECT_GT(namesStartingWith("ADDR_SPI_CORE_1_"), 0u);
    EXPECT_GT(namesStartingWith("ADDR_SPI_CORE_2_"), 0u);
}

TEST(RegisterMapText, HasTheSliceMarksInAsManyNamesAsTheChip) {
    // Unlike the blocks, these parts neither exclude each other nor cover every name: the 1978
    // ADDR_SPI_CORE_ names are among the 5588 with _CORE_.
    const std::map<std::string, std::size_t> parts{
        {"_CORE_", 5588}, {"_TX_", 983}, {"_RX_", 1000}, {"_ORX_", 225}, {"_CVN_", 16}};
    for (const auto& [part, count] : parts) EXPECT_EQ(namesContaining(part), count) << part;
    EXPECT_EQ(namesStartingWith("ADDR_SPI_CORE_CVN_SPI_COMMON_"), 16u);
}

TEST(RegisterMapText, LoadsIntoTablesWithOneNamePerAddress) {
    std::stringstream text(ChipData::text(spi_helx7100_c0_tv, spi_helx7100_c0_tv_len));
    Corvane::Quillet::SpiRegsNameToAddress names;
    Corvane::Quillet::SpiRegsAddressToNames addresses;
    SpiRegs::loadSpiRegs(text, names, addresses);

    EXPECT_EQ(names.size(), 8524u);
    EXPECT_EQ(addresses.size(), 8524u);
    for (const auto& [address, list] : addresses) EXPECT_EQ(list.size(), 1u) << address;

    EXPECT_EQ(SpiRegs::getSpiRegAddr(names, "ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0"), 0x0010);
    for (const std::string name : {"ADDR_SPI_CORE_1_SOFTWARE_SPARE_REGISTERS_SOFTWARE_SPARE_5",
                                   "ADDR_SPI_TX1_CORE_SOFTWARE_SPARE_REGISTERS_SOFTWARE_SPARE_6"}) {
        // Stops the test before names.at would throw on an absent name.
        ASSERT_EQ(names.count(name), 1u) << name;
        EXPECT_EQ(SpiRegs::getSpiRegName(addresses, names.at(name), "_CORE_"), name);
    }
}

}  // namespace
