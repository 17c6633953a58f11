#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>

#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

namespace {

struct Verdict {
    std::string file;
    bool ok;
    std::vector<std::string> messages;
};

/// What develop would make of the file, without writing anything.
Verdict verdictOf(const std::string& path) {
    try {
        Development development = develop(path, loadBlueprint(path), false);
        onFile(path, [&] { return profileOutputs(development.profile, kBuiltInResources, kDefaultSilicon); });
        return {fileName(path), true, std::move(development.warnings)};
    } catch (const Failure& failure) {
        return {fileName(path), false, failure.reasons()};
    }
}

}  // namespace

int runCheck(const Arguments& arguments) {
    std::vector<Verdict> verdicts;
    for (const std::string& path : arguments.operands) verdicts.push_back(verdictOf(path));
    clearMessageStores();

    if (arguments.has("--json")) {
        nlohmann::ordered_json report = nlohmann::ordered_json::array();
        for (const Verdict& verdict : verdicts)
            report.push_back({{"file", verdict.file}, {"ok", verdict.ok}, {"messages", verdict.messages}});
        std::cout << report.dump(2) << "\n";
    } else {
        for (const Verdict& verdict : verdicts) {
            std::cout << verdict.file << ": " << (verdict.ok ? "ok" : "fails") << "\n";
            for (const std::string& message : verdict.messages) std::cout << "    " << message << "\n";
        }
    }
    const bool allOk = std::all_of(verdicts.begin(), verdicts.end(), [](const Verdict& v) { return v.ok; });
    return allOk ? 0 : 1;
}

}  // namespace Corvane::Helx7100::Cli
