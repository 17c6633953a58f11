// One HTTP exchange as the API sees it, free of any server library: a request in, an answer out.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::Helx7100::Serve {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// The value of the first header of that name (names compare without case), or "".
std::string headerValue(const HeaderList& headers, std::string_view name);
bool hasHeader(const HeaderList& headers, std::string_view name);

struct HttpRequest {
    std::string method;
    std::string path;  ///< percent-decoded, without the query
    std::multimap<std::string, std::string> query;
    HeaderList headers;
    std::string body;

    std::string header(std::string_view name) const { return headerValue(headers, name); }
};

struct HttpAnswer {
    int status = 200;
    HeaderList headers;  ///< "Content-Type" among them
    /// The body: these pieces in order, their memory held by `owner` (which may also hold a
    /// response slot until the body has been sent).
    std::vector<std::string_view> pieces;
    std::shared_ptr<const void> owner;

    std::string header(std::string_view name) const { return headerValue(headers, name); }
    std::size_t size() const;
    std::string body() const;
};

/// An answer whose body is `text`.
HttpAnswer textAnswer(int status, std::string contentType, std::string text);

}  // namespace Corvane::Helx7100::Serve
