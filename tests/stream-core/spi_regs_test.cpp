/*
 * Checks how register definition text becomes two maps, name to address and address to names, and
 * how lookups work in both directions. The load tests pass text through Tables::load, or call
 * SpiRegs::loadSpiRegs directly when a failure is expected, and then compare both maps. The lookup
 * tests build their maps by hand, so a fault in loading can't hide one in lookup. Error messages
 * are part of what is checked, so rewording one means changing the tests too.
 */
#include "ErrorText.h"

#include <quillet/SpiRegs.h>

#include <gtest/gtest.h>

#include <sstream>

using TestSupport::errorText;
using namespace Corvane::Quillet;
using Names = std::vector<std::string>;

namespace {

// The maps outlive a call to load, so a test can load twice and see what the second text does to
// the entries of the first.
struct Tables {
    SpiRegsNameToAddress names;
    SpiRegsAddressToNames addresses;

    void load(const std::string& text) {
        std::stringstream stream(text);
        SpiRegs::loadSpiRegs(stream, names, addresses);
    }
};

}  // namespace

// The first word has to be exactly parameter, in lower case, at the start of the line and followed
// by a space. The capitalised, indented, tabbed and prefixed lines are skipped without an error.
TEST(SpiRegsLoad, ReadsDefinitionLinesOnly) {
    Tables t;
    t.load(
        "// register map\r\n"
        "parameter ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 = 0010\r\n"
        "\n"
        "Parameter CAPITAL = 0020\n"
        " parameter INDENTED = 0030\n"
        "parameter\tTABBED = 0040\n"
        "xparameter PREFIXED = 0050\n"
        "parameter LAST = 0060 trailing words");
    // LAST is loaded although its line has no newline and goes on after the address, and the \r
    // before a newline doesn't disturb the address of the CONFIG0 line.
    EXPECT_EQ(t.names, (SpiRegsNameToAddress{{"ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0", 0x0010}, {"LAST", 0x0060}}));
    EXPECT_EQ(t.addresses,
              (SpiRegsAddressToNames{{0x0010, {"ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0"}}, {0x0060, {"LAST"}}}));
}

TEST(SpiRegsLoad, AddressWordsAreHexadecimalCutTo16Bits) {
    // The low 16 bits are kept, so 12345 gives 0x2345 and -1 gives 0xFFFF. Reading stops at the
    // first character that isn't a hexadecimal digit, so 12G gives 0x12 and a trailing \r is
    // harmless.
    const std::vector<std::pair<std::string, uint16_t>> cases = {
        {"0x1F", 0x001F},     {"0X1f", 0x001F},   {"12345", 0x2345}, {"-1", 0xFFFF},
        {"7FFFFFFF", 0xFFFF}, {"00AB\r", 0x00AB}, {"12G", 0x0012}};
    for (const auto& [word, address] : cases) {
        Tables t;
        t.load("parameter R = " + word + "\n");
        EXPECT_EQ(t.names.at("R"), address) << word;
    }
}

TEST(SpiRegsLoad, FailingLineLeavesBothTablesUnchanged) {
    // Words are split at single spaces and the fourth is the address. The two spaces after B make
    // an empty third word, which moves = into the address place, hence the stoi error.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"parameter B = G1", "invalid stoi argument"},
        {"parameter B = 1FFFFFFFF", "stoi argument out of range"},
        {"parameter B  = 0010", "invalid stoi argument"},
        {"parameter B =", "register definition without a name and an address: parameter B ="},
        {"parameter", "register definition without a name and an address: parameter"},
    };
    for (const auto& [line, reason] : cases) {
        Tables t;
        t.load("parameter OLD = 0001\n");
        const auto names = t.names;
        const auto addresses = t.addresses;
        // The bad line stands between two good ones: NEW, read before the failure, must not reach
        // the maps either.
        std::stringstream text("parameter NEW = 0002\n" + line + "\nparameter LATER = 0003\n");
        try {
            SpiRegs::loadSpiRegs(text, t.names, t.addresses);
            ADD_FAILURE() << "no error for " << line;
        } catch (const std::invalid_argument& e) {
            // A number that is too large also arrives as std::invalid_argument with this prefix. A
            // std::out_of_range would pass the handler and fail the test.
            EXPECT_EQ(std::string(e.what()), "Can't load SPI reg map: " + reason);
        }
        EXPECT_EQ(t.names, names) << line;
        EXPECT_EQ(t.addresses, addresses) << line;
    }
}

TEST(SpiRegsLoad, EmptyTextClearsTheTables) {
    Tables t;
    t.load("parameter OLD = 0001\n");
    // A load replaces the old contents instead of adding to them, even when the text defines
    // nothing.
    t.load("");
    EXPECT_TRUE(t.names.empty());
    EXPECT_TRUE(t.addresses.empty());
}

TEST(SpiRegsLoad, FirstDefinitionOfANameWinsAndEveryDefinitionIsListed) {
    Tables t;
    t.load("parameter TWICE = 0010\nparameter OTHER = 0010\nparameter TWICE = 0020\nparameter TWICE = 0010\n");
    EXPECT_EQ(t.names.at("TWICE"), 0x0010);
    // Names are listed in the order of the text with repeats kept, so the two maps need not mirror
    // each other: 0x0020 lists TWICE, but TWICE maps to 0x0010.
    EXPECT_EQ(t.addresses.at(0x0010), (Names{"TWICE", "OTHER", "TWICE"}));
    EXPECT_EQ(t.addresses.at(0x0020), Names{"TWICE"});
}

TEST(SpiRegsLookup, NameToAddress) {
    const SpiRegsNameToAddress names = {{"N", 0x1234}, {"ADD", 0x0042}};
    // The table is asked before the token is read as a number: ADD gives its entry 0x0042, while
    // add, which differs in case, gives the number 0x0ADD.
    const std::vector<std::pair<std::string, uint16_t>> found = {{"N", 0x1234},    {"ADD", 0x0042}, {"1f", 0x001F},
                                                                 {"0x10", 0x0010}, {"-1", 0xFFFF},  {"12345", 0x2345},
                                                                 {"add", 0x0ADD}};
    for (const auto& [name, address] : found) {
        EXPECT_EQ(SpiRegs::getSpiRegAddr(names, name), address) << name;
    }
    // A token is an address only when it is wholly a hexadecimal number.
    for (const std::string name : {"n", "XYZ", "ADDR_NONE", "0x", "", "1F ", "FFFFFFFFF"}) {
        EXPECT_EQ(errorText([&] { SpiRegs::getSpiRegAddr(names, name); }),
                  "SPI Register name " + name + " was not found in SPI Address look up table");
        EXPECT_THROW(SpiRegs::getSpiRegAddr(names, name), std::invalid_argument);
    }
}

TEST(SpiRegsLookup, AddressToNameChoosesBySlice) {
    // A name that contains the slice is preferred. Failing that, these cases give the first name
    // without _TX_, _ORX_ or _CORE_: address 5 with _TX_ gives B_1, and address 1 with _CORE_
    // gives A_RX_1, since _RX_ doesn't rule a name out. A sole name is returned for a slice it
    // doesn't contain.
    const SpiRegsAddressToNames addresses = {
        {0x0001, {"A_TX_1", "A_RX_1", "A_1"}}, {0x0002, {"A_TX_1", "A_1"}},
        {0x0003, {"A_TX_1", "A_ORX_1"}},       {0x0004, {"ONLY_TX_NAME"}},
        {0x0005, {"B_CORE_1", "B_1", "B_2"}},
    };
    struct Case {
        uint16_t address;
        std::string slice;
        std::string name;
    };
    const std::vector<Case> cases = {
        {0x0001, "_RX_", "A_RX_1"},       {0x0001, "_CORE_", "A_RX_1"},   {0x0001, "_TX_", "A_TX_1"},
        {0x0002, "_CORE_", "A_1"},        {0x0002, "_RX_", "A_1"},        {0x0003, "_TX_", "A_TX_1"},
        {0x0004, "_RX_", "ONLY_TX_NAME"}, {0x0005, "_CORE_", "B_CORE_1"}, {0x0005, "_TX_", "B_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpiRegs::getSpiRegName(addresses, c.address, c.slice), c.name) << c.address << c.slice;
    }
    // Both names at address 3 belong to other slices, so there is nothing to fall back on.
    EXPECT_EQ(errorText([&] { SpiRegs::getSpiRegName(addresses, 0x0003, "_CORE_"); }),
              "SPI address 0x3 cannot be mapped to a slice. Incorrect or missing slice ID in reg name.");
    EXPECT_EQ(errorText([&] { SpiRegs::getSpiRegName(addresses, 0x000A, "_CORE_"); }),
              "SPI address 0xA not found in SPI Reg Dictionary");
    EXPECT_THROW(SpiRegs::getSpiRegName(addresses, 0xBEEF, "_TX_"), std::invalid_argument);
}
