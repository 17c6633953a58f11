/*
 * Holds a complete device profile and converts it to and from the flat cvn_helx7100_Init record
 * that the JSON document is made from. Saving and exporting gather the members through ToInit and
 * print the record; loading parses a record and spreads it back over the members. The constructor
 * and Load share the same unconfigured channel lists, so channel fields outside the record start
 * from the same values in both. PllLockWait_us_Calculate derives the lock time from the device
 * clock, so the clock settings must be in place before it is called.
 */
#include <velmora/Profile.h>

#include <velmora/ProfileJson.h>

#include "TextFiles.h"

#include <algorithm>
#include <utility>

namespace Corvane::Helx7100::Native {

namespace {

const char* const where = "src/velmora/Profile";

constexpr uint32_t kDefaultRate_Hz = 24000;
constexpr uint32_t kDefaultBandwidth_Hz = 12500;
constexpr cvn_helx7100_RxRfInputSel kDefaultRfInputs[2] = {CVN_HELX7100_RX_RF_INPUT_A, CVN_HELX7100_RX_RF_INPUT_A};

/// The receive channels of a profile that no build has configured.
std::vector<RxChannel> unconfiguredRxChannels() {
    const RxChannel channel(kDefaultRate_Hz, kDefaultBandwidth_Hz, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, 40000,
                            AnalogFilterOrder_1, static_cast<cvn_helx7100_RxGainTableType>(0));
    return std::vector<RxChannel>(Profile::kRxChannelCount, channel);
}

/// The transmit channels of a profile that no build has configured: numbered by slot, with
/// the programmable FIR banks of their number, not enabled.
std::vector<TxChannel> unconfiguredTxChannels() {
    std::vector<TxChannel> channels;
    // The order matters: CH1 lands in slot 0 and CH2 in slot 1, the slots that ToInit and Load
    // address by index.
    for (const cvn_common_ChannelNumber number : {CVN_COMMON_CH1, CVN_COMMON_CH2}) {
        TxChannel channel(kDefaultRate_Hz, kDefaultBandwidth_Hz);
        channel.channelNumber = number;
        const bool first = number == CVN_COMMON_CH1;
        cvn_helx7100_TxPreProc& preProc = channel.txProfile.txDpProfile.txPreProc;
        preProc.txPreProcWbNbPfirIBankSel = first ? CVN_HELX7100_PFIR_BANK_A : CVN_HELX7100_PFIR_BANK_C;
        preProc.txPreProcWbNbPfirQBankSel = first ? CVN_HELX7100_PFIR_BANK_B : CVN_HELX7100_PFIR_BANK_D;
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

// Rows must stay in ascending clock order, because the search stops at the first row above the
// device clock.
constexpr LockTime kLockTimes[] = {{30000, 91}, {38400, 77},  {50000, 56},  {100000, 27},
                                   {150000, 20}, {200000, 20}, {245760, 17}, {300000, 15}};

}  // namespace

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
    cvn_helx7100_Init init{};
    init.clocks = clocks.clockSettings;
    init.rx.rxInitChannelMask = rxInitChannelMask;
    // A host may have resized the public vectors; slots it removed stay zero.
    for (std::size_t i = 0; i < std::min(rxChannels.size(), kRxChannelCount); ++i) {
        // The bound is the smaller of the vector size and the slot count, so entries beyond the
        // fixed array are left out instead of written past its end.
        init.rx.rxChannelCfg[i] = rxChannels[i].channelConfig;
    }
    init.tx.txInitChannelMask = txInitChannelMask;
    for (std::size_t i = 0; i < std::min(txChannels.size(), kTxChannelCount); ++i) {
        init.tx.txProfile[i] = txChannels[i].txProfile;
    }
    init.sysConfig = deviceSystem.deviceSysConfig;
    init.pfirBuffer = pfir.pfirBuffer;
    return init;
}

void Profile::Save(const std::string& path) const { TextFile_Write(path, Export()); }

std::string Profile::Export() const { return ProfileDocument_Print(ToInit()); }

void Profile::Load(const std::string& path) {
    std::ifstream file = InputFile_Open(path, where, 601);
    const cvn_helx7100_Init init = ProfileDocument_Parse(file);

    // Everything is staged first, so that nothing changes unless the whole load succeeds.
    std::vector<RxChannel> rx = unconfiguredRxChannels();
    // Only channelConfig comes from the document; the other fields of each channel keep their
    // unconfigured values.
    for (std::size_t i = 0; i < kRxChannelCount; ++i) rx[i].channelConfig = init.rx.rxChannelCfg[i];
    std::vector<TxChannel> tx = unconfiguredTxChannels();
    for (std::size_t i = 0; i < kTxChannelCount; ++i) tx[i].txProfile = init.tx.txProfile[i];

    // From here on the parsed record is only assigned or moved into place. Opening and parsing,
    // the steps that can reject a document, are already done.
    clocks.clockSettings = init.clocks;
    rxInitChannelMask = init.rx.rxInitChannelMask;
    rxChannels = std::move(rx);
    txInitChannelMask = init.tx.txInitChannelMask;
    txChannels = std::move(tx);
    deviceSystem.deviceSysConfig = init.sysConfig;
    // Duplex is not taken from the record, so it returns to the value the constructor gives it.
    deviceSystem.duplex = Duplex_TDD;
    pfir = Pfir(init.pfirBuffer);
}

// Writes the result into deviceSysConfig and returns 0 on both paths. Fixed lock time calibration
// gives 750 us whatever the clock. Otherwise the last row not above the clock applies: at 40000
// kHz the rows 30000 and 38400 pass, 50000 stops the loop, and the result is 77 us.
int8_t Profile::PllLockWait_us_Calculate(cvn_helx7100_PllCalibration calibration) {
    uint16_t& lockTime = deviceSystem.deviceSysConfig.pllLockTime_us;
    if (calibration == CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME) {
        lockTime = kFixedLockTime_us;
        return 0;
    }
    // A clock below the first row, such as 20000 kHz, breaks out at once and keeps this 91 us.
    lockTime = kLockTimes[0].lockTime_us;
    for (const LockTime& row : kLockTimes) {
        if (row.deviceClock_kHz > clocks.clockSettings.deviceClock_kHz) break;
        lockTime = row.lockTime_us;
    }
    return 0;
}

}  // namespace Corvane::Helx7100::Native
