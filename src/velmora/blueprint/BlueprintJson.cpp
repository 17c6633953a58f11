#include <velmora/BlueprintJson.h>

#include <velmora/ErrorHandler.h>

#include "../../profile-records/RecordMapping.h"
#include "Messages.h"
#include "blueprint/TextFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Corvane::Helx7100::Native {

namespace {

using Json = nlohmann::ordered_json;

// Raises the library's own type error with its id 302, so callers can catch it like other JSON
// errors.
[[noreturn]] void typeError(const char* expected, const Json& value) {
    throw Json::type_error::create(302, std::string("type must be ") + expected + ", but is " + value.type_name(),
                                   &value);
}

const Json& arrayOf(const Json& value) {
    if (!value.is_array()) typeError("array", value);
    return value;
}

template <typename T>
constexpr bool isDataPath =
    std::is_same_v<T, RxDataPath<unsigned char>> || std::is_same_v<T, TxDataPath<unsigned char>>;

// Scalars follow the profile records' rules: enumerations take numbers only,
// integer members numbers or booleans (no range check; a float is truncated
// and clamped), booleans only booleans. A fixed array must be an array of at
// least its length.
template <typename T>
void readValue(const Json& value, T& target) {
    if constexpr (std::is_array_v<T>) {
        const Json& array = arrayOf(value);
        // A document array that is too short makes at() throw; elements beyond the target's length
        // are ignored.
        for (std::size_t i = 0; i < std::extent_v<T>; ++i) readValue(array.at(i), target[i]);
    } else if constexpr (isDataPath<T>) {
        const Json& array = arrayOf(value);
        for (std::size_t i = 0; i < target.stages.size(); ++i) readValue(array.at(i), target.stages[i]);
    } else {
        RecordMapping::readValue(value, target, RecordMapping::ByType{});
    }
}

template <typename T>
Json writeValue(const T& value) {
    if constexpr (isDataPath<T>) {
        // Only the stage table is written; preprocessorInterpolationApplied stays out of the
        // document, and readChannel clears it.
        return value.stages;
    } else {
        return RecordMapping::writeValue(value);
    }
}

// The members of each class under their document keys, in document order.
#define VELMORA_KEY(member) visit(#member, object.member)

template <typename Lo, typename Visit>
void visitMembers(Lo& object, Visit&& visit,
                  std::enable_if_t<std::is_same_v<std::decay_t<Lo>, LoExternalBlueprint>>* = nullptr) {
    VELMORA_KEY(loDivisor);
    VELMORA_KEY(loSignalingType);
}

// The members every channel blueprint has.
template <typename Channel, typename Visit>
void visitCommonMembers(Channel& object, Visit&& visit) {
    // A member listed here is both written and read for either channel kind. Leaving one out keeps
    // it out of the document altogether, as with widebandFilterSelect.
    VELMORA_KEY(channelFilter);
    VELMORA_KEY(channelFilterType);
    VELMORA_KEY(dataPath);
    VELMORA_KEY(enabled);
    VELMORA_KEY(frequencyOffsetCorrectionEnable);
    VELMORA_KEY(loSource);
    VELMORA_KEY(lowPassFilterPower);
    VELMORA_KEY(rfChannelBandwidth_Hz);
    VELMORA_KEY(samplingRate_Hz);
    VELMORA_KEY(ssiDataFormat);
    VELMORA_KEY(ssiDataRate);
    VELMORA_KEY(ssiInterfaceRate_Hz);
    VELMORA_KEY(ssiNumLane);
    VELMORA_KEY(ssiStrobeType);
    VELMORA_KEY(ssiType);
}

template <typename Rx, typename Visit>
void visitOwnMembers(Rx& object, Visit&& visit,
                     std::enable_if_t<std::is_same_v<std::decay_t<Rx>, RxChannelBlueprint>>* = nullptr) {
    VELMORA_KEY(adcType);
    VELMORA_KEY(analogFilterCorner_kHz);
    VELMORA_KEY(analogFilterOrder);
    VELMORA_KEY(channelSignalSetup);
    VELMORA_KEY(channelSignalType);
    VELMORA_KEY(frequencyDeviation_Hz);
    VELMORA_KEY(gainTableType);
    VELMORA_KEY(intermediateFrequency_Hz);
    VELMORA_KEY(ncoEnable);
    VELMORA_KEY(rfInput);
}

template <typename Tx, typename Visit>
void visitOwnMembers(Tx& object, Visit&& visit,
                     std::enable_if_t<std::is_same_v<std::decay_t<Tx>, TxChannelBlueprint>>* = nullptr) {
    // The DAC rate, ADC rate and analog filter settings are not listed, since the blueprint
    // derives them from its other values.
    VELMORA_KEY(channelFilterInterpolation);
    VELMORA_KEY(channelSignalType);
    VELMORA_KEY(elbType);
    VELMORA_KEY(frequencyDeviation_Hz);
    VELMORA_KEY(orxEnabled);
    VELMORA_KEY(peakLoopbackPower_dBm);
    VELMORA_KEY(ssiRefClockPin);
}

template <typename T>
constexpr bool isChannel =
    std::is_same_v<std::decay_t<T>, RxChannelBlueprint> || std::is_same_v<std::decay_t<T>, TxChannelBlueprint>;

// A channel object lists its keys alphabetically, the common and the channel's own members mixed.
template <typename Channel, typename Visit>
void visitMembers(Channel& object, Visit&& visit, std::enable_if_t<isChannel<Channel>>* = nullptr) {
    // Each entry pairs a key with a deferred visit, so the two member lists can be merged and
    // sorted before the visitor runs.
    std::vector<std::pair<std::string_view, std::function<void()>>> members;
    auto gather = [&](const char* key, auto& member) {
        // The member and the visitor are held by reference. That works because the deferred calls
        // run before this function returns.
        members.emplace_back(key, [&visit, key, &member] { visit(key, member); });
    };
    visitCommonMembers(object, gather);
    visitOwnMembers(object, gather);
    // Keys compare by character code, and a key that is the start of another comes first:
    // channelFilter, channelFilterInterpolation, channelFilterType, then channelSignalType.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& member : members) member.second();
}

// The blueprint's ADC rate goes through its setter, so it is visited as a
// separate value.
template <typename Blueprint, typename Rate, typename Visit>
void visitMembers(Blueprint& object, Rate& adcRate, Visit&& visit) {
    // The rate is a separate parameter so that writing can pass a constant and reading a local
    // variable that is handed to the setter later.
    visit("adcRate", adcRate);
    VELMORA_KEY(allowPllRetuning);
    VELMORA_KEY(clockPllMode);
    VELMORA_KEY(clockPllPower);
    VELMORA_KEY(deviceClockInput_kHz);
    VELMORA_KEY(diversity);
    VELMORA_KEY(duplex);
    VELMORA_KEY(pllCalibration);
    VELMORA_KEY(processorClockDivisor);
    // Document names count from 1 and array indexes from 0, so loExternal1 is element 0.
    visit("loExternal1", object.loExternal[0]);
    visit("loExternal2", object.loExternal[1]);
    visit("rxChannel1", object.rxChannel[0]);
    visit("rxChannel2", object.rxChannel[1]);
    visit("txChannel1", object.txChannel[0]);
    visit("txChannel2", object.txChannel[1]);
    VELMORA_KEY(swapExternalLoMapping);
    VELMORA_KEY(warmBootEnable);
}

#undef VELMORA_KEY

// A single object selects the LO or channel overload of visitMembers; a blueprint followed by its
// ADC rate selects the three-argument one.
template <typename... Object>
Json writeObject(const Object&... object) {
    Json json = Json::object();
    // The ordered JSON type keeps insertion order, so the order of the visits is the order of the
    // keys in the text.
    visitMembers(object..., [&](const char* key, const auto& member) { json[key] = writeValue(member); });
    return json;
}

// Reads the keys present. The stage table is left to the caller, which reads
// it after every other key.
template <typename... Object>
void readKeys(const Json& json, Object&... object) {
    visitMembers(object..., [&](const char* key, auto& member) {
        if constexpr (!isDataPath<std::decay_t<decltype(member)>>) {
            // A missing key is not an error: the member keeps the value it had before the call.
            const auto found = json.find(key);
            if (found != json.end()) readValue(*found, member);
        }
    });
}

template <typename Channel>
void readChannel(const Json& json, Channel& channel) {
    // Works on a copy, so a bad value halfway through does not leave the channel half updated.
    Channel staged = channel;
    readKeys(json, staged);
    // Cleared even when the document names none of the channel's keys.
    staged.isDefault = false;
    const auto found = json.find("dataPath");
    if (found != json.end()) readValue(*found, staged.dataPath);
    // The flag is not part of the document, so a value left from the earlier table must not carry
    // over to the one just read.
    staged.dataPath.preprocessorInterpolationApplied = 0;
    channel = staged;
}

}  // namespace

void to_json(Json& json, const LoExternalBlueprint& lo) { json = writeObject(lo); }

void from_json(const Json& json, LoExternalBlueprint& lo) {
    LoExternalBlueprint staged = lo;
    readKeys(json, staged);
    lo = staged;
}

void to_json(Json& json, const RxChannelBlueprint& channel) { json = writeObject(channel); }

void from_json(const Json& json, RxChannelBlueprint& channel) { readChannel(json, channel); }

void to_json(Json& json, const TxChannelBlueprint& channel) { json = writeObject(channel); }

void from_json(const Json& json, TxChannelBlueprint& channel) { readChannel(json, channel); }

void to_json(Json& json, const Helx7100Blueprint& blueprint) {
    const AdcRate adcRate = blueprint.adcRate();
    json = writeObject(blueprint, adcRate);
}

void from_json(const Json& json, Helx7100Blueprint& blueprint) {
    Helx7100Blueprint staged = blueprint;
    AdcRate adcRate = blueprint.adcRate();
    readKeys(json, staged, adcRate);
    staged.adcRate(adcRate);
    staged.deriveTxSettings();
    blueprint = staged;
}

void Helx7100Blueprint::Save(const std::string& path) const {
    Json json;
    to_json(json, *this);
    OutputFile_Write(path, json.dump(4), "src/velmora/Blueprint", 716);
}

namespace {

// Keys absent from the document take the defaults, not the target's values.
Helx7100Blueprint readDocument(const nlohmann::json& document) {
    Helx7100Blueprint loaded;
    // The members are looked up by key, so the order of keys in the document makes no difference.
    from_json(RecordMapping::toOrdered(document), loaded);
    return loaded;
}

}  // namespace

void Helx7100Blueprint::Load(const std::string& path) {
    std::ifstream file = InputFile_Open(path, Unit::kBlueprint, 730);
    nlohmann::json document;
    file >> document;  // text after the first value is ignored
    // Reached only after the document has been parsed and read completely; a failure before this
    // leaves the blueprint as it was.
    copyDocumentMembers(readDocument(document));
}

// Unlike the stream read in Load, parse takes the whole string as one document, so text after the
// first value raises a parse error.
void Helx7100Blueprint::LoadRAW(std::string text) { copyDocumentMembers(readDocument(nlohmann::json::parse(text))); }

}  // namespace Corvane::Helx7100::Native
