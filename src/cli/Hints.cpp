#include "Hints.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "BlueprintSchema.h"
#include "Channels.h"
#include "Limits.h"
#include "ResponseCsv.h"

namespace Corvane::Helx7100::Cli {

namespace {

bool says(const std::string& message, const char* text) { return message.find(text) != std::string::npos; }

/// The first channel a message names ("... requested for Rx1 ..."), or nullptr.
const RequestChannel* channelNamedIn(const std::string& message) {
    const RequestChannel* first = nullptr;
    std::size_t firstAt = std::string::npos;
    for (const RequestChannel& channel : requestChannels()) {
        const std::size_t at = message.find(channel.name);
        if (at < firstAt) first = &channel, firstAt = at;
    }
    return first;
}

std::string hz(uint32_t value) { return std::to_string(value) + " Hz"; }

/// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i != 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

/// The channels of each number the clock rule compares: of one direction, then across.
constexpr std::pair<const char*, const char*> kComparedChannels[] = {
    {"Rx1", "Rx2"}, {"Tx1", "Tx2"}, {"Rx1", "Tx2"}, {"Tx1", "Rx2"}};
constexpr std::size_t kSameDirection = 2;

/// Channels 1 and 2 that the request runs at different rates: of one direction where some differ.
std::vector<std::string> pairHints(const Native::Helx7100Blueprint& blueprint) {
    std::vector<std::string> hints;
    for (std::size_t i = 0; i < std::size(kComparedChannels); ++i) {
        if (i == kSameDirection && !hints.empty()) break;
        const auto& [firstName, secondName] = kComparedChannels[i];
        const RequestChannel& first = *requestChannelNamed(firstName);
        const RequestChannel& second = *requestChannelNamed(secondName);
        const Native::ChannelBlueprint& a = channelOf(blueprint, first);
        const Native::ChannelBlueprint& b = channelOf(blueprint, second);
        if (a.enabled && b.enabled && a.samplingRate_Hz != b.samplingRate_Hz)
            hints.push_back(std::string("hint: ") + first.name + " samples at " + hz(a.samplingRate_Hz) + " and " +
                            second.name + " at " + hz(b.samplingRate_Hz));
    }
    return hints;
}

std::vector<std::string> ratioHints(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel) {
    const Native::ChannelBlueprint& settings = channelOf(blueprint, channel);
    return {
        std::string("hint: ") + channel.name + "'s interface rate " + hz(settings.ssiInterfaceRate_Hz) +
        " and sampling rate " + hz(settings.samplingRate_Hz) +
        " have no integer ratio; the interface rate must be the sampling rate or a whole multiple or divisor of it"};
}

/// An interface key whose codes the hints try one at a time.
struct InterfaceKey {
    const char* key;
    int64_t (*get)(const Native::ChannelBlueprint&);
    void (*set)(Native::ChannelBlueprint&, int64_t);
};

const InterfaceKey kLanes = {
    "ssiNumLane", [](const Native::ChannelBlueprint& c) -> int64_t { return c.ssiNumLane; },
    [](Native::ChannelBlueprint& c, int64_t code) { c.ssiNumLane = static_cast<cvn_helx7100_SsiNumLane>(code); }};
const InterfaceKey kFormat = {
    "ssiDataFormat", [](const Native::ChannelBlueprint& c) -> int64_t { return c.ssiDataFormat; },
    [](Native::ChannelBlueprint& c, int64_t code) { c.ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(code); }};
const InterfaceKey kDataRate = {
    "ssiDataRate", [](const Native::ChannelBlueprint& c) -> int64_t { return c.ssiDataRate; },
    [](Native::ChannelBlueprint& c, int64_t code) { c.ssiDataRate = static_cast<Native::SsiDataRate>(code); }};

/// A code of the channel's key with its name from the schema: "1 (two lanes)", or "7" when it has none.
std::string codeWord(const RequestChannel& channel, const InterfaceKey& key, int64_t code) {
    const std::string name = codeName(std::string("/") + channel.documentKey + "/" + key.key, code);
    return std::to_string(code) + (name.empty() ? "" : " (" + name + ")");
}

/// The named codes of the channel's key (from the schema) with which `accepts` holds, the channel's
/// other settings as requested: "1 (two lanes) or 2 (four lanes)", or "" when none does.
template <typename Accepts>
std::string acceptedCodes(const RequestChannel& channel, const Native::ChannelBlueprint& settings,
                          const InterfaceKey& key, Accepts accepts) {
    const KeyRule* rule = ruleAt(std::string("/") + channel.documentKey + "/" + key.key);
    if (rule == nullptr) return "";
    std::vector<std::string> accepted;
    for (const NamedCode& named : rule->codes) {
        Native::ChannelBlueprint trial = settings;
        key.set(trial, named.code);
        if (accepts(trial)) accepted.push_back(codeWord(channel, key, named.code));
    }
    return alternatives(accepted);
}

/// A rule of the interface type: for each channel in use that breaks it, the lane and format codes
/// that the rule accepts.
std::vector<std::string> interfaceRuleHints(const Native::Helx7100Blueprint& blueprint) {
    const auto allowed = [](const Native::ChannelBlueprint& c) {
        return Native::Validate::SsiConfiguration(c.ssiType, c.ssiDataFormat, c.ssiNumLane, c.ssiDataRate) == 0;
    };
    std::vector<std::string> hints;
    for (const RequestChannel& channel : requestChannels()) {
        const Native::ChannelBlueprint& settings = channelOf(blueprint, channel);
        if (!settings.enabled || allowed(settings)) continue;
        const std::string type = codeName(std::string("/") + channel.documentKey + "/ssiType", settings.ssiType);
        for (const InterfaceKey* key : {&kLanes, &kFormat}) {
            const std::string codes = acceptedCodes(channel, settings, *key, allowed);
            if (!codes.empty())
                hints.push_back(std::string("hint: ") + channel.name + "'s " + type + " interface takes " + key->key +
                                " " + codes + ", not " + codeWord(channel, *key, key->get(settings)));
        }
    }
    return hints;
}

/// A clock rule of the channel's interface: the lane, format and data-rate codes with which the
/// request designs, the other settings as requested.
std::vector<std::string> interfaceClockHints(const Native::Helx7100Blueprint& blueprint,
                                             const RequestChannel& channel) {
    std::vector<std::string> hints;
    for (const InterfaceKey* key : {&kLanes, &kFormat, &kDataRate}) {
        const std::string codes =
            acceptedCodes(channel, channelOf(blueprint, channel), *key, [&](const Native::ChannelBlueprint& trial) {
                Native::Helx7100Blueprint request = blueprint;
                channelOf(request, channel) = trial;
                return designs(request);
            });
        if (!codes.empty())
            hints.push_back(std::string("hint: ") + channel.name + " designs with " + key->key + " " + codes);
    }
    return hints;
}

std::string bandwidthHint(const RequestChannel& channel, uint32_t rate, uint32_t largest) {
    return std::string(channel.name) + " designs at " + hz(rate) + " with a bandwidth up to " + hz(largest) + " (" +
           bandwidthShare(largest, rate) + ")";
}

/// The largest bandwidth of the channel at its rate in the request, as `limits` finds it.
std::optional<uint32_t> largestBandwidth(const Native::Helx7100Blueprint& request, const RequestChannel& channel) {
    return bandwidthLimits(request, channel, {channelOf(request, channel).samplingRate_Hz}, availableProcessors())
        .at(0)
        .maxBandwidth_Hz;
}

/// Each channel in use whose bandwidth the request designs with once lowered, every other setting as
/// requested: the largest, as `limits` finds it.
std::vector<std::string> bandwidthHints(const Native::Helx7100Blueprint& blueprint) {
    std::vector<std::string> hints;
    for (const RequestChannel* channel : channelsInUse(blueprint)) {
        const Native::ChannelBlueprint& settings = channelOf(blueprint, *channel);
        const std::optional<uint32_t> largest = largestBandwidth(blueprint, *channel);
        if (largest && *largest < settings.rfChannelBandwidth_Hz)
            hints.push_back("hint: " + bandwidthHint(*channel, settings.samplingRate_Hz, *largest));
    }
    return hints;
}

/// Channels too wide together, where lowering any one alone does not help: each channel's largest
/// bandwidth with every other channel at 1% of its rate, then, where the request designs with all of
/// those, each one's largest with the others lowered so.
std::vector<std::string> jointBandwidthHints(const Native::Helx7100Blueprint& blueprint) {
    const std::vector<const RequestChannel*> channels = channelsInUse(blueprint);
    Native::Helx7100Blueprint narrowest = blueprint;
    for (const RequestChannel* channel : channels) {
        Native::ChannelBlueprint& settings = channelOf(narrowest, *channel);
        settings.rfChannelBandwidth_Hz = leastLimitBandwidth(settings.samplingRate_Hz);
    }
    Native::Helx7100Blueprint lowered = blueprint;
    std::vector<const RequestChannel*> lowers;
    for (const RequestChannel* channel : channels) {
        Native::Helx7100Blueprint alone = narrowest;
        channelOf(alone, *channel).rfChannelBandwidth_Hz = channelOf(blueprint, *channel).rfChannelBandwidth_Hz;
        const std::optional<uint32_t> largest = largestBandwidth(alone, *channel);
        if (!largest) return {};
        uint32_t& bandwidth = channelOf(lowered, *channel).rfChannelBandwidth_Hz;
        if (*largest < bandwidth) bandwidth = *largest, lowers.push_back(channel);
    }
    if (lowers.size() < 2 || !designs(lowered)) return {};
    std::vector<std::string> hints;
    for (const RequestChannel* channel : lowers) {
        std::string others;
        for (const RequestChannel* other : lowers)
            if (other != channel)
                others += std::string(others.empty() ? "" : " and ") + other->name + " at a bandwidth of " +
                          hz(channelOf(lowered, *other).rfChannelBandwidth_Hz);
        if (const std::optional<uint32_t> largest = largestBandwidth(lowered, *channel))
            hints.push_back("hint: with " + others + ", " +
                            bandwidthHint(*channel, channelOf(lowered, *channel).samplingRate_Hz, *largest));
    }
    return hints;
}

/// The hints one engine message calls for.
std::vector<std::string> hintsOf(const Native::Helx7100Blueprint& blueprint, const std::string& message) {
    if (says(message, "Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not the same"))
        return pairHints(blueprint);
    if (!says(message, "SSI") && !says(message, "LVDS") && !says(message, "CMOS")) return {};
    const RequestChannel* channel = channelNamedIn(message);
    if (channel == nullptr) return interfaceRuleHints(blueprint);
    if (says(message, "must have an integer ratio")) return ratioHints(blueprint, *channel);
    return interfaceClockHints(blueprint, *channel);
}

}  // namespace

std::vector<std::string> hintsFor(const Native::Helx7100Blueprint& blueprint,
                                  const std::vector<std::string>& messages) {
    std::vector<std::string> hints;
    const auto add = [&](const std::vector<std::string>& more) {
        for (const std::string& hint : more)
            if (std::find(hints.begin(), hints.end(), hint) == hints.end()) hints.push_back(hint);
    };
    for (const std::string& message : messages) add(hintsOf(blueprint, message));
    const std::vector<std::string> bandwidths = bandwidthHints(blueprint);
    add(bandwidths.empty() ? jointBandwidthHints(blueprint) : bandwidths);
    clearMessageStores();
    return hints;
}

}  // namespace Corvane::Helx7100::Cli
