/*
 * Normalises header values by trimming and lowering them, then compares them whole. The origin
 * check strips the scheme and leaves the rest to the host check, which builds its expected values
 * with authorityOf.
 */
#include "RequestRules.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Corvane::Helx7100::Serve {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string authorityOf(const std::string& host, int port) {
    // A colon can only come from an IPv6 address here, so host must come without a port: "::1" and
    // 8080 give "[::1]:8080".
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool hostAccepted(const Listening& listening, const std::string& host) {
    const std::string given = lower(trimmed(host));
    return given == lower(authorityOf(listening.host, listening.port)) ||
           given == authorityOf("localhost", listening.port);
}

bool originAccepted(const Listening& listening, const std::string& origin) {
    const std::string scheme = "http://";
    const std::string given = lower(trimmed(origin));
    return given.compare(0, scheme.size(), scheme) == 0 && hostAccepted(listening, given.substr(scheme.size()));
}

bool isJson(const std::string& contentType) {
    // Without a semicolon, find gives npos and substr keeps the whole value.
    return lower(trimmed(contentType.substr(0, contentType.find(';')))) == "application/json";
}

bool climbs(const std::string& path) {
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return true;
    std::size_t start = 0;
    // "/a/.." is split into "", "a" and "..", and the last one matches. Whole segments are
    // compared, so "a..b" passes.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment(path.data() + start, end - start);
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace Corvane::Helx7100::Serve
