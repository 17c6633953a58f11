// Register map text: a failed load keeps the tables, a good one keeps both tables consistent.
#include <quillet/SpiRegs.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

using namespace Corvane::Quillet;

namespace {

// Aborts instead of throwing, so that the catch around the name lookup below can't swallow a
// failed check.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Both tables start with one matching entry, so a failed load that clears or partly fills
    // either of them is noticed.
    const SpiRegsNameToAddress oldNames = {{"KEEP", 1}};
    const SpiRegsAddressToNames oldAddresses = {{1, {"KEEP"}}};
    SpiRegsNameToAddress names = oldNames;
    SpiRegsAddressToNames addresses = oldAddresses;
    std::stringstream text(std::string(reinterpret_cast<const char*>(bytes), size));
    try {
        SpiRegs::loadSpiRegs(text, names, addresses);
    } catch (const std::invalid_argument&) {
        check(names == oldNames && addresses == oldAddresses);
        return 0;
    }
    for (const auto& [name, address] : names) {
        const auto& listed = addresses.at(address);
        check(std::find(listed.begin(), listed.end(), name) != listed.end());
        check(SpiRegs::getSpiRegAddr(names, name) == address);
    }
    // The reverse direction asks only that a listed name exists, not that it maps back to this
    // address: a name defined at 0010 and again at 0020 is listed under both but keeps 0010.
    for (const auto& [address, listed] : addresses) {
        check(!listed.empty());
        for (const std::string& name : listed) {
            check(names.count(name) == 1);
        }
        for (const char* slice : {"_CORE_", "_TX_", "_RX_"}) {
            try {
                const std::string chosen = SpiRegs::getSpiRegName(addresses, address, slice);
                check(std::find(listed.begin(), listed.end(), chosen) != listed.end());
            } catch (const std::invalid_argument&) {
                // A lone name must be returned for every slice, so refusing to choose is allowed
                // only among several names.
                check(listed.size() > 1);
            }
        }
    }
    return 0;
}
