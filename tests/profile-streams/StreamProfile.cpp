/*
 * Supplies the stream tests with one known profile and the settings document expected from it.
 * Tests usually change a value in the profile, make the matching change in the document and
 * compare the results. The two baselines are written out separately, so a change to one has to be
 * carried over to the other.
 */
#include "StreamProfile.h"

#include <algorithm>

namespace StreamTests {

using namespace Corvane::Helx7100::Native;

Profile builtProfile() {
    Profile profile;
    profile.systemClock_Hz = 184320000;
    profile.streamClock_Hz = 184320000;
    for (TxChannel& channel : profile.txChannels) {
        channel.enabled = true;
        channel.txProfile.outputSignaling = CVN_HELX7100_TX_SIGNAL_TYPE_IQ;
    }
    for (auto& port : profile.loSources) std::fill(std::begin(port), std::end(port), LoSource_Internal);
    profile.clocks.clockSettings.rx1RfInputSel = CVN_HELX7100_RX_RF_INPUT_A;
    profile.clocks.clockSettings.rx2RfInputSel = CVN_HELX7100_RX_RF_INPUT_A;
    profile.clocks.clockSettings.rfPll1LoMode = CVN_HELX7100_PLL_LO_MODE_INTERNAL;
    profile.deviceSystem.deviceSysConfig.pllLockTime_us = 750;
    profile.deviceSystem.deviceSysConfig.pllPhaseSyncWait_us = 200;
    return profile;
}

nlohmann::json documentOf(const Corvane::Quillet::StreamSettings& settings) {
    nlohmann::json document;
    settings.to_json(document);
    return document;
}

nlohmann::json builtDocument() {
    // At 184.32 MHz a period is about 5.43 ns, so 1000 ns gives 184 and 80 ns gives 15. The 750 us
    // lock time is 0x2EE, or 0x82EE with the microsecond bit.
    return {{"Delay_1us", 184},       {"Delay_80ns", 15},       {"LdoPowerUpWait", 0x80C8},
            {"Pll1LockWait", 0x82EE}, {"Pll2LockWait", 0x82EE}, {"PllPhaseSyncWait", 0x80C8},
            {"Rx1A", true},           {"Rx1IntLo", true},       {"Rx2A", true},
            {"Rx2IntLo", true},       {"Tx1FMDM", false},       {"Tx1IntLo", true},
            {"Tx2FMDM", false},       {"Tx2IntLo", true}};
}

std::size_t operandCount(const Bytes& image, std::uint16_t operand) {
    // Operands are stored low byte first: 0x804D is looked for as 4D 80.
    const Bytes bytes{static_cast<std::uint8_t>(operand & 0xFF), static_cast<std::uint8_t>(operand >> 8)};
    std::size_t count = 0;
    // Moves on by one byte after a match, so matches at odd offsets count too. An empty image
    // gives 0.
    for (auto at = image.begin(); (at = std::search(at, image.end(), bytes.begin(), bytes.end())) != image.end(); ++at)
        ++count;
    return count;
}

}  // namespace StreamTests
