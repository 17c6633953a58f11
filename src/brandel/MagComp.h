// Compensation designs for the library's two configuration records.
#pragma once

#include <cstdint>
#include <optional>

#include <brandel/brandel.h>

#include "Compensation.h"

namespace brandel {

/// The outcome of a compensation request: the status the caller gets, the chain (when the
/// request could be modelled) and the filters (when the status is 0).
struct MagCompOutcome {
    int32_t status = 0;
    std::optional<Chain> chain;
    std::optional<Compensation> compensation;

    /// The chain with the filters the caller receives (neutral ones unless the status is 0).
    const Chain* finalChain() const;
};

MagCompOutcome designRx(const rx_mag_comp_filter_config& config);
MagCompOutcome designTx(const tx_mag_comp_filter_config& config);

/// Writes the outcome's filters, or the neutral ones.
void writeTaps(const MagCompOutcome& outcome, int32_t* taps21, int32_t* taps13);

}  // namespace brandel
