/*
 * Holds a complete device profile and converts it to and from the flat init record that is saved
 * as text. Clocks, channel slots, device settings and FIR banks live in separate members; ToInit
 * gathers them, and Load spreads a parsed record back over them. The calculation methods read and
 * write those same members, so their order matters: the PLL waits depend on the device clock, the
 * hopping flag and the retuning flag as they stand at the call. Methods that read single slots go
 * through the ChannelSlots helpers, because a host may have shortened the vectors.
 */
#include <velmora/Profile.h>

#include <velmora/ProfileJson.h>
#include <velmora/ErrorHandler.h>

#include "profile/ChannelSlots.h"
#include "Messages.h"
#include "blueprint/TextFiles.h"
#include "profile/TxPlacement.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>

namespace Corvane::Helx7100::Native {

namespace {

constexpr uint32_t kDefaultRate_Hz = 24000;
constexpr uint32_t kDefaultBandwidth_Hz = 12500;
constexpr cvn_helx7100_RxRfInputSel kDefaultRfInputs[2] = {CVN_HELX7100_RX_RF_INPUT_A, CVN_HELX7100_RX_RF_INPUT_A};

/// The receive channels of a profile that no build has configured.
std::vector<RxChannel> unconfiguredRxChannels() {
    const RxChannel channel(kDefaultRate_Hz, kDefaultBandwidth_Hz, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, 40000,
                            AnalogFilterOrder_1, static_cast<cvn_helx7100_RxGainTableType>(0));
    // Every slot starts as a copy of the same channel; receive slots, unlike transmit slots, are
    // not numbered here.
    return std::vector<RxChannel>(Profile::kRxChannelCount, channel);
}

/// The transmit channels of a profile that no build has configured: numbered by slot, with
/// the programmable FIR banks of their number, not enabled.
std::vector<TxChannel> unconfiguredTxChannels() {
    std::vector<TxChannel> channels;
    for (const cvn_common_ChannelNumber number : {CVN_COMMON_CH1, CVN_COMMON_CH2}) {
        TxChannel channel(kDefaultRate_Hz, kDefaultBandwidth_Hz);
        numberTransmitter(channel, number);
        channels.push_back(channel);
    }
    return channels;
}

constexpr uint16_t kFixedLockTime_us = 750;

/// PLL lock time by device clock: a row applies from its clock up.
struct LockTime {
    uint32_t deviceClock_kHz;
    uint16_t lockTime_us;
};

// Rows must stay in ascending clock order, because the lookup stops at the first row above the
// device clock.
constexpr LockTime kLockTimes[] = {{30000, 91},  {38400, 77},  {50000, 56},  {100000, 27},
                                   {150000, 20}, {200000, 20}, {245760, 17}, {300000, 15}};

/// The five half-band enables of a wide-band top; dynamic profile k enables entries k to 4.
template <class Top>
using HalfBands = uint8_t Top::*const[5];

// The order of the entries matters: a higher dynamic profile index leaves out entries from the
// front, so Blk25 is the first to go and Blk33 the last.
constexpr HalfBands<cvn_helx7100_RxWbDecTop> kRxHalfBands = {
    &cvn_helx7100_RxWbDecTop::decBy2Blk25En, &cvn_helx7100_RxWbDecTop::decBy2Blk27En,
    &cvn_helx7100_RxWbDecTop::decBy2Blk29En, &cvn_helx7100_RxWbDecTop::decBy2Blk31En,
    &cvn_helx7100_RxWbDecTop::decBy2Blk33En};
// Here the block numbers fall, so Blk30 is the first left out as the index rises and Blk22 the
// last.
constexpr HalfBands<cvn_helx7100_TxWbIntTop> kTxHalfBands = {
    &cvn_helx7100_TxWbIntTop::txInterpBy2Blk30En, &cvn_helx7100_TxWbIntTop::txInterpBy2Blk28En,
    &cvn_helx7100_TxWbIntTop::txInterpBy2Blk26En, &cvn_helx7100_TxWbIntTop::txInterpBy2Blk24En,
    &cvn_helx7100_TxWbIntTop::txInterpBy2Blk22En};

template <class Top>
Top halfBandsEnabled(Top top, const HalfBands<Top>& halfBands, cvn_helx7100_DynamicProfileIndex index) {
    // Index 0 sets all five enables, index 3 only entries 3 and 4, and a negative index or one
    // above 4 sets none. Enables are only ever set, so one that is already on in the given top
    // stays on.
    for (int32_t k = index < 0 ? 5 : index; k < 5; ++k) top.*halfBands[k] = 1;
    return top;
}

/// The receivers of one channel number in a dynamic profile, in entry order.
constexpr cvn_common_Port kRxPorts[4] = {CVN_COMMON_PORT_RX, CVN_COMMON_PORT_ORX, CVN_COMMON_PORT_ILB,
                                         CVN_COMMON_PORT_ELB};

/// An LO select after the exchange: only an internal LO changes places.
cvn_helx7100_LoSel swapped(cvn_helx7100_LoSel select, const cvn_helx7100_ClockSettings& c) {
    // The decision rests on the mode of the PLL that the select names now; the mode of the other
    // PLL is not looked at. A select that is neither LO1 nor LO2 passes through unchanged.
    if (select == CVN_HELX7100_LO_SEL_LO1 && c.rfPll1LoMode != CVN_HELX7100_PLL_LO_MODE_EXTERNAL) {
        return CVN_HELX7100_LO_SEL_LO2;
    }
    if (select == CVN_HELX7100_LO_SEL_LO2 && c.rfPll2LoMode != CVN_HELX7100_PLL_LO_MODE_EXTERNAL) {
        return CVN_HELX7100_LO_SEL_LO1;
    }
    return select;
}

}  // namespace

// Both channel masks start at zero while the slot vectors are already at full size, so a profile
// can be exported or loaded into before any build has run.
Profile::Profile()
    : clocks(38400, ClockPllMode_0, CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT,
             CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME, ProcessorClockDivisor_1, kDefaultRfInputs),
      rxChannels(unconfiguredRxChannels()),
      txChannels(unconfiguredTxChannels()),
      deviceSystem(Duplex_TDD, false),
      pfir(),
      rxInitChannelMask(0),
      txInitChannelMask(0),
      systemClock_Hz(0),
      streamClock_Hz(0),
      pllCalibrationDefault(CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME),
      loSources{{LoSource_Internal, LoSource_Internal}, {LoSource_Internal, LoSource_Internal}},
      allowPllRetuning(false),
      diversity(false),
      blueprint() {}

cvn_helx7100_Init Profile::ToInit() const {
    // Zeroed first, so whatever is not assigned below reads as zero rather than as leftover
    // memory.
    cvn_helx7100_Init init{};
    init.clocks = clocks.clockSettings;
    init.rx.rxInitChannelMask = rxInitChannelMask;
    // A host may have resized the public vectors; slots it removed stay zero.
    for (std::size_t i = 0; i < kRxChannelCount; ++i) {
        init.rx.rxChannelCfg[i] = slotRecord(rxChannels, i, &RxChannel::channelConfig);
    }
    init.tx.txInitChannelMask = txInitChannelMask;
    for (std::size_t i = 0; i < kTxChannelCount; ++i) {
        init.tx.txProfile[i] = slotRecord(txChannels, i, &TxChannel::txProfile);
    }
    init.sysConfig = deviceSystem.deviceSysConfig;
    init.pfirBuffer = pfir.pfirBuffer;
    return init;
}

// The text is produced in full before the write function is entered, so an exception during the
// export leaves the target file untouched.
void Profile::Save(const std::string& path) const { OutputFile_Write(path, Export(), Unit::kProfile, 591); }

// The text carries just what ToInit gathers. Other members, such as the LO sources, the system
// clock and the blueprint, are not part of it.
std::string Profile::Export() const { return ProfileDocument_Print(ToInit()); }

void Profile::Load(const std::string& path) {
    std::ifstream file = InputFile_Open(path, Unit::kProfile, 601);
    // The whole text first: the JSON library reads a text in memory faster than a file stream.
    std::ostringstream text;
    text << file.rdbuf();
    const cvn_helx7100_Init init = ProfileDocument_Parse(text.str());

    // Everything is staged first, so that nothing changes unless the whole load succeeds.
    std::vector<RxChannel> rx = unconfiguredRxChannels();
    // Only the record inside each fresh slot is replaced; the slot's in-use mark stays as the
    // unconfigured channel has it.
    for (std::size_t i = 0; i < kRxChannelCount; ++i) rx[i].channelConfig = init.rx.rxChannelCfg[i];
    std::vector<TxChannel> tx = unconfiguredTxChannels();
    for (std::size_t i = 0; i < kTxChannelCount; ++i) tx[i].txProfile = init.tx.txProfile[i];

    clocks.clockSettings = init.clocks;
    rxInitChannelMask = init.rx.rxInitChannelMask;
    // Moving the staged vector in also brings back the full number of slots if a host had removed
    // some.
    rxChannels = std::move(rx);
    txInitChannelMask = init.tx.txInitChannelMask;
    txChannels = std::move(tx);
    deviceSystem.deviceSysConfig = init.sysConfig;
    // The init record has no place for this member, so it returns to the value the constructor
    // gives it.
    deviceSystem.duplex = Duplex_TDD;
    pfir = Pfir(init.pfirBuffer);
}

// Writes the lock time into the device settings, from the table or as the fixed value. It reads
// the device clock at the time of the call, so a later clock change needs another call.
int8_t Profile::PllLockWait_us_Calculate(cvn_helx7100_PllCalibration calibration) {
    uint16_t& lockTime = deviceSystem.deviceSysConfig.pllLockTime_us;
    if (calibration == CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME) {
        lockTime = kFixedLockTime_us;
        return 0;
    }
    // Clocks below the first row's 30,000 kHz have no row of their own and keep this value, 91 us.
    lockTime = kLockTimes[0].lockTime_us;
    for (const LockTime& row : kLockTimes) {
        // With 38,400 kHz the first two rows apply and the 50,000 row ends the search, leaving 77
        // us.
        if (row.deviceClock_kHz > clocks.clockSettings.deviceClock_kHz) break;
        lockTime = row.lockTime_us;
    }
    return 0;
}

// The top is taken by value, so the channel's own record keeps its enables.
cvn_helx7100_RxWbDecTop Profile::Datapath_Modify(cvn_helx7100_RxWbDecTop top, cvn_helx7100_DynamicProfileIndex index) {
    return halfBandsEnabled(top, kRxHalfBands, index);
}

cvn_helx7100_TxWbIntTop Profile::Datapath_Modify(cvn_helx7100_TxWbIntTop top, cvn_helx7100_DynamicProfileIndex index) {
    return halfBandsEnabled(top, kTxHalfBands, index);
}

// Derives one table entry for each dynamic profile from the channels' full-rate records. Entries
// from the configured count up are left as the caller passed them, and on an error return the
// table is not touched at all.
int8_t Profile::DynamicProfiles_Get(cvn_helx7000_DynamicProfile (&table)[kDynamicProfileCount]) {
    const int32_t count = deviceSystem.deviceSysConfig.numDynamicProfiles;
    if (count == CVN_HELX7100_NUM_DYNAMIC_PROFILES_1) {
        ErrorHandler::Message(LogLevel_Error, "Dynamic profile feature is not enabled.", Unit::kProfile, 284);
        return -1;
    }
    // The table has a fixed size, so a larger count would make the loop below write past its end.
    if (count > static_cast<int32_t>(kDynamicProfileCount)) {
        ErrorHandler::Message(LogLevel_Error,
                              "Number of dynamic profiles " + std::to_string(count) + " is more than " +
                                  std::to_string(kDynamicProfileCount) + ".",
                              Unit::kProfile, 288);
        return -1;
    }
    for (int32_t k = 0; k < count; ++k) {
        const auto index = static_cast<cvn_helx7100_DynamicProfileIndex>(k);
        // The shift counts back from the table size, not from the configured count. The last
        // possible index keeps the full rate and each index before it halves it: 61,440,000 Hz
        // becomes 30,720,000 Hz one index earlier. This goes together with the half-bands, where
        // each lower index enables one more.
        const int shift = static_cast<int>(kDynamicProfileCount) - 1 - k;
        cvn_helx7000_DynamicProfile& entry = table[k];
        entry.dynamicProfileIndex = index;
        for (std::size_t c = 0; c < kTxChannelCount; ++c) {
            cvn_helx7000_DynamicProfileChannel& part = entry.channel[c];
            // A removed slot gives zero rates and bandwidths, but the half-band enables are still
            // set on its zeroed top.
            const cvn_helx7100_TxProfile tx = slotRecord(txChannels, c, &TxChannel::txProfile);
            part.txRate_Hz = tx.txInputRate_Hz >> shift;
            part.txBandwidth_Hz = tx.primarySigBandwidth_Hz >> shift;
            part.txWbIntTop = Datapath_Modify(tx.txDpProfile.txWbIntTop, index);
            // Channel numbers count from 1, the loop from 0.
            const auto number = static_cast<cvn_common_ChannelNumber>(c + 1);
            for (std::size_t r = 0; r < 4; ++r) {
                const auto slot = static_cast<std::size_t>(Decode::PortChannelToIndex(kRxPorts[r], number));
                const cvn_helx7100_RxProfile rx = slotRecord(rxChannels, slot, &RxChannel::channelConfig).profile;
                part.rx[r].rxRate_Hz = rx.rxOutputRate_Hz >> shift;
                part.rx[r].rxBandwidth_Hz = rx.primarySigBandwidth_Hz >> shift;
                part.rx[r].rxWbDecTop = Datapath_Modify(rx.rxDpProfile.rxWbDecTop, index);
            }
        }
    }
    return 0;
}

// Passes the request to the channel in the slot. When the slot is not in use or the port is
// neither Rx nor Tx, it logs an error and returns -1 without writing the outputs.
int8_t Profile::FrequencyResponse_Get(std::shared_ptr<FrequencyResponseArray> response, double& firstFrequency_Hz,
                                      double& frequencyStep_Hz, cvn_common_Port port,
                                      cvn_common_ChannelNumber channel) const {
    const int i = Decode::ChannelNumberToIndex(channel);
    const std::string number = std::to_string(i + 1);
    // A negative index would become a huge slot number here, which slotChannel answers with null
    // like a removed slot.
    const auto slot = static_cast<std::size_t>(i);
    if (port == CVN_COMMON_PORT_RX) {
        const RxChannel* rx = slotChannel(rxChannels, slot);
        if (inUse(rx)) return rx->FrequencyResponse_Get(std::move(response), firstFrequency_Hz, frequencyStep_Hz);
        ErrorHandler::Message(LogLevel_Error, "Rx" + number + " is disabled.", Unit::kProfile, 399);
        return -1;
    }
    if (port == CVN_COMMON_PORT_TX) {
        const TxChannel* tx = slotChannel(txChannels, slot);
        if (inUse(tx)) return tx->FrequencyResponse_Get(std::move(response), firstFrequency_Hz, frequencyStep_Hz);
        ErrorHandler::Message(LogLevel_Error, "Tx" + number + " is disabled.", Unit::kProfile, 411);
        return -1;
    }
    ErrorHandler::Message(LogLevel_Error, "Cannot get frequency respoonse from ORx, ILB, or ELB.", Unit::kProfile, 416);
    return -1;
}

int8_t Profile::PllPhaseSyncWait_us_Calculate(uint32_t value) {
    cvn_helx7100_DeviceSysConfig& s = deviceSystem.deviceSysConfig;
    // The wait is needed only in PLL phase sync mode, and then only if hopping is on or retuning
    // is allowed. Set both flags before calling this.
    if (s.mcsMode != CVN_HELX7100_MCS_MODE_PLL_PHASE_SYNC || (s.fhModeOn != 1 && !allowPllRetuning)) {
        s.pllPhaseSyncWait_us = 0;
        return 0;
    }
    uint32_t divider = 1;
    uint32_t bound = 6500000;
    // Doubles the divider and halves the bound until the value reaches the bound. For 2,000,000
    // the first bound, 3,250,000, is too high and the second, 1,625,000, fits, so the divider is
    // 4. Values below the last bound, 25,390, end with 256.
    for (int step = 0; step < 8; ++step) {
        divider *= 2;
        bound /= 2;
        if (value >= bound) break;
    }
    const double d = divider;
    const double e = static_cast<uint32_t>(clocks.clockSettings.deviceClock_kHz * 1000u);
    const double f = 1024 / e;
    // The sum is in seconds; the factors at the end add ten percent and convert to microseconds.
    // With a 38,400 kHz clock and divider 4 it comes to about 792.2, stored as 792. The result is
    // cut to whole microseconds and reduced modulo 65,536 before the cast, since converting a
    // double outside the range of uint16_t is undefined.
    const double t = (d * f * 0.5 + f + 4194304 / e / 4095 * 6 * d) * 1.1 * 1000000;
    // No device clock gives no finite wait: the longest one stands in for it.
    s.pllPhaseSyncWait_us = std::isfinite(t) ? static_cast<uint16_t>(std::fmod(std::trunc(t), 65536.0)) : 0xFFFF;
    return 0;
}

// Only the flag changes; a phase sync wait calculated earlier is not updated.
void Profile::FrequencyHoppingEnable(bool enable) { deviceSystem.deviceSysConfig.fhModeOn = enable ? 1 : 0; }

void Profile::InternalLoMapping_Swap() {
    cvn_helx7100_ClockSettings& c = clocks.clockSettings;
    // Each select is exchanged on its own, and the PLL modes are not altered, so the order does
    // not matter. With both PLLs internal, a second call restores the first state.
    for (cvn_helx7100_LoSel* select : {&c.rx1LoSelect, &c.rx2LoSelect, &c.tx1LoSelect, &c.tx2LoSelect}) {
        *select = swapped(*select, c);
    }
}

void Profile::InternalPowerSettings_Configure(cvn_helx7100_ComponentPowerLevel_e auxPllPower,
                                              cvn_helx7100_ComponentPowerLevel_e clockPllPower,
                                              cvn_helx7100_ComponentPowerLevel_e tiaPower,
                                              cvn_helx7100_ComponentPowerLevel_e tiaPowerLp,
                                              cvn_helx7100_ComponentPowerLevel_e txBasebandFilterPower) {
    clocks.clockSettings.auxPllPower = auxPllPower;
    clocks.clockSettings.clkPllPower = clockPllPower;
    // Walks the vectors as they are, so it also works after a host has removed slots. Slots that
    // are not in use get the levels too.
    for (RxChannel& rx : rxChannels) {
        rx.channelConfig.profile.tiaPower = tiaPower;
        rx.channelConfig.profile.tiaPowerLp = tiaPowerLp;
    }
    for (TxChannel& tx : txChannels) tx.txProfile.txBbfPower = txBasebandFilterPower;
}

}  // namespace Corvane::Helx7100::Native
