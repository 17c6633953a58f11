// The register map: register names and their 16-bit addresses.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::Quillet {

/// Register name to the address of its first definition.
using SpiRegsNameToAddress = std::unordered_map<std::string, uint16_t>;
/// Register address to every name defined with it, in the order of the register map text.
using SpiRegsAddressToNames = std::unordered_map<uint16_t, std::vector<std::string>>;

class SpiRegs {
public:
    SpiRegs() = delete;

    /// Reads "parameter <name> = <address>" lines; both tables are replaced only when the whole
    /// text has been read without error.
    static void loadSpiRegs(std::istream& text, SpiRegsNameToAddress& nameToAddress,
                            SpiRegsAddressToNames& addressToNames);

    /// A register name of the table, or a token that is wholly a hexadecimal address.
    static uint16_t getSpiRegAddr(const SpiRegsNameToAddress& nameToAddress, const std::string& name);

    /// The name to print for an address in the processor of the given slice ("_CORE_", "_TX_", "_RX_").
    static std::string getSpiRegName(const SpiRegsAddressToNames& addressToNames, uint16_t address,
                                     const std::string& sliceId);
};

}  // namespace Corvane::Quillet
