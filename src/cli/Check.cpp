#include "Check.h"

#include <algorithm>
#include <iostream>

#include "Commands.h"

namespace Corvane::Helx7100::Cli {

Verdict verdictOf(const std::string& file, const Native::Helx7100Blueprint& blueprint) {
    try {
        Development development = develop(file, blueprint, false);
        onFile(file, [&] { return profileOutputs(development.profile, kBuiltInResources, kDefaultSilicon); });
        return {fileName(file), true, std::move(development.warnings)};
    } catch (const Failure& failure) {
        return {fileName(file), false, failure.reasons()};
    }
}

Verdict verdictOf(const std::string& path) {
    try {
        return verdictOf(path, loadBlueprint(path));
    } catch (const Failure& failure) {
        return {fileName(path), false, failure.reasons()};
    }
}

nlohmann::ordered_json verdictJson(const Verdict& verdict) {
    return {{"file", verdict.file}, {"ok", verdict.ok}, {"messages", verdict.messages}};
}

int runCheck(const Arguments& arguments) {
    std::vector<Verdict> verdicts;
    for (const std::string& path : arguments.operands) verdicts.push_back(verdictOf(path));
    clearMessageStores();

    if (arguments.has("--json")) {
        nlohmann::ordered_json report = nlohmann::ordered_json::array();
        for (const Verdict& verdict : verdicts) report.push_back(verdictJson(verdict));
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
