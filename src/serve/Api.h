// The design page's API: every request answered by one function of (method, path, query, headers,
// body), so that tests and the fuzz target reach it without sockets and the HTTP server only
// routes into it. Safe to call from several threads at once.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "Exchange.h"
#include "RequestRules.h"
#include "ResponseSlots.h"

namespace Corvane::Helx7100::Serve {

/// The largest request body taken: no blueprint document comes near it.
inline constexpr std::size_t kLargestBody = std::size_t{1} << 20;

struct ApiSettings {
    Listening listening;
    /// What GET /api/blueprint answers: the opening request as the library writes it.
    std::string openingDocument;
    /// How many complete responses may be held at once.
    std::size_t responseSlots = 2;
};

/// The headers every answer carries.
const HeaderList& securityHeaders();

class Api {
public:
    explicit Api(ApiSettings settings);

    /// The answer to one request, with the security headers; never throws.
    HttpAnswer answer(const HttpRequest& request) const;

private:
    struct Route;
    static const Route* routeAt(const std::string& path);

    HttpAnswer route(const HttpRequest& request) const;
    HttpAnswer blueprint(const HttpRequest& request) const;
    HttpAnswer schema(const HttpRequest& request) const;
    HttpAnswer check(const HttpRequest& request) const;
    HttpAnswer develop(const HttpRequest& request) const;
    HttpAnswer file(const HttpRequest& request) const;
    HttpAnswer summary(const HttpRequest& request) const;
    HttpAnswer envelope(const HttpRequest& request) const;
    HttpAnswer csv(const HttpRequest& request) const;
    HttpAnswer svg(const HttpRequest& request) const;
    HttpAnswer limits(const HttpRequest& request) const;

    struct Developed;
    /// The request's development and its three files; 400 or 422 when it has none.
    Developed developed(const HttpRequest& request) const;
    /// The channel's complete response, in a response slot; 400 or 422 when it has none.
    template <typename Make>
    HttpAnswer withResponse(const HttpRequest& request, Make make) const;

    ApiSettings settings_;
    /// Reading a document and designing use the engine's process-wide message stores: one at a time.
    mutable std::mutex design_;
    mutable ResponseSlots slots_;
};

}  // namespace Corvane::Helx7100::Serve
