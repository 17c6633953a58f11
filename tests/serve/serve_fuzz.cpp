// Any request answers with a status the API gives, the security headers and no CORS header, and
// never stops the server. The input is the method, the path, the query (name=value&...), the
// headers (Name: value), each on a line, a blank line, then the body.
#include <Api.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace Serve = Corvane::Helx7100::Serve;

Serve::HttpRequest requestOf(const std::string& input) {
    std::istringstream lines(input);
    Serve::HttpRequest request;
    std::string query;
    std::getline(lines, request.method);
    std::getline(lines, request.path);
    std::getline(lines, query);
    std::istringstream pairs(query);
    for (std::string pair; std::getline(pairs, pair, '&');) {
        const std::size_t equals = pair.find('=');
        request.query.emplace(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
    }
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        const std::size_t colon = line.find(':');
        request.headers.push_back({line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 1)});
    }
    const std::streamoff read = lines.tellg();
    if (read >= 0) request.body = input.substr(static_cast<std::size_t>(read));
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Serve::Api api([] {
        Serve::ApiSettings settings;
        settings.listening = {"127.0.0.1", 8080};
        settings.openingDocument = "{}";
        return settings;
    }());
    static const std::set<int> kStatuses = {200, 400, 403, 404, 405, 413, 422};
    const Serve::HttpAnswer answer = api.answer(requestOf(std::string(reinterpret_cast<const char*>(data), size)));
    if (kStatuses.count(answer.status) == 0) std::abort();
    for (const auto& [name, value] : Serve::securityHeaders())
        if (answer.header(name) != value) std::abort();
    for (const auto& header : answer.headers)
        if (header.first.rfind("Access-Control-", 0) == 0) std::abort();
    return 0;
}
