/*
 * Answers HTTP requests to the design service. answer() runs route() and turns whatever is thrown
 * below it into a JSON answer, so handlers and their helpers refuse by throwing a Refusal. route()
 * checks the request, then serves an embedded web asset or calls the handler its table names. Work
 * on a blueprint is done under the design_ mutex, since designs record messages in shared stores;
 * helpers marked as under the design lock rely on their caller holding it. The handlers that need
 * a channel's response go through withResponse(), which takes a slot, then the lock, and builds
 * the body once the lock is released.
 */
#include "Api.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "BlueprintSchema.h"
#include "ChannelResponse.h"
#include "Check.h"
#include "Common.h"
#include "DevelopSummary.h"
#include "Envelope.h"
#include "Hints.h"
#include "Limits.h"
#include "ResponseCsv.h"
#include "ResponseSvg.h"
#include "WebAssets.h"

namespace Corvane::Helx7100::Serve {

namespace {

namespace Native = Cli::Native;
using Json = nlohmann::ordered_json;

/// The name requests are read and designed under; no answer shows it.
constexpr const char* kRequestFile = "request";
constexpr const char* kJsonType = "application/json";

/// An answer other than the one asked for, thrown from anywhere below a handler.
struct Refusal {
    int status;
    Json body;
    HeaderList headers = {};
};

// The doubled braces make a JSON object, so the body is {"error": "..."}. undesignable() gives a
// verdict as its body instead.
Refusal error(int status, const std::string& text) { return {status, {{"error", text}}}; }

// A route for GET takes HEAD as well, so Allow names both there; for a POST route it names POST
// alone.
Refusal wrongMethod(const std::string& allowed) {
    Refusal refusal = error(405, "only " + allowed + " is answered here");
    refusal.headers.push_back({"Allow", allowed == "GET" ? "GET, HEAD" : allowed});
    return refusal;
}

// Two reasons "a" and "b" become "a; b"; no reasons give an empty text.
std::string joined(const std::vector<std::string>& reasons) {
    std::string text;
    for (const std::string& reason : reasons) text += (text.empty() ? "" : "; ") + reason;
    return text;
}

/// The body as the command prints its JSON; bytes of a request that are not UTF-8 and come back in a
/// message are written as U+FFFD.
HttpAnswer jsonAnswer(int status, const Json& body) {
    return textAnswer(status, kJsonType, body.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

/// A verdict as `check --json` gives it, without the file.
Json verdictAnswer(const Cli::Verdict& verdict) {
    Json json = Cli::verdictJson(verdict);
    json.erase("file");
    return json;
}

/// What the design endpoints answer for a request that cannot be designed: its messages and, as
/// `check` gives them, the hints. Under the design lock.
Refusal undesignable(const Native::Helx7100Blueprint& blueprint, const Cli::Failure& failure) {
    const std::vector<std::string> messages = failure.reasons();
    return {422, verdictAnswer({Cli::fileName(kRequestFile), false, messages, Cli::hintsFor(blueprint, messages)})};
}

/// The request's blueprint; 400 naming what is wrong when it cannot be read. Under the design lock.
Native::Helx7100Blueprint blueprintOf(const HttpRequest& request) {
    try {
        return Cli::blueprintFromText(kRequestFile, request.body);
    } catch (const Cli::Failure& failure) {
        throw error(400, joined(failure.reasons()));
    }
}

/// The development of the blueprint; 422 when it cannot be designed. Under the design lock.
Cli::Development designed(const Native::Helx7100Blueprint& blueprint) {
    try {
        return Cli::develop(kRequestFile, blueprint, false);
    } catch (const Cli::Failure& failure) {
        throw undesignable(blueprint, failure);
    }
}

/// The one value of a query parameter, or nullptr when it is absent; 400 when it is given twice.
const std::string* parameter(const HttpRequest& request, const std::string& name) {
    const auto [first, last] = request.query.equal_range(name);
    if (first == last) return nullptr;
    // Reached only when there is at least one match, so stepping past the first is valid.
    if (std::next(first) != last) throw error(400, "parameter " + name + " given twice");
    return &first->second;
}

// The reference points into the request's own query, so it must not outlive the request.
const std::string& requiredParameter(const HttpRequest& request, const std::string& name) {
    if (const std::string* value = parameter(request, name)) return *value;
    throw error(400, "missing parameter " + name);
}

const Cli::RequestChannel& channelParameter(const HttpRequest& request) {
    const std::string& name = requiredParameter(request, "channel");
    if (const Cli::RequestChannel* channel = Cli::requestChannelNamed(name)) return *channel;
    throw error(400, Cli::unknownChannel(name));
}

double frequencyParameter(const HttpRequest& request, const std::string& name) {
    const std::string& text = requiredParameter(request, name);
    char* end = nullptr;
    // Empty text is kept from strtod, which would give 0 with end at the text's end and so pass
    // for a number. The test below needs the whole text used and a finite result: "5e6" is taken,
    // while "5MHz" stops at the M and "1e999" overflows to infinity, and both are refused.
    const double value = text.empty() ? NAN : std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw error(400, name + " must be a finite number of Hz, not '" + text + "'");
    return value;
}

// from_chars takes no sign, no leading space and no value too large for size_t, and end shows
// whether digits were all there was: "12.5" stops at the point and is refused, as are "-1" and an
// empty text.
std::size_t countParameter(const std::string& name, const std::string& text) {
    std::size_t value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size())
        throw error(400, name + " must be a whole number, not '" + text + "'");
    return value;
}

// As envelopeParameters() returns it, both ends are finite, from_Hz is below to_Hz and columns is
// from 1 to kMostColumns.
struct EnvelopeRange {
    double from_Hz, to_Hz;
    std::size_t columns;
};

EnvelopeRange envelopeParameters(const HttpRequest& request) {
    // Braced initializers are evaluated left to right, so of several bad parameters the first in
    // this order is the one reported.
    const EnvelopeRange range{frequencyParameter(request, "from_Hz"), frequencyParameter(request, "to_Hz"),
                              countParameter("columns", requiredParameter(request, "columns"))};
    if (!(range.from_Hz < range.to_Hz)) throw error(400, "from_Hz must be below to_Hz");
    if (range.columns < 1 || range.columns > kMostColumns)
        throw error(400, "columns must be from 1 to " + std::to_string(kMostColumns));
    return range;
}

/// Every k-th point of the CSV, as `response --points` takes them.
Cli::EveryKth csvStride(const HttpRequest& request) {
    const std::string* text = parameter(request, "points");
    // The default applies only when the parameter is absent; "points=" with nothing after it goes
    // to the parser as an empty text. The default passes through the same parser as a given value.
    const std::string points = text != nullptr ? *text : std::to_string(Cli::kDefaultCsvPoints);
    if (const auto stride = Cli::csvStride(points)) return *stride;
    throw error(400, std::string("points must be ") + Cli::kCsvPointsRule + ", not '" + points + "'");
}

}  // namespace

// Built on the first call and shared from then on. answer() adds the list to refusals and failures
// as well as to successful answers.
const HeaderList& securityHeaders() {
    static const HeaderList kHeaders = {
        {"Content-Security-Policy",
         "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
         "frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
    };
    return kHeaders;
}

// One row of the table in routeAt(): an exact path, the one method it is listed under and the
// member function that answers it.
struct Api::Route {
    const char* path;
    const char* method;
    HttpAnswer (Api::*handle)(const HttpRequest&) const;
};

// What developed() hands back once the design lock is released: the development and the output
// files made from its profile.
struct Api::Developed {
    Cli::Development development;
    Cli::ProfileOutputs outputs;
};

// slots_ is sized from settings_, not from the parameter, which has been moved from by then;
// settings_ must therefore be declared before slots_ in the class.
Api::Api(ApiSettings settings) : settings_(std::move(settings)), slots_(settings_.responseSlots) {}

// Paths are compared whole, so "/api/check/" finds nothing. The table is static, which keeps the
// returned pointer valid after the call.
const Api::Route* Api::routeAt(const std::string& path) {
    static const Route kRoutes[] = {
        {"/api/blueprint", "GET", &Api::blueprint},
        {"/api/schema", "GET", &Api::schema},
        {"/api/check", "POST", &Api::check},
        {"/api/develop", "POST", &Api::develop},
        {"/api/files/profile.json", "POST", &Api::file},
        {"/api/files/stream_image.bin", "POST", &Api::file},
        {"/api/files/stream_settings.json", "POST", &Api::file},
        {"/api/response", "POST", &Api::summary},
        {"/api/response/envelope", "POST", &Api::envelope},
        {"/api/response.csv", "POST", &Api::csv},
        {"/api/response.svg", "POST", &Api::svg},
        {"/api/limits", "POST", &Api::limits},
    };
    for (const Route& route : kRoutes)
        if (path == route.path) return &route;
    return nullptr;
}

HttpAnswer Api::answer(const HttpRequest& request) const {
    HttpAnswer answer = [&] {
        try {
            // Refusal is not a std::exception and needs a handler of its own. bad_alloc is one, so
            // its handler must stand before the general one, or lack of memory would be answered
            // with 500 instead of 503.
            return route(request);
        } catch (const Refusal& refusal) {
            HttpAnswer refused = jsonAnswer(refusal.status, refusal.body);
            // Carries over what belongs to the refusal, such as the Allow header of a 405.
            refused.headers.insert(refused.headers.end(), refusal.headers.begin(), refusal.headers.end());
            return refused;
        } catch (const std::bad_alloc&) {
            return jsonAnswer(503, {{"error", "out of memory"}});
        } catch (const std::exception& failure) {
            return jsonAnswer(500, {{"error", failure.what()}});
        }
    }();
    for (const auto& header : securityHeaders()) answer.headers.push_back(header);
    return answer;
}

HttpAnswer Api::route(const HttpRequest& request) const {
    // The checks run from the request as a whole to its details, and the first to fail decides the
    // status: a wrong Host gives 403 even when the path does not exist either.
    if (!hostAccepted(settings_.listening, request.header("Host")))
        throw error(403,
                    "the Host header must name " + authorityOf(settings_.listening.host, settings_.listening.port));
    if (request.body.size() > kLargestBody) throw error(413, "the body is larger than 1 MiB");
    if (climbs(request.path)) throw error(404, "no such path");

    const bool get = request.method == "GET" || request.method == "HEAD";
    const Route* route = routeAt(request.path);
    if (route == nullptr) {
        // rfind from position 0 tests for the prefix. An unknown path under /api/ is thus a 404
        // without a look at the web assets.
        const WebAsset* asset = request.path.rfind("/api/", 0) == 0 ? nullptr : webAssetAt(request.path);
        if (asset == nullptr) throw error(404, "no such path");
        if (!get) throw wrongMethod("GET");
        HttpAnswer answer{200, {{"Content-Type", contentTypeOf(asset->path)}}, {}, nullptr};
        // The piece is a view of the asset's own bytes, not a copy.
        answer.pieces = {std::string_view(reinterpret_cast<const char*>(asset->bytes), asset->size)};
        return answer;
    }
    // HEAD passes where the table says GET; HEAD on a POST route is refused with 405.
    if (request.method != route->method && !(get && std::string(route->method) == "GET"))
        throw wrongMethod(route->method);
    if (request.method == "POST") {
        // A browser sends this content type to another origin only after a preflight request,
        // whereas a plain HTML form cannot send it at all.
        if (!isJson(request.header("Content-Type"))) throw error(403, "a POST must have Content-Type application/json");
        // A request without an Origin header goes on, as clients other than browsers commonly send
        // none; one that is present must match.
        if (hasHeader(request.headers, "Origin") && !originAccepted(settings_.listening, request.header("Origin")))
            throw error(403, "a POST is taken only from the page's own origin");
    }
    return (this->*route->handle)(request);
}

HttpAnswer Api::blueprint(const HttpRequest&) const { return textAnswer(200, kJsonType, settings_.openingDocument); }

HttpAnswer Api::schema(const HttpRequest&) const {
    return textAnswer(200, kJsonType, Cli::blueprintSchema().dump(2) + "\n");
}

HttpAnswer Api::check(const HttpRequest& request) const {
    const std::lock_guard<std::mutex> lock(design_);
    // The status is 200 whether the verdict is good or bad; the body tells which.
    return jsonAnswer(200, verdictAnswer(Cli::verdictOfText(kRequestFile, request.body)));
}

Api::Developed Api::developed(const HttpRequest& request) const {
    // Held until the return, through reading, design and outputs. The catch below lies within its
    // scope, as undesignable() must run under the lock too.
    const std::lock_guard<std::mutex> lock(design_);
    const Native::Helx7100Blueprint blueprint = blueprintOf(request);
    Developed result{designed(blueprint), {}};
    try {
        result.outputs = Cli::onFile(kRequestFile, [&] {
            return Cli::profileOutputs(result.development.profile, Cli::kBuiltInResources, Cli::kDefaultSilicon);
        });
    } catch (const Cli::Failure& failure) {
        // A profile that was designed but cannot be turned into its output files is refused in the
        // same way as a failed design.
        throw undesignable(blueprint, failure);
    }
    return result;
}

HttpAnswer Api::develop(const HttpRequest& request) const {
    // The outputs are made here as well, though the answer shows only the profile, so a blueprint
    // whose files cannot be made gets 422 here just as it does from the file endpoints.
    return jsonAnswer(200, developJson(developed(request).development.profile));
}

HttpAnswer Api::file(const HttpRequest& request) const {
    // "/api/files/profile.json" gives "profile.json". The table sends just three exact paths here,
    // so the name put in the Content-Disposition header is one of three fixed ones, and the last
    // branch below stands for stream_image.bin.
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    Developed result = developed(request);
    Cli::ProfileOutputs& outputs = result.outputs;
    HttpAnswer answer = name == "profile.json" ? textAnswer(200, kJsonType, std::move(outputs.profileDocument))
                        : name == "stream_settings.json"
                            ? textAnswer(200, kJsonType, std::move(outputs.streamSettings))
                            : textAnswer(200, "application/octet-stream",
                                         std::string(outputs.streamImage.begin(), outputs.streamImage.end()));
    answer.headers.push_back({"Content-Disposition", "attachment; filename=\"" + name + "\""});
    return answer;
}

template <typename Make>
HttpAnswer Api::withResponse(const HttpRequest& request, Make make) const {
    // Read before the slot and the lock are taken, so an unknown channel is refused without
    // either.
    const Cli::RequestChannel& channel = channelParameter(request);
    const std::shared_ptr<const void> slot = slots_.acquire();
    Cli::ChannelResponse response;
    {
        // The response's filter design records its messages in the shared stores too.
        const std::lock_guard<std::mutex> lock(design_);
        const Native::Helx7100Blueprint blueprint = blueprintOf(request);
        Cli::Development development = designed(blueprint);
        try {
            response = Cli::channelResponse(kRequestFile, development, blueprint, channel);
        } catch (const Cli::Failure& failure) {
            throw undesignable(blueprint, failure);
        }
    }
    // Runs after the lock's scope has ended, so other requests can design while this body is
    // built. The slot is passed along for a body that must hold it longer than this call;
    // otherwise this function's copy goes at the return.
    return make(response, slot);
}

HttpAnswer Api::summary(const HttpRequest& request) const {
    return withResponse(request, [](const Cli::ChannelResponse& response, const std::shared_ptr<const void>&) {
        return jsonAnswer(200, Cli::responseSummaryJson(response));
    });
}

HttpAnswer Api::envelope(const HttpRequest& request) const {
    // Checked before any design work, so a bad range costs little. The lambda may capture it by
    // reference because withResponse() calls it before returning.
    const EnvelopeRange range = envelopeParameters(request);
    return withResponse(request, [&](const Cli::ChannelResponse& response, const std::shared_ptr<const void>&) {
        return jsonAnswer(200, envelopeJson(envelopeOf(response.view, range.from_Hz, range.to_Hz, range.columns)));
    });
}

HttpAnswer Api::csv(const HttpRequest& request) const {
    const Cli::EveryKth stride = csvStride(request);
    return withResponse(request, [&](const Cli::ChannelResponse& response, const std::shared_ptr<const void>& slot) {
        // The text can be far larger than the response: it keeps the slot until it has been sent.
        struct Held {
            // Members are destroyed in reverse order, so the CSV goes before the slot it was
            // counted under is let go.
            std::shared_ptr<const void> slot;
            Cli::ResponseCsv csv;
        };
        const auto held = std::make_shared<const Held>(Held{slot, {response.view, stride, Cli::availableProcessors()}});
        // The answer carries held beside the pieces taken from its csv, so that the text lives as
        // long as the answer does.
        return HttpAnswer{200, {{"Content-Type", "text/csv; charset=utf-8"}}, held->csv.pieces(), held};
    });
}

HttpAnswer Api::svg(const HttpRequest& request) const {
    return withResponse(request, [](const Cli::ChannelResponse& response, const std::shared_ptr<const void>&) {
        // No range is passed, so the picture has its three standard panels.
        return textAnswer(200, "image/svg+xml", Cli::responseSvg(response.view, response.figures));
    });
}

HttpAnswer Api::limits(const HttpRequest& request) const {
    const Cli::RequestChannel& channel = channelParameter(request);
    // Held to the end, over the whole search for limits. This handler needs no response, so it
    // takes no slot.
    const std::lock_guard<std::mutex> lock(design_);
    const Native::Helx7100Blueprint blueprint = blueprintOf(request);
    const Native::ChannelBlueprint& requested = Cli::channelOf(blueprint, channel);
    // A channel that is switched off has no limits to look for; it is refused with a verdict
    // before the search starts.
    if (!requested.enabled)
        throw Refusal{422, verdictAnswer({Cli::fileName(kRequestFile), false, {Cli::channelNotInUse(channel)}})};
    // The rates tried are derived from the sampling rate the blueprint asks for on this channel.
    const std::vector<Cli::BandwidthLimit> limits = Cli::bandwidthLimits(
        blueprint, channel, Cli::defaultLimitRates(requested.samplingRate_Hz), Cli::availableProcessors());
    return jsonAnswer(200, Cli::limitsJson(limits));
}

}  // namespace Corvane::Helx7100::Serve
