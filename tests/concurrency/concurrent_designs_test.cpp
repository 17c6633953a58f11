// Designs on separate objects, run on several threads at once, share only the message stores.
#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <TestFiles.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace Native = Corvane::Helx7100::Native;

std::string exampleBlueprintPath() { return TestSupport::sourceDir() + "/examples/data/blueprint.json"; }

struct Outputs {
    std::string document;
    std::vector<uint8_t> image;
    bool operator==(const Outputs& other) const { return document == other.document && image == other.image; }
};

Outputs develop(const Native::Helx7100Blueprint& blueprint) {
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    EXPECT_EQ(architect.Profile_Develop(profile, summary, blueprint, false), 0);
    return {profile.Export(), profile.StreamImage_Get("MEMORY")};
}

// A rate the filter-design library refuses: its failure is recorded as a message.
int8_t developRefused(Native::Helx7100Blueprint blueprint) {
    blueprint.rxChannel[0].samplingRate_Hz = 1234567;
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    return architect.Profile_Develop(profile, summary, blueprint, false);
}

constexpr int kFailuresPerRound = 8;

// Each round records kFailuresPerRound messages and as many exceptions in the shared stores, close
// together so that the two threads' appends meet, then develops a profile.
void round(const Native::Helx7100Blueprint& blueprint, const std::string& missing, const Outputs& expected,
           int& mismatches) {
    for (int i = 0; i < kFailuresPerRound; ++i) {
        if (developRefused(blueprint) != -1) ++mismatches;
        Native::Helx7100Blueprint loaded;
        try {
            loaded.Load(missing);
            ++mismatches;
        } catch (const std::runtime_error&) {}
    }
    if (!(develop(blueprint) == expected)) ++mismatches;
}

TEST(ConcurrentDesigns, SeparateObjectsOnTwoThreadsMatchOneThread) {
    TestSupport::TempFolder folder;
    const std::string missing = folder.file("missing.json");
    Native::Helx7100Blueprint blueprint;
    blueprint.Load(exampleBlueprintPath());
    const Outputs expected = develop(blueprint);
    ASSERT_FALSE(expected.image.empty());

    const std::size_t messagesBefore = Native::ErrorHandler::messages_.size();
    const std::size_t exceptionsBefore = Native::ErrorHandler::exceptions_.size();
    constexpr int kThreads = 2, kRounds = 3;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread works on its own copy of the request.
            const Native::Helx7100Blueprint own = blueprint;
            for (int r = 0; r < kRounds; ++r) round(own, missing, expected, mismatches[t]);
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    // No entry is lost to a concurrent append.
    EXPECT_EQ(Native::ErrorHandler::messages_.size() - messagesBefore,
              std::size_t{kThreads * kRounds * kFailuresPerRound});
    EXPECT_EQ(Native::ErrorHandler::exceptions_.size() - exceptionsBefore,
              std::size_t{kThreads * kRounds * kFailuresPerRound});
    for (std::size_t i = messagesBefore; i < Native::ErrorHandler::messages_.size(); ++i)
        EXPECT_EQ(Native::ErrorHandler::messages_[i],
                  "ERROR: In src/velmora/FilterDesigner on line 203: Sampling rate not possible");
}

}  // namespace
