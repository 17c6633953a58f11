/*
 * Looks headers up by name and hands out a body either as its pieces' total size or joined into
 * one string.
 */
#include "Exchange.h"

#include <algorithm>
#include <cctype>

namespace Corvane::Helx7100::Serve {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    // The lengths are compared first because std::equal reads as many characters of b as a has.
    // The casts matter because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string headerValue(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return "";
}

// Tells a header sent with an empty value from one that is absent, which headerValue answers
// alike.
bool hasHeader(const HeaderList& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return sameName(header.first, name); });
}

std::size_t HttpAnswer::size() const {
    std::size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    return total;
}

std::string HttpAnswer::body() const {
    std::string text;
    text.reserve(size());
    for (std::string_view piece : pieces) text += piece;
    return text;
}

HttpAnswer textAnswer(int status, std::string contentType, std::string text) {
    // The piece is a view into this shared string, so the answer can be copied or moved without
    // the view dangling.
    const auto held = std::make_shared<const std::string>(std::move(text));
    return {status, {{"Content-Type", std::move(contentType)}}, {std::string_view(*held)}, held};
}

}  // namespace Corvane::Helx7100::Serve
