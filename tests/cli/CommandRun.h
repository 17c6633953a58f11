// Runs the built velmora command as a process in a folder of its own, and the library's side of
// what it should write.
#pragma once

#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <Requests.h>
#include <TestFiles.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace cli_test {

namespace Native = Corvane::Helx7100::Native;
using TestSupport::readFile;
using TestSupport::writeFile;

struct Outcome {
    int status = -1;
    std::string out, err;
};

/// velmora with the words, run in folder (the shell quotes each word), standard input from input;
/// launcher, when given, is the command line that starts it (such as one that changes the user).
inline Outcome velmora(const std::filesystem::path& folder, const std::vector<std::string>& words,
                       const std::string& input = "", const std::string& launcher = "") {
    const std::filesystem::path log = folder / ".." / (folder.filename().string() + "-log");
    std::filesystem::create_directories(log);
    writeFile((log / "in").string(), input);
    std::string line = "cd '" + folder.string() + "' && " + launcher + " '" VELMORA_COMMAND "'";
    for (const std::string& word : words) line += " '" + word + "'";
    line += " <'" + (log / "in").string() + "' >'" + (log / "out").string() + "' 2>'" + (log / "err").string() + "'";
    const int status = std::system(line.c_str());
    Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile((log / "out").string()),
                readFile((log / "err").string())};
    std::filesystem::remove_all(log);
    return run;
}

/// A folder of the test with an empty "work" folder the command runs in.
class CommandTest : public ::testing::Test {
protected:
    CommandTest() { std::filesystem::create_directories(work()); }

    std::filesystem::path work() const { return folder_.path() / "work"; }
    std::string inWork(const std::string& name) const { return (work() / name).string(); }
    Outcome command(const std::vector<std::string>& words, const std::string& input = "") const {
        return velmora(work(), words, input);
    }

    static std::string example() { return TestSupport::sourceDir() + "/examples/data/blueprint.json"; }

private:
    TestSupport::TempFolder folder_;
};

/// A document holding the blueprint.
inline std::string documentOf(const Native::Helx7100Blueprint& blueprint) {
    nlohmann::ordered_json json;
    to_json(json, blueprint);
    return json.dump(4);
}

/// The request-table entry as an Rx1/Tx1 pair on the board's 38.4 MHz device clock.
inline Native::Helx7100Blueprint pairBlueprint(const brandel_test::StandardRequest& request) {
    Native::Helx7100Blueprint blueprint;
    blueprint.deviceClockInput_kHz = 38400;
    for (Native::ChannelBlueprint* channel : {static_cast<Native::ChannelBlueprint*>(&blueprint.rxChannel[0]),
                                              static_cast<Native::ChannelBlueprint*>(&blueprint.txChannel[0])}) {
        channel->enabled = true;
        channel->samplingRate_Hz = request.rate;
        channel->ssiInterfaceRate_Hz = request.rate;
        channel->rfChannelBandwidth_Hz = request.bandwidth;
    }
    return blueprint;
}

inline std::string requestName(const brandel_test::StandardRequest& request) {
    return std::to_string(request.rate) + "-" + std::to_string(request.bandwidth);
}

/// The library's development of a document, with the messages it recorded.
inline Native::Profile developed(const std::string& path, bool redesign = false) {
    Native::ErrorHandler::messages_.clear();
    Native::Helx7100Blueprint blueprint;
    blueprint.Load(path);
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    EXPECT_EQ(architect.Profile_Develop(profile, summary, blueprint, redesign), 0);
    Native::ErrorHandler::messages_.clear();
    return profile;
}

}  // namespace cli_test
