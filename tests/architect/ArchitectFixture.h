// Shared pieces of the architect and builder tests: developing a blueprint and what it left.
#pragma once

#include "DesignFixture.h"

#include <RecordText.h>

#include <memory>
#include <string>
#include <vector>

namespace architect_test {

using namespace Corvane::Helx7100::Native;
using datapath_test::error;
using datapath_test::LibraryDouble;
using datapath_test::request;
using datapath_test::requestPair;
using TestSupport::recordText;

/// Writes "<name>:<hook>" into a shared log for every hook and answers the build hook with
/// `status`, noting what the profile being built held at that moment.
class RecordingFeature : public Feature {
public:
    RecordingFeature(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    int8_t LoMapping_Modify(LoMapping&) override { return record("lo"); }
    int8_t InitCalMask_Modify(cvn_helx7100_InitCals&) override { return record("init"); }
    int8_t TrackingCalMask_Modify(cvn_helx7100_TrackingCals&) override { return record("tracking"); }
    int8_t TwoStageInitCal_Modify(bool&) override { return record("twostage"); }
    int8_t Blueprint_Update(Helx7100Blueprint&) override { return record("update"); }
    int8_t Profile_Build(ProfileBuilder& builder) override {
        seenSystemClock_Hz = builder.profile.systemClock_Hz;
        seenStreamClock_Hz = builder.profile.streamClock_Hz;
        seenRxMask = builder.profile.rxInitChannelMask;
        return record("build", status);
    }

    int8_t status = 0;
    uint32_t seenSystemClock_Hz = 0, seenStreamClock_Hz = 0, seenRxMask = 0;

private:
    int8_t record(const char* hook, int8_t result = 0) {
        log_.push_back(name_ + ":" + hook);
        return result;
    }
    std::string name_;
    std::vector<std::string>& log_;
};

/// Develops blueprints with a fresh architect and sees only the messages of its own case.
class ArchitectTest : public datapath_test::DesignTest {
protected:
    int8_t develop(const Helx7100Blueprint& b, bool redesign = false) {
        DesignSummary summary;
        return architect.Profile_Develop(profile, summary, b, redesign);
    }

    /// The whole record part of a profile, for before/after comparisons.
    static std::string text(const Profile& p) { return p.Export(); }

    ProfileArchitect architect;
    Profile profile;
};

/// A blueprint with the device clock of a real board and nothing enabled.
inline Helx7100Blueprint board() {
    Helx7100Blueprint b;
    b.deviceClockInput_kHz = 38400;
    return b;
}

}  // namespace architect_test
