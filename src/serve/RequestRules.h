// The rules that keep another site's page away from a server on the workstation: requests must
// name the server by the address it listens on, posts must come from its own page as JSON, and
// paths may not climb.
#pragma once

#include <string>

namespace Corvane::Helx7100::Serve {

/// The address and port the server listens on.
struct Listening {
    std::string host;  ///< as given: "127.0.0.1", "::1", "localhost" ...
    int port = 0;
};

/// "HOST:PORT" as a URL writes it (an IPv6 address in brackets).
std::string authorityOf(const std::string& host, int port);

/// A Host header naming the listening address with its port, or localhost with its port; a name
/// compares without case. Anything else (another name that resolves here) is refused: that stops a
/// page reached through a rebound name.
bool hostAccepted(const Listening& listening, const std::string& host);

/// An Origin of the page itself: "http://" and a Host the rule above accepts.
bool originAccepted(const Listening& listening, const std::string& origin);

/// A Content-Type of application/json, with or without parameters.
bool isJson(const std::string& contentType);

/// A path with a "." or ".." segment, a backslash or a NUL.
bool climbs(const std::string& path);

}  // namespace Corvane::Helx7100::Serve
