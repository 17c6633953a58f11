#include "Limits.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Commands.h"
#include "Frequency.h"
#include "ResponseCsv.h"

namespace Corvane::Helx7100::Cli {

namespace {

constexpr uint32_t kStandardRates_Hz[] = {960000, 1920000, 3840000, 7680000, 15360000, 30720000, 61440000};

/// The interface rate at a new sampling rate: the same when the request has them equal, else in its ratio.
uint32_t interfaceRateAt(const Native::ChannelBlueprint& requested, uint32_t rate) {
    if (requested.ssiInterfaceRate_Hz == requested.samplingRate_Hz || requested.samplingRate_Hz == 0) return rate;
    const uint64_t scaled = uint64_t{requested.ssiInterfaceRate_Hz} * rate / requested.samplingRate_Hz;
    return static_cast<uint32_t>(std::min<uint64_t>(scaled, std::numeric_limits<uint32_t>::max()));
}

/// Empty when the request designs, else a reason of its own; the data paths are designed afresh,
/// as those a request may hold belong to the rate and bandwidth it asked for.
std::string designFailure(const Native::Helx7100Blueprint& request) {
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    try {
        const int status = architect.Profile_Develop(profile, summary, request, true);
        return status == 0 ? "" : "no profile can be designed (status " + std::to_string(status) + ")";
    } catch (const std::exception& error) {
        return error.what();
    }
}

/// The request with one channel at one sampling rate, tried at any bandwidth. Each trial designs on
/// objects of its own, so trials may run on several threads at once.
class RateTrial {
public:
    RateTrial(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel, uint32_t rate)
        : request_(blueprint), channel_(channel), rate_(rate) {
        Native::ChannelBlueprint& settings = channelOf(request_, channel_);
        settings.ssiInterfaceRate_Hz = interfaceRateAt(settings, rate);
        settings.samplingRate_Hz = rate;
    }

    uint32_t rate() const { return rate_; }

    /// Whether the request designs with the channel at this bandwidth. Records the engine's messages.
    bool designs(uint32_t bandwidth) const { return designFailure(at(bandwidth)).empty(); }

    /// Why the request does not design at this bandwidth (empty: it does): the engine's last message.
    /// Only while no other design runs are the stores this design's alone.
    std::string failure(uint32_t bandwidth) const {
        clearMessageStores();
        std::string reason = designFailure(at(bandwidth));
        if (!reason.empty() && !Native::ErrorHandler::messages_.empty())
            reason = Native::ErrorHandler::messages_.back();
        clearMessageStores();
        return reason;
    }

private:
    Native::Helx7100Blueprint at(uint32_t bandwidth) const {
        Native::Helx7100Blueprint trial = request_;
        channelOf(trial, channel_).rfChannelBandwidth_Hz = bandwidth;
        return trial;
    }

    Native::Helx7100Blueprint request_;
    const RequestChannel& channel_;
    uint32_t rate_;
};

/// The search for one rate's largest bandwidth: `good` designs and `bad` does not, each starting
/// just outside the range from 1% of the rate to the rate, known without a design.
struct Search {
    const RateTrial* trial;
    uint64_t good, bad;
    std::set<uint64_t> pending;  ///< bandwidths being tried

    bool done() const { return bad - good <= 1; }

    /// The next bandwidth worth trying, if any: the rate itself first, as it designs more often than
    /// a bandwidth in the middle would settle the search; then the middle of the widest untried gap.
    std::optional<uint64_t> probe() const {
        if (done()) return std::nullopt;
        const uint64_t rate = trial->rate();
        if (bad == rate + 1 && pending.count(rate) == 0) return rate;
        uint64_t from = good, widest = 0, at = 0;
        for (auto next = pending.upper_bound(good);; ++next) {
            const uint64_t to = next == pending.end() || *next >= bad ? bad : *next;
            if (to - from > widest) widest = to - from, at = from + (to - from) / 2;
            if (to == bad) break;
            from = to;
        }
        if (widest < 2) return std::nullopt;
        return at;
    }

    void record(uint64_t bandwidth, bool designs) {
        pending.erase(bandwidth);
        if (designs && bandwidth < bad) good = std::max(good, bandwidth);
        if (!designs && bandwidth > good) bad = std::min(bad, bandwidth);
    }
};

/// Runs the searches on `threads` threads. A thread takes the next bandwidth of the search with the
/// fewest being tried, without waiting for the others: a failing design returns in a fraction of
/// the time a profile takes, so the upper end of a range closes in while the lower one is still
/// being designed.
void runSearches(std::vector<Search>& searches, std::size_t threads) {
    std::mutex lock;
    std::condition_variable changed;
    const auto work = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            Search* chosen = nullptr;
            std::optional<uint64_t> bandwidth;
            bool finished = true;
            for (Search& search : searches) {
                finished = finished && search.done();
                if (chosen != nullptr && search.pending.size() >= chosen->pending.size()) continue;
                if (const std::optional<uint64_t> next = search.probe()) chosen = &search, bandwidth = next;
            }
            if (finished) return;
            if (chosen == nullptr) {
                changed.wait(held);
                continue;
            }
            chosen->pending.insert(*bandwidth);
            held.unlock();
            const bool designs = chosen->trial->designs(static_cast<uint32_t>(*bandwidth));
            held.lock();
            chosen->record(*bandwidth, designs);
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

bool designs(const Native::Helx7100Blueprint& request) { return designFailure(request).empty(); }

uint32_t leastLimitBandwidth(uint32_t rate) { return std::max<uint32_t>(1, rate / 100 + (rate % 100 != 0)); }

std::vector<BandwidthLimit> bandwidthLimits(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel,
                                            const std::vector<uint32_t>& rates, std::size_t threads) {
    threads = std::max<std::size_t>(threads, 1);
    std::vector<RateTrial> trials;
    for (uint32_t rate : rates) trials.emplace_back(blueprint, channel, rate);

    std::vector<Search> searches;
    for (const RateTrial& trial : trials)
        searches.push_back({&trial, leastLimitBandwidth(trial.rate()) - 1, uint64_t{trial.rate()} + 1, {}});
    runSearches(searches, threads);

    std::vector<BandwidthLimit> limits;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const Search& search = searches[i];
        BandwidthLimit limit{channel.name, rates[i], std::nullopt, {}};
        if (search.good >= leastLimitBandwidth(rates[i])) limit.maxBandwidth_Hz = static_cast<uint32_t>(search.good);
        if (!limit.maxBandwidth_Hz) limit.message = trials[i].failure(leastLimitBandwidth(rates[i]));
        limits.push_back(std::move(limit));
    }
    clearMessageStores();
    return limits;
}

std::vector<uint32_t> defaultLimitRates(uint32_t ownRate) {
    std::vector<uint32_t> rates;
    if (ownRate != 0) rates.push_back(ownRate);
    for (uint32_t rate : kStandardRates_Hz)
        if (rate != ownRate) rates.push_back(rate);
    return rates;
}

nlohmann::ordered_json limitsJson(const std::vector<BandwidthLimit>& limits) {
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const BandwidthLimit& limit : limits) {
        json.push_back({{"channel", limit.channel},
                        {"samplingRate_Hz", limit.samplingRate_Hz},
                        {"maxBandwidth_Hz", nullptr},
                        {"message", limit.message}});
        if (limit.maxBandwidth_Hz) json.back()["maxBandwidth_Hz"] = *limit.maxBandwidth_Hz;
    }
    return json;
}

std::string bandwidthShare(uint32_t bandwidth, uint32_t rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", rate == 0 ? 0.0 : 100.0 * bandwidth / rate);
    return text;
}

namespace {

std::vector<uint32_t> ratesOf(const Arguments& arguments) {
    std::vector<uint32_t> rates;
    std::istringstream list(arguments.value("--rates", ""));
    for (std::string word; std::getline(list, word, ',');) rates.push_back(frequencyOf(word, "--rates"));
    if (rates.empty()) throw UsageError("--rates: give one or more rates, separated by commas");
    return rates;
}

/// The channels asked for: the one named, or every channel in use.
std::vector<const RequestChannel*> channelsOf(const Arguments& arguments, const std::string& path,
                                              const Native::Helx7100Blueprint& blueprint) {
    const std::vector<const RequestChannel*> channels = channelsInUse(blueprint);
    if (!arguments.has("--channel")) {
        if (channels.empty()) throw Failure(fileName(path), "no channel is in use: none is \"enabled\"");
        return channels;
    }
    const RequestChannel* named = requestChannelNamed(arguments.value("--channel", ""));
    if (std::find(channels.begin(), channels.end(), named) == channels.end())
        throw Failure(fileName(path), channelNotInUse(*named));
    return {named};
}

void printTable(const std::vector<BandwidthLimit>& limits) {
    std::cout << limits.front().channel << ":\n";
    char line[160];
    std::snprintf(line, sizeof line, "  %16s  %18s  %6s\n", "sampling rate", "largest bandwidth", "share");
    std::cout << line;
    for (const BandwidthLimit& limit : limits) {
        const std::string rate = std::to_string(limit.samplingRate_Hz) + " Hz";
        if (limit.maxBandwidth_Hz) {
            std::snprintf(line, sizeof line, "  %16s  %18s  %6s\n", rate.c_str(),
                          (std::to_string(*limit.maxBandwidth_Hz) + " Hz").c_str(),
                          bandwidthShare(*limit.maxBandwidth_Hz, limit.samplingRate_Hz).c_str());
            std::cout << line;
        } else {
            std::snprintf(line, sizeof line, "  %16s  %18s  ", rate.c_str(), "none of 1% or more");
            std::cout << line << limit.message << "\n";
        }
    }
}

}  // namespace

int runLimits(const Arguments& arguments) {
    if (arguments.has("--channel") && requestChannelNamed(arguments.value("--channel", "")) == nullptr)
        throw UsageError(unknownChannel(arguments.value("--channel", "")));
    const std::vector<uint32_t> givenRates = arguments.has("--rates") ? ratesOf(arguments) : std::vector<uint32_t>{};
    const std::string& path = arguments.operands[0];
    const Native::Helx7100Blueprint blueprint = loadBlueprint(path);
    const std::size_t threads = availableProcessors();

    std::vector<std::vector<BandwidthLimit>> tables;
    for (const RequestChannel* channel : channelsOf(arguments, path, blueprint)) {
        const std::vector<uint32_t> rates =
            givenRates.empty() ? defaultLimitRates(channelOf(blueprint, *channel).samplingRate_Hz) : givenRates;
        tables.push_back(onFile(path, [&] { return bandwidthLimits(blueprint, *channel, rates, threads); }));
    }

    if (arguments.has("--json")) {
        nlohmann::ordered_json report = nlohmann::ordered_json::array();
        for (const auto& table : tables)
            for (const auto& entry : limitsJson(table)) report.push_back(entry);
        std::cout << report.dump(2) << "\n";
        return 0;
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (i != 0) std::cout << "\n";
        printTable(tables[i]);
    }
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
