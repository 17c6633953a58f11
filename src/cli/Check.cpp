/*
 * Develops blueprints in memory, turns each success or Failure into a Verdict and prints the
 * verdicts as text or JSON. The entries for a path and for a text share one helper that catches a
 * failed read and otherwise hands the blueprint to the overload that develops it. runCheck
 * collects all verdicts before it prints, with a filter on standard error while it works.
 */
#include "Check.h"

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>

#include "Commands.h"
#include "Hints.h"

namespace Corvane::Helx7100::Cli {

namespace {

/// While it lives, what the stream is given passes on line by line, except the stream image
/// generator's progress line after its first time: it says the same for every file checked.
class ProgressLineOnce : public std::streambuf {
public:
    // rdbuf installs this buffer and returns the former one, which becomes the target. stream_ is
    // declared before target_ and so is ready for that call.
    explicit ProgressLineOnce(std::ostream& stream) : stream_(stream), target_(stream.rdbuf(this)) {}
    // Hands on an unfinished line, then puts the old buffer back; otherwise the stream would go on
    // writing to a destroyed object.
    ~ProgressLineOnce() override {
        pass();
        stream_.rdbuf(target_);
    }
    ProgressLineOnce(const ProgressLineOnce&) = delete;
    ProgressLineOnce& operator=(const ProgressLineOnce&) = delete;

protected:
    // No put area is ever set, so each character arrives here singly and is gathered until its
    // line ends.
    int overflow(int c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        line_ += traits_type::to_char_type(c);
        if (c == '\n') pass();
        return c;
    }
    // A flush hands on an unfinished line as well, so the progress line is recognised only when no
    // flush splits it.
    int sync() override {
        pass();
        return target_->pubsync();
    }

private:
    void pass() {
        const bool progress = line_ == "Using built-in template files\n";
        // The first progress line finds shown_ still false and passes; later ones are dropped, and
        // other lines always pass.
        if (!(progress && shown_)) target_->sputn(line_.data(), static_cast<std::streamsize>(line_.size()));
        shown_ = shown_ || progress;
        line_.clear();
    }

    std::ostream& stream_;
    std::streambuf* target_;
    std::string line_;
    bool shown_ = false;
};

}  // namespace

Verdict verdictOf(const std::string& file, const Native::Helx7100Blueprint& blueprint) {
    try {
        Development development = develop(file, blueprint, false);
        // The outputs are made and thrown away: what counts is whether making them fails, which a
        // development alone would not tell.
        onFile(file, [&] { return profileOutputs(development.profile, kBuiltInResources, kDefaultSilicon); });
        return {fileName(file), true, std::move(development.warnings), {}};
    } catch (const Failure& failure) {
        const std::vector<std::string> messages = failure.reasons();
        return {fileName(file), false, messages, hintsFor(blueprint, messages)};
    }
}

namespace {

/// The verdict on the blueprint read(), or on why it cannot be read.
template <typename Read>
Verdict verdictOfRead(const std::string& file, Read read) {
    // read() runs inside the try, so a Failure to read becomes a verdict as well. It carries no
    // hints, since there is no blueprint to derive them from.
    try {
        return verdictOf(file, read());
    } catch (const Failure& failure) {
        return {fileName(file), false, failure.reasons(), {}};
    }
}

}  // namespace

Verdict verdictOf(const std::string& path) {
    return verdictOfRead(path, [&] { return loadBlueprint(path); });
}

Verdict verdictOfText(const std::string& file, const std::string& text) {
    return verdictOfRead(file, [&] { return blueprintFromText(file, text); });
}

nlohmann::ordered_json verdictJson(const Verdict& verdict) {
    return {{"file", verdict.file}, {"ok", verdict.ok}, {"messages", verdict.messages}, {"hints", verdict.hints}};
}

int runCheck(const Arguments& arguments) {
    std::vector<Verdict> verdicts;
    {
        // The inner block ends the filter before the report, so standard error has its own buffer
        // back by then.
        const ProgressLineOnce progress(std::cerr);
        for (const std::string& path : arguments.operands) verdicts.push_back(verdictOf(path));
    }
    clearMessageStores();

    if (arguments.has("--json")) {
        nlohmann::ordered_json report = nlohmann::ordered_json::array();
        for (const Verdict& verdict : verdicts) report.push_back(verdictJson(verdict));
        std::cout << report.dump(2) << "\n";
    } else {
        for (const Verdict& verdict : verdicts) {
            std::cout << verdict.file << ": " << (verdict.ok ? "ok" : "fails") << "\n";
            for (const std::string& message : verdict.messages) std::cout << "    " << message << "\n";
            for (const std::string& hint : verdict.hints) std::cout << "    " << hint << "\n";
        }
    }
    // One failing file is enough for exit status 1, though the others are still checked and
    // reported.
    const bool allOk = std::all_of(verdicts.begin(), verdicts.end(), [](const Verdict& v) { return v.ok; });
    return allOk ? 0 : 1;
}

}  // namespace Corvane::Helx7100::Cli
