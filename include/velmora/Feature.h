#pragma once
// The host's extension point: features adjust the engine's decisions as they are made.

#include <cstdint>
#include <memory>
#include <vector>

#include <velmora/Blueprint.h>
#include <velmora/CalibrationMasks.h>

namespace Corvane::Helx7100::Native {

class ProfileBuilder;

/// A host feature. A blueprint holds features by name; the engine offers each
/// of its results to every feature in turn. Each hook returns 0 to go on; any
/// other status ends the round and becomes the engine's result.
class Feature {
public:
    virtual ~Feature();

    /// The LO mapping just computed from the blueprint (not an override).
    virtual int8_t LoMapping_Modify(LoMapping& mapping) = 0;
    /// The initial-calibration masks just filled.
    virtual int8_t InitCalMask_Modify(cvn_helx7100_InitCals& cals) = 0;
    /// The tracking-calibration masks just filled.
    virtual int8_t TrackingCalMask_Modify(cvn_helx7100_TrackingCals& cals) = 0;
    /// The two-stage initial-calibration flag just computed.
    virtual int8_t TwoStageInitCal_Modify(bool& required) = 0;
    /// The blueprint, at the end of the data-path design.
    virtual int8_t Blueprint_Update(Helx7100Blueprint& blueprint) = 0;
    /// The builder (its first member is the profile being built), after every other build step.
    virtual int8_t Profile_Build(ProfileBuilder& builder) = 0;

    /// Offers a result to each feature in turn: the first nonzero status ends
    /// the round and is returned unchanged; 0 when every feature accepted.
    template <typename Hook>
    static int8_t RunHooks(const std::vector<std::shared_ptr<Feature>>& features, Hook hook) {
        for (const std::shared_ptr<Feature>& feature : features) {
            if (const int8_t status = hook(*feature)) return status;
        }
        return 0;
    }
};

}  // namespace Corvane::Helx7100::Native
