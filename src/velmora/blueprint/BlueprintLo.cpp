// LO assignment, calibration masks and the feature hooks of a blueprint.

#include <velmora/Blueprint.h>
#include <velmora/Decode.h>
#include <velmora/Feature.h>
#include <velmora/ErrorHandler.h>

#include "Messages.h"

#include <string>

namespace Corvane::Helx7100::Native {

namespace {

// These short names are used in the assignment tables below and in the loop of LoMapping_Get that
// checks external sources.
constexpr cvn_helx7100_LoSel LO1 = CVN_HELX7100_LO_SEL_LO1;
constexpr cvn_helx7100_LoSel LO2 = CVN_HELX7100_LO_SEL_LO2;

// An assignment (Rx1, Rx2, Tx1, Tx2).
struct Assignment {
    cvn_helx7100_LoSel lo[4];
};
// With these first two tables a channel's receiver and transmitter sit on different LOs. With the
// other two they share one, which is the case RequiresTwoStageInitCal_Get looks for.
constexpr Assignment kRxOnLo2{{LO2, LO2, LO1, LO1}};
constexpr Assignment kRxOnLo1{{LO1, LO1, LO2, LO2}};
constexpr Assignment kPerChannel{{LO1, LO2, LO1, LO2}};
constexpr Assignment kAllOnLo1{{LO1, LO1, LO1, LO1}};

// Any selection other than LO1 or LO2 comes back unchanged, so the swap in LoMapping_Get leaves
// such an entry alone.
cvn_helx7100_LoSel otherLo(cvn_helx7100_LoSel lo) { return lo == LO1 ? LO2 : lo == LO2 ? LO1 : lo; }

}  // namespace

// A mapping stored by LoMapping_Overwrite wins outright and skips the checks, the swap and the
// hooks. Otherwise the duplex mode and the enabled channels pick a table, which is checked,
// swapped if asked and handed to the features. Callers must discard the mapping on a nonzero
// status, since a source conflict is found after the LO fields are written.
int8_t Helx7100Blueprint::LoMapping_Get(LoMapping& mapping) const {
    if (loMappingOverwritten_) {
        mapping = *loMappingOverwrite_;
        return 0;
    }

    const bool r1 = rxChannel[0].enabled, r2 = rxChannel[1].enabled;
    const bool t1 = txChannel[0].enabled, t2 = txChannel[1].enabled;
    const bool pair = (r1 && r2) || (t1 && t2);
    const bool nco = (r1 && rxChannel[0].ncoEnable) || (r2 && rxChannel[1].ncoEnable);

    Assignment chosen;
    if (duplex == 1) {
        // Here an enabled receiver and transmitter must not share an LO. Rx1 with Tx1 gives Rx1 on
        // LO2 and Tx1 on LO1; Rx1 with only Tx2 is already apart under kPerChannel, on LO1 and
        // LO2.
        chosen = pair || (r1 && t1) ? kRxOnLo2 : (r2 && t2) ? kRxOnLo1 : kPerChannel;
    } else if (duplex == 0 && !nco) {
        chosen = pair && diversity ? kAllOnLo1 : kPerChannel;
    } else if (duplex == 0 || duplex == 2) {
        if (!allowPllRetuning) {
            // Without retuning, receive and transmit each keep an LO of their own. An enabled Tx1
            // gets LO1; otherwise the transmitters use LO2.
            chosen = t1 ? kRxOnLo2 : kRxOnLo1;
        } else {
            const bool sameIf = rxChannel[0].intermediateFrequency_Hz == rxChannel[1].intermediateFrequency_Hz;
            // Sharing LO1 takes both receivers at one intermediate frequency; a pair of
            // transmitters alone does not lead to it.
            chosen = pair && r1 && r2 && diversity && sameIf ? kAllOnLo1 : kPerChannel;
        }
    } else {
        ErrorHandler::Message(LogLevel_Error, "Invalid System Duplex.  Must be TDD, FDD or TDM_FDD.", Unit::kBlueprint,
                              135);
        return -1;
    }

    mapping.rxLo[0] = chosen.lo[0];
    mapping.rxLo[1] = chosen.lo[1];
    mapping.txLo[0] = chosen.lo[2];
    mapping.txLo[1] = chosen.lo[3];

    // Every enabled channel on one LO must agree on whether it is fed from outside.
    struct User {
        bool enabled;
        cvn_helx7100_LoSel lo;
        bool external;
        // Rx1 has 0 because it is first in the table and so never disagrees with an earlier user.
        int32_t conflictLine;
    };
    const User users[] = {
        {r1, chosen.lo[0], rxChannel[0].loSource == 1, 0},
        {r2, chosen.lo[1], rxChannel[1].loSource == 1, 216},
        {t1, chosen.lo[2], txChannel[0].loSource == 1, 238},
        {t2, chosen.lo[3], txChannel[1].loSource == 1, 260},
    };
    for (const cvn_helx7100_LoSel lo : {LO1, LO2}) {
        // The first enabled user of an LO sets its flag and later ones are compared with it. With
        // Rx1 external and Rx2 not, both on LO1, Rx2 is reported with 216.
        bool seen = false;
        for (const User& user : users) {
            if (!user.enabled || user.lo != lo) continue;
            bool& external = mapping.externalLo[Decode::LoSelToIndex(lo)];
            if (!seen) {
                external = user.external;
                seen = true;
            } else if (external != user.external) {
                const std::string text = "External LO Sources are conflicting.  RX1 = " + std::to_string(chosen.lo[0]) +
                                         ", RX2 = " + std::to_string(chosen.lo[1]) +
                                         ", TX1 = " + std::to_string(chosen.lo[2]) +
                                         ", TX2 = " + std::to_string(chosen.lo[3]);
                ErrorHandler::Message(LogLevel_Error, text, Unit::kBlueprint, user.conflictLine);
                return -1;
            }
        }
    }

    // Flags and selections must swap together, so that each channel keeps its source. Rx1 on an
    // external LO1 becomes Rx1 on an external LO2.
    if (swapExternalLoMapping && (mapping.externalLo[0] || mapping.externalLo[1])) {
        std::swap(mapping.externalLo[0], mapping.externalLo[1]);
        for (cvn_helx7100_LoSel* lo : {&mapping.rxLo[0], &mapping.rxLo[1], &mapping.txLo[0], &mapping.txLo[1]}) {
            *lo = otherLo(*lo);
        }
    }

    // Features see the mapping after the check and the swap, so what they change is not checked
    // again.
    return Feature::RunHooks(features(), [&](Feature& f) { return f.LoMapping_Modify(mapping); });
}

// Stores a copy, so later changes to the caller's mapping have no effect here.
int8_t Helx7100Blueprint::LoMapping_Overwrite(LoMapping& mapping) {
    loMappingOverwrite_ = std::make_shared<LoMapping>(mapping);
    loMappingOverwritten_ = true;
    return 0;
}

int8_t Helx7100Blueprint::LoMapping_Clear() {
    // Dropping the flag is enough, as LoMapping_Get reads the stored copy only while it is set.
    loMappingOverwritten_ = false;
    return 0;
}

int8_t Helx7100Blueprint::RequiresTwoStageInitCal_Get(bool& required) const {
    LoMapping mapping;
    if (const int8_t status = LoMapping_Get(mapping)) return status;

    required = false;
    for (int i = 0; i < 2; ++i) {
        const RxChannelBlueprint& rx = rxChannel[i];
        const TxChannelBlueprint& tx = txChannel[i];
        // With allowPllRetuning off, the tables for these modes keep Rx and Tx on separate LOs, so
        // this holds only for a shared LO from the other tables or an overwritten mapping.
        if (rx.enabled && tx.enabled && mapping.rxLo[i] == mapping.txLo[i] && tx.loSource == 1 &&
            (duplex == 2 || (duplex == 0 && rx.ncoEnable))) {
            required = true;
        }
    }
    return Feature::RunHooks(features(), [&](Feature& f) { return f.TwoStageInitCal_Modify(required); });
}

int8_t Helx7100Blueprint::SupportedInitCalMask_Get(cvn_helx7100_InitCals& cals) const {
    LoMapping mapping;
    // A bad duplex mode or a source conflict ends the call here, before cals is touched.
    if (const int8_t status = LoMapping_Get(mapping)) return status;

    cals.systemMask = 0;
    bool twoStage = false;
    if (const int8_t status = RequiresTwoStageInitCal_Get(twoStage)) return status;
    cals.twoStageMode = twoStage ? 1 : 0;

    for (int i = 0; i < 2; ++i) {
        const RxChannelBlueprint& rx = rxChannel[i];
        const TxChannelBlueprint& tx = txChannel[i];
        const bool txActive = tx.enabled && tx.channelSignalType != 2;  // direct FM/FSK needs no Tx cals
        // Rx alone on an internal LO gives 0x1BE400, and an active Tx raises it to 0x1BE5F7. A
        // channel with neither stays 0.
        uint32_t mask = rx.enabled ? 0x10000 : 0;
        if (txActive || rx.enabled) {
            mask |= 0x1AE400;
            if (rx.loSource == 1) mask |= 0x1000;
        }
        if (txActive) {
            mask |= 0x21F7;
            if (tx.loSource == 1) mask |= 0x8;
        }
        cals.channelMask[i] = mask;
    }
    return Feature::RunHooks(features(), [&](Feature& f) { return f.InitCalMask_Modify(cals); });
}

int8_t Helx7100Blueprint::SupportedTrackingCalMask_Get(cvn_helx7100_TrackingCals& cals) const {
    constexpr uint32_t kWide_Hz = 1000000;
    for (int i = 0; i < 2; ++i) {
        const RxChannelBlueprint& rx = rxChannel[i];
        const TxChannelBlueprint& tx = txChannel[i];
        uint32_t mask = 0;
        // In duplex mode 1 a transmitter gets tracking calibrations only while the receiver of the
        // same channel is off.
        if (tx.enabled && (duplex == 0 || duplex == 2 || (duplex == 1 && !rx.enabled))) {
            mask = 0x380000;
            if (tx.channelSignalType == 0 && tx.elbType == 2) mask |= 0x10;
            if (tx.channelSignalType != 2 && tx.rfChannelBandwidth_Hz >= kWide_Hz) mask |= 0x3;
        }
        // Exactly 1 MHz counts as wide.
        if (rx.enabled) mask |= rx.rfChannelBandwidth_Hz >= kWide_Hz ? 0xF81200 : 0xF80100;
        cals.channelMask[i] = mask;
    }
    // A narrow Rx2 beside a wide Rx1 goes from 0xF80100 to 0xF81300.
    if (rxChannel[0].enabled && rxChannel[1].enabled && rxChannel[0].rfChannelBandwidth_Hz >= kWide_Hz) {
        cals.channelMask[0] |= 0x1200;
        cals.channelMask[1] |= 0x1200;
    }
    // This must follow the steps above, which would set the cleared bits again. For example,
    // 0xF81213 becomes 0xF80000.
    if (processorClockDivisor != 1) {
        cals.channelMask[0] &= ~0x131Fu;
        cals.channelMask[1] &= ~0x131Fu;
    }
    return Feature::RunHooks(features(), [&](Feature& f) { return f.TrackingCalMask_Modify(cals); });
}

int8_t Helx7100Blueprint::Update() {
    // These hooks get the blueprint itself, so their changes show in later getter calls, while the
    // getters' hooks receive just the result being built.
    return Feature::RunHooks(features(), [&](Feature& f) { return f.Blueprint_Update(*this); });
}

}  // namespace Corvane::Helx7100::Native
