// The host's entry to profile generation: from a blueprint to a designed profile.
#pragma once

#include <cstdint>

#include <brandel/DesignConfig.h>
#include <velmora/Blueprint.h>
#include <velmora/Decode.h>
#include <velmora/FilterDesigner.h>
#include <velmora/Profile.h>

namespace Corvane::Helx7100::Native {

/// Part of the interface; the engine keeps nothing in it.
class DesignSummary {};
/// Part of the interface; the engine keeps nothing in it.
class ChannelFilterSettings {};

/// Develops any number of profiles. Statuses are 0 or the first nonzero status of the design,
/// a channel, the builder or a feature, passed on unchanged.
class ProfileArchitect {
public:
    /// Stores a copy of the blueprint in `profile`, designs that copy's data paths unless they
    /// are designed and no redesign is asked for, and builds the profile from it. A failure
    /// leaves every member of `profile` but its blueprint as it was.
    int8_t Profile_Develop(Profile& profile, DesignSummary& summary, const Helx7100Blueprint& blueprint, bool redesign);
    /// Stores the criteria unless the stored ones forbid it (`designOption6` set). Always 0.
    int8_t DataPathDesignCriteria_Configure(const DesignCriteria& criteria);
    /// No effect. Always 0.
    int8_t ChannelFilter_Configure(cvn_common_ChannelNumber channel, const ChannelFilterSettings& settings);

    FilterDesigner designer;
    /// Read only by DataPathDesignCriteria_Configure; designs use the engine's own criteria.
    DesignCriteria designCriteria{};

protected:
    /// Feeds a builder with the blueprint's clocks, channels and device system and builds.
    int8_t Profile_Create(Profile& profile, const Helx7100Blueprint& blueprint);
    /// Lowers the upper system-clock bound for a lone 9.6 MHz Rx1/Tx1 pair on a four-lane
    /// single-rate CMOS interface.
    void MaxSystemClock_Modify(DesignCriteria& criteria, const Helx7100Blueprint& blueprint);
};

}  // namespace Corvane::Helx7100::Native
