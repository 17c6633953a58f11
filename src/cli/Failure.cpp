/*
 * Builds failures and their printed form, keeping summary and details apart from what() so that
 * reasons can be read back and extended.
 */
#include "Failure.h"

#include <utility>

namespace Corvane::Helx7100::Cli {

// The base class is initialised first, so what() is composed before summary is moved from.
Failure::Failure(std::string file, std::string summary, std::vector<std::string> details)
    : std::runtime_error(file + ": " + summary), summary_(std::move(summary)), details_(std::move(details)) {}

std::vector<std::string> Failure::reasons() const { return details_.empty() ? std::vector{summary_} : details_; }

std::string Failure::report() const {
    std::string text = std::string(what()) + "\n";
    for (const std::string& detail : details_) text += "    " + detail + "\n";
    return text;
}

// Works on a copy; what() stays the same and only the details grow.
Failure Failure::followedBy(const std::vector<std::string>& lines) const {
    Failure longer = *this;
    longer.details_.insert(longer.details_.end(), lines.begin(), lines.end());
    return longer;
}

std::string fileName(const std::string& path) { return path == "-" ? "standard input" : path; }
}  // namespace Corvane::Helx7100::Cli
