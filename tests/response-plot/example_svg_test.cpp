// The committed picture of the bundled example's Rx1 response is what the plot makes of it.
// VELMORA_REGENERATE=1 (the target response-plot-update) rewrites it instead.
#include "ResponseSvg.h"

#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <TestFiles.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

namespace Native = Corvane::Helx7100::Native;
using namespace Corvane::Helx7100::Cli;

// Develops a profile from the example blueprint, takes one receive channel's response and renders
// it. The checks use EXPECT because ASSERT cannot return from a function that yields a value, so
// the steps after a failed one still run.
std::string exampleRx1Svg() {
    Native::Helx7100Blueprint blueprint;
    blueprint.Load(TestSupport::sourceDir() + "/examples/data/blueprint.json");
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    EXPECT_EQ(architect.Profile_Develop(profile, summary, blueprint, false), 0);
    const auto response = std::make_shared<Native::FrequencyResponseArray>();
    double first = 0, step = 0;
    EXPECT_EQ(profile.FrequencyResponse_Get(response, first, step, CVN_COMMON_PORT_RX, CVN_COMMON_CH1), 0);
    const Native::RxChannelBlueprint& rx1 = blueprint.rxChannel[0];
    // The label, rxChannel[0] and the CVN_COMMON_CH1 requested above must all mean the same
    // channel. The view points into response, which has to stay alive until the SVG text is built.
    const ResponseView view{"Rx1",
                            static_cast<double>(rx1.samplingRate_Hz),
                            static_cast<double>(rx1.rfChannelBandwidth_Hz),
                            response->data(),
                            response->size(),
                            first,
                            step};
    return responseSvg(view, responseFigures(view));
}

TEST(ExampleSvg, IsTheCommittedPicture) {
    const std::string committed = TestSupport::sourceDir() + "/docs/rx1-response.svg";
    const std::string svg = exampleRx1Svg();
    const char* regenerate = std::getenv("VELMORA_REGENERATE");
    // Only the exact value 1 rewrites the picture; an unset variable or another value, such as 0,
    // goes on to the comparison.
    if (regenerate && std::string(regenerate) == "1") {
        TestSupport::writeFile(committed, svg);
        // Reading the file back turns a failed write into a test failure.
        ASSERT_EQ(TestSupport::readFile(committed), svg) << "could not write " << committed;
        return;
    }
    // Compared whole, without printing either document.
    EXPECT_TRUE(TestSupport::readFile(committed) == svg)
        << committed << " is not the plot of the example's Rx1 response; rebuild it with the target "
        << "response-plot-update";
}

}  // namespace
