// The profile's stream outputs: the stream settings behind the template tokens, the stream image
// assembled with them, and the stream settings document.
#include <velmora/Profile.h>

#include <velmora/ErrorHandler.h>

#include "Messages.h"

#include <quillet/Helx7100.h>

#include "blueprint/TextFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Corvane::Helx7100::Native {

namespace {

constexpr uint32_t kMicrosecondsFrom_ns = 10000;
constexpr uint16_t kMicrosecondsForm = 0x8000;
constexpr uint32_t kMaxPeriods = 32767;
// Stream clock periods are counted in units of 1/4000 ns.
constexpr uint64_t kUnitsPerSecond = 4000000000u;
constexpr uint64_t kUnitsPer_ns = 4000;
constexpr uint16_t kLdoPowerUpWait = 0x80C8;  // 200 microseconds
const char* const kDefaultSilicon = "c0";

bool internalLo(LoSource source) { return source == LoSource_Internal; }

}  // namespace

uint16_t Profile::NanoSecondsToStreamDelay(uint32_t nanoseconds) {
    if (nanoseconds >= kMicrosecondsFrom_ns) {
        // A wait longer than the form holds waits as long as it can rather than wrapping short.
        const uint32_t microseconds = std::min<uint32_t>(nanoseconds / 1000, kMaxPeriods);
        return static_cast<uint16_t>(microseconds | kMicrosecondsForm);
    }
    const uint32_t streamClock_kHz = streamClock_Hz / 1000;
    if (streamClock_kHz == 0) {
        // A profile that was never built has no stream clock to count periods of.
        ErrorHandler::CacheAndThrowError("Error: The stream clock is " + std::to_string(streamClock_Hz) +
                                             " Hz; a delay below 10 us needs a stream clock of 1 kHz or more.",
                                         Unit::kProfile, 701);
    }
    // The whole periods in the delay, a half period rounding up.
    const uint64_t period = kUnitsPerSecond / streamClock_kHz;
    const uint64_t limit = nanoseconds * kUnitsPer_ns;
    const uint64_t half = period / 2;
    const uint64_t count = limit < half ? 0 : (limit - half) / period + 1;
    return static_cast<uint16_t>(count < kMaxPeriods ? count : kMaxPeriods);
}

std::shared_ptr<Quillet::Helx7100Settings> Profile::GenerateHelx7100StreamSettings() {
    const auto settings = std::make_shared<Quillet::Helx7100Settings>();
    for (const TxChannel& channel : txChannels) {
        if (!channel.enabled) continue;
        const bool directFm = channel.txProfile.outputSignaling == CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
        if (channel.channelNumber == CVN_COMMON_CH1) settings->tx1FMDM(directFm);
        if (channel.channelNumber == CVN_COMMON_CH2) settings->tx2FMDM(directFm);
    }
    settings->tx1IntLo(internalLo(loSources[1][0]));
    settings->tx2IntLo(internalLo(loSources[1][1]));
    settings->rx1IntLo(internalLo(loSources[0][0]));
    settings->rx2IntLo(internalLo(loSources[0][1]));

    const cvn_helx7100_ClockSettings& clockSettings = clocks.clockSettings;
    settings->rx1A(clockSettings.rx1RfInputSel == CVN_HELX7100_RX_RF_INPUT_A);
    settings->rx2A(clockSettings.rx2RfInputSel == CVN_HELX7100_RX_RF_INPUT_A);

    const cvn_helx7100_DeviceSysConfig& sysConfig = deviceSystem.deviceSysConfig;
    settings->pll1LockWait(clockSettings.rfPll1LoMode == CVN_HELX7100_PLL_LO_MODE_INTERNAL
                               ? NanoSecondsToStreamDelay(sysConfig.pllLockTime_us * 1000u)
                               : 0);
    settings->pll2LockWait(settings->pll1LockWait());
    settings->pllPhaseSyncWait(NanoSecondsToStreamDelay(sysConfig.pllPhaseSyncWait_us * 1000u));
    settings->ldoPowerUpWait(kLdoPowerUpWait);
    settings->delay_80ns(NanoSecondsToStreamDelay(80));
    settings->delay_1us(NanoSecondsToStreamDelay(1000));
    return settings;
}

std::vector<uint8_t> Profile::StreamImage_Get(const std::string& resourcePath, const std::string& silicon) {
    const auto device = std::make_shared<Quillet::Helx7100>(silicon, resourcePath);
    const std::shared_ptr<Quillet::StreamSettings> settings = device->createStreamSettings();
    // The base-class assignment shares the generated token dictionary with the device's object.
    *settings = *GenerateHelx7100StreamSettings();
    device->streamSettings(settings);
    return device->assembleStreamImage();
}

std::vector<uint8_t> Profile::StreamImage_Get(const std::string& resourcePath) {
    return StreamImage_Get(resourcePath, kDefaultSilicon);
}

void Profile::StreamImage_Save(const std::string& path, const std::string& resourcePath, const std::string& silicon) {
    const std::vector<uint8_t> image = StreamImage_Get(resourcePath, silicon);
    OutputFile_Write(path, {reinterpret_cast<const char*>(image.data()), image.size()}, Unit::kProfile, 744);
}

void Profile::StreamImage_Save(const std::string& path, const std::string& resourcePath) {
    StreamImage_Save(path, resourcePath, kDefaultSilicon);
}

// Written here rather than by the settings' own saveSettings, so that a failed write is recorded.
void Profile::StreamSettings_Save(const std::string& path) {
    OutputFile_Write(path, GenerateHelx7100StreamSettings()->settingsDocument(), Unit::kProfile, 763);
}

char* Profile::StreamImage_Export() {
    const std::string text = GenerateHelx7100StreamSettings()->settingsDocument();

    // The host releases the text with free, so it must come from malloc.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace Corvane::Helx7100::Native
