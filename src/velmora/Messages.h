// What the engine's messages are made of beyond their texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvane::Helx7100::Native {

/// The units a message names: "In <unit> on line <line>: <text>". These and the line number of
/// each message are fixed texts of the system that hosts read, not source positions: they stay
/// as they are when code moves or files are renamed.
namespace Unit {
inline constexpr const char* kBlueprint = "src/velmora/Blueprint";
inline constexpr const char* kChannelFilter = "src/velmora/ChannelFilter";
inline constexpr const char* kDataPath = "src/velmora/DataPath";
inline constexpr const char* kDeviceSystem = "src/velmora/DeviceSystem";
inline constexpr const char* kFilterDesigner = "src/velmora/FilterDesigner";
inline constexpr const char* kPfir = "src/velmora/Pfir";
inline constexpr const char* kProfile = "src/velmora/Profile";
inline constexpr const char* kProfileBuilder = "src/velmora/ProfileBuilder";
inline constexpr const char* kPulseShapeFiltersLut = "src/velmora/PulseShapeFiltersLut";
inline constexpr const char* kRxChannel = "src/velmora/RxChannel";
inline constexpr const char* kTxChannel = "src/velmora/TxChannel";
inline constexpr const char* kUtilities = "src/velmora/Utilities";
}  // namespace Unit

/// The message that a status code of a lower layer stands for.
struct CodedMessage {
    int8_t code;
    int32_t line;
    const char* text;
};

/// The entry of `code`, or nullptr.
template <std::size_t N>
const CodedMessage* findCodedMessage(const CodedMessage (&table)[N], int8_t code) {
    for (const CodedMessage& entry : table) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

}  // namespace Corvane::Helx7100::Native
