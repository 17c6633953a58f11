// Register tables in which every address has exactly one name, REG_ and four hexadecimal digits.
#pragma once

#include <quillet/SpiRegs.h>
#include <quillet/Utils.h>

struct FuzzTables {
    Corvane::Quillet::SpiRegsNameToAddress names;
    Corvane::Quillet::SpiRegsAddressToNames addresses;

    FuzzTables() {
        for (uint32_t address = 0; address <= 0xFFFF; ++address) {
            const std::string name = "REG_" + Corvane::Utilities::Utils::toStringHex(address, 4, true);
            names.emplace(name, static_cast<uint16_t>(address));
            addresses[static_cast<uint16_t>(address)].push_back(name);
        }
    }
};
