// velmora new: a blueprint document for a first profile from the reference clock and each channel's rate and bandwidth,
// checked to design before it is written.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <streambuf>

#include "BlueprintSchema.h"
#include "Channels.h"
#include "Check.h"
#include "Commands.h"
#include "Common.h"
#include "Frequency.h"
#include "Hints.h"
#include "Limits.h"
#include "ResponseCsv.h"

namespace Corvane::Helx7100::Cli {

namespace {

constexpr uint32_t kDefaultClock_Hz = 38400000;

/// The data format and lane count an interface option configures: ones that interface accepts.
struct InterfaceChoice {
    const char* option;
    cvn_helx7100_SsiType type;
    cvn_helx7100_SsiDataFormat format;
    cvn_helx7100_SsiNumLane lanes;
};

constexpr InterfaceChoice kInterfaces[] = {
    {"--cmos", CVN_HELX7100_SSI_TYPE_CMOS, CVN_HELX7100_SSI_FORMAT_16_BIT_IQ, CVN_HELX7100_SSI_ONE_LANE},
    {"--lvds", CVN_HELX7100_SSI_TYPE_LVDS, CVN_HELX7100_SSI_FORMAT_16_BIT_IQ, CVN_HELX7100_SSI_TWO_LANES},
};

/// The request as the command line gives it.
struct Request {
    Native::Helx7100Blueprint blueprint;
    std::vector<const RequestChannel*> enabled;
    /// The channels given without a bandwidth, in the order the command reports them.
    std::vector<const RequestChannel*> openBandwidth;
    const InterfaceChoice* interface = nullptr;
};

/// Silences standard error while it lives: the stream image built to check a request prints its progress there, and
/// that is not what this command says.
class QuietStandardError {
public:
    QuietStandardError() : saved_(std::cerr.rdbuf(&nothing_)) {}
    ~QuietStandardError() { std::cerr.rdbuf(saved_); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    struct Nothing : std::streambuf {
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    };
    Nothing nothing_;
    std::streambuf* saved_;
};

Verdict quietVerdict(const Native::Helx7100Blueprint& blueprint) {
    const QuietStandardError quiet;
    return verdictOf("the request", blueprint);
}

std::string optionOf(const RequestChannel& channel) {
    std::string option = std::string("--") + channel.name;
    std::transform(option.begin(), option.end(), option.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return option;
}

Native::Duplex duplexOf(const std::string& word) {
    std::string names;
    for (const NamedCode& named : ruleAt("/duplex")->codes) {
        if (word == named.name) return static_cast<Native::Duplex>(named.code);
        names += (names.empty() ? "" : ", ") + std::string(named.name);
    }
    throw UsageError("--duplex: '" + word + "' is none of " + names);
}

uint32_t clockOf(const Arguments& arguments) {
    if (!arguments.has("--clock")) return kDefaultClock_Hz / 1000;
    const std::string word = arguments.value("--clock", "");
    const uint32_t clock_Hz = frequencyOf(word, "--clock");
    if (clock_Hz % 1000 != 0) throw UsageError("--clock: '" + word + "' is not a whole number of kHz");
    return clock_Hz / 1000;
}

Request requestOf(const Arguments& arguments) {
    Request request;
    Native::Helx7100Blueprint& blueprint = request.blueprint;
    blueprint.deviceClockInput_kHz = clockOf(arguments);
    if (arguments.has("--duplex")) blueprint.duplex = duplexOf(arguments.value("--duplex", ""));

    for (const RequestChannel& channel : requestChannels()) {
        const std::string option = optionOf(channel);
        if (!arguments.has(option)) continue;
        const std::string word = arguments.value(option, "");
        const std::size_t slash = word.find('/');
        Native::ChannelBlueprint& settings = channelOf(blueprint, channel);
        settings.enabled = true;
        settings.samplingRate_Hz = frequencyOf(word.substr(0, slash), option);
        settings.ssiInterfaceRate_Hz = settings.samplingRate_Hz;
        if (slash != std::string::npos)
            settings.rfChannelBandwidth_Hz = frequencyOf(word.substr(slash + 1), option);
        else
            request.openBandwidth.push_back(&channel);
        request.enabled.push_back(&channel);
    }
    if (request.enabled.empty())
        throw UsageError("no channel asked for: give at least one of --rx1, --rx2, --tx1, --tx2");

    for (const InterfaceChoice& choice : kInterfaces) {
        if (!arguments.has(choice.option)) continue;
        if (request.interface != nullptr) throw UsageError("--cmos and --lvds exclude each other");
        request.interface = &choice;
    }
    if (request.interface != nullptr) {
        for (const RequestChannel* channel : request.enabled) {
            Native::ChannelBlueprint& settings = channelOf(blueprint, *channel);
            settings.ssiType = request.interface->type;
            settings.ssiDataFormat = request.interface->format;
            settings.ssiNumLane = request.interface->lanes;
            // The faster setting while the rest is found; settleDataRates lowers it where it may.
            settings.ssiDataRate = Native::SsiDataRate_Double;
        }
    }

    if (arguments.has("--orx")) {
        bool transmitter = false;
        for (Native::TxChannelBlueprint& tx : blueprint.txChannel) {
            tx.orxEnabled = tx.enabled;
            transmitter = transmitter || tx.enabled;
        }
        if (!transmitter) throw UsageError("--orx observes a transmitter: give --tx1 or --tx2 as well");
    }
    return request;
}

/// The failure of a request that cannot be designed: the engine's messages, then the hints.
Failure cannotBeDesigned(const std::string& summary, std::vector<std::string> messages,
                         const std::vector<std::string>& hints) {
    messages.insert(messages.end(), hints.begin(), hints.end());
    return Failure("the request", summary + "; nothing written", std::move(messages));
}

/// Gives each channel asked for without a bandwidth the largest that designs, saying which.
void chooseBandwidths(Request& request) {
    for (const RequestChannel* channel : request.openBandwidth) {
        Native::ChannelBlueprint& settings = channelOf(request.blueprint, *channel);
        const std::vector<BandwidthLimit> limits = [&] {
            const QuietStandardError quiet;
            return bandwidthLimits(request.blueprint, *channel, {settings.samplingRate_Hz}, availableProcessors());
        }();
        const BandwidthLimit& limit = limits.at(0);
        const std::string rate = frequencyWord(settings.samplingRate_Hz);
        if (!limit.maxBandwidth_Hz)
            throw cannotBeDesigned(std::string(channel->name) + ": no bandwidth designs at " + rate, {limit.message},
                                   hintsFor(request.blueprint, {limit.message}));
        settings.rfChannelBandwidth_Hz = *limit.maxBandwidth_Hz;
        std::cerr << channel->name << ": bandwidth " << frequencyWord(settings.rfChannelBandwidth_Hz) << " ("
                  << settings.rfChannelBandwidth_Hz << " Hz), the largest that designs at " << rate << "; another with "
                  << optionOf(*channel) << " " << rate << "/BW\n";
    }
}

/// Single data rate on each channel where the request still designs with it, saying what each channel got.
void settleDataRates(Request& request) {
    for (const RequestChannel* channel : request.enabled) {
        Native::ChannelBlueprint& settings = channelOf(request.blueprint, *channel);
        settings.ssiDataRate = Native::SsiDataRate_Single;
        if (!quietVerdict(request.blueprint).ok) settings.ssiDataRate = Native::SsiDataRate_Double;
        const std::string key = std::string("/") + channel->documentKey + "/";
        std::cerr << channel->name << ": interface " << codeName(key + "ssiType", settings.ssiType) << ", "
                  << codeName(key + "ssiDataFormat", settings.ssiDataFormat) << ", "
                  << codeName(key + "ssiNumLane", settings.ssiNumLane) << ", "
                  << codeName(key + "ssiDataRate", settings.ssiDataRate) << "\n";
    }
}

/// The members of value that differ from base, nested as value nests them and in its order.
nlohmann::ordered_json differences(const nlohmann::ordered_json& value, const nlohmann::ordered_json& base) {
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    for (const auto& [key, member] : value.items()) {
        const auto same = base.find(key);
        if (same == base.end() || !member.is_object() || !same->is_object()) {
            if (same == base.end() || member != *same) result[key] = member;
            continue;
        }
        nlohmann::ordered_json inner = differences(member, *same);
        if (!inner.empty()) result[key] = std::move(inner);
    }
    return result;
}

}  // namespace

int runNew(const Arguments& arguments) {
    Request request = requestOf(arguments);
    chooseBandwidths(request);
    Verdict verdict = quietVerdict(request.blueprint);
    if (!verdict.ok) throw cannotBeDesigned("cannot be designed", verdict.messages, verdict.hints);
    if (request.interface != nullptr) {
        settleDataRates(request);
        verdict = quietVerdict(request.blueprint);
    }
    clearMessageStores();
    for (const std::string& warning : verdict.messages) std::cerr << warning << "\n";

    nlohmann::ordered_json full, defaults;
    to_json(full, request.blueprint);
    to_json(defaults, Native::Helx7100Blueprint());
    return printOrWrite(arguments, differences(full, defaults).dump(4) + "\n");
}

}  // namespace Corvane::Helx7100::Cli
