/*
 * Translates between register names and 16-bit SPI addresses through two maps filled together from
 * one text definition. Loading builds both maps from the parameter lines; after that one lookup
 * turns a name or a hexadecimal token into an address, and the other turns an address back into a
 * name. Because several names can share an address, the reverse lookup uses the slice to pick one.
 * Malformed definitions and failed lookups throw std::invalid_argument.
 */
#include "quillet/SpiRegs.h"

#include "quillet/Utils.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

constexpr std::size_t kNameWord = 1;
constexpr std::size_t kAddressWord = 3;

uint16_t toAddress(const std::string& word, std::size_t* pos) {
    return static_cast<uint16_t>(Utils::stoi(word, pos, 16));
}

}  // namespace

void SpiRegs::loadSpiRegs(std::istream& text, SpiRegsNameToAddress& nameToAddress,
                          SpiRegsAddressToNames& addressToNames) {
    // Filled locally and moved out at the end, so a bad line leaves the caller's maps as they
    // were.
    SpiRegsNameToAddress names;
    SpiRegsAddressToNames addresses;
    std::string line;
    while (std::getline(text, line)) {
        const std::vector<std::string> words = Utils::split(line, " ");
        if (words.front() != "parameter") {
            continue;
        }
        try {
            // The address is the fourth word: a line made of parameter, FOO, = and 1A gives FOO
            // the address 0x1A.
            if (words.size() <= kAddressWord) {
                throw std::invalid_argument("register definition without a name and an address: " + line);
            }
            const std::string& name = words[kNameWord];
            const uint16_t address = toAddress(words[kAddressWord], nullptr);
            names.emplace(name, address);
            // Names sharing an address stay in the order of the text, which decides between
            // equally good candidates in getSpiRegName.
            addresses[address].push_back(name);
        } catch (const std::logic_error& e) {
            throw std::invalid_argument(std::string("Can't load SPI reg map: ") + e.what());
        }
    }
    nameToAddress = std::move(names);
    addressToNames = std::move(addresses);
}

uint16_t SpiRegs::getSpiRegAddr(const SpiRegsNameToAddress& nameToAddress, const std::string& name) {
    const auto found = nameToAddress.find(name);
    if (found != nameToAddress.end()) {
        return found->second;
    }
    // Only a token that is a hexadecimal number as a whole stands for an address, so that a
    // misspelt name beginning with hexadecimal letters is not taken as one.
    try {
        std::size_t used = 0;
        const uint16_t address = toAddress(name, &used);
        if (used == name.size()) {
            return address;
        }
    } catch (const std::logic_error&) {}
    throw std::invalid_argument("SPI Register name " + name + " was not found in SPI Address look up table");
}

std::string SpiRegs::getSpiRegName(const SpiRegsAddressToNames& addressToNames, uint16_t address,
                                   const std::string& sliceId) {
    const std::string hexAddress = "SPI address 0x" + Utils::toStringHex(address, 0, true);
    const auto found = addressToNames.find(address);
    if (found == addressToNames.end()) {
        throw std::invalid_argument(hexAddress + " not found in SPI Reg Dictionary");
    }
    const std::vector<std::string>& names = found->second;
    // A sole name is returned without looking at the slice.
    if (names.size() == 1) {
        return names.front();
    }
    const auto contains = [](const std::string& name, const std::string& part) {
        return name.find(part) != std::string::npos;
    };
    auto choice =
        std::find_if(names.begin(), names.end(), [&](const std::string& name) { return contains(name, sliceId); });
    // With FOO_TX_A and FOO_A listed and neither containing the slice, this picks FOO_A, the first
    // name free of all three markers.
    if (choice == names.end()) {
        choice = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return !contains(name, "_TX_") && !contains(name, "_ORX_") && !contains(name, "_CORE_");
        });
    }
    if (choice == names.end()) {
        throw std::invalid_argument(hexAddress +
                                    " cannot be mapped to a slice. Incorrect or missing slice ID in reg name.");
    }
    return *choice;
}

}  // namespace Corvane::Quillet
