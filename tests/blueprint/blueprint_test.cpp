/*
 * Checks the layout, defaults, derived settings, copying and loop-back receiver of a device
 * blueprint and its two receive and two transmit channels. Most tests set fields directly, then
 * run the adcRate setter or Refresh and read back the stage tables, which RxStage, TxStage and a
 * shared factor range index. The setter updates the receive sinc entries and the transmitters' ADC
 * rate; Refresh also derives the DAC rate, the transmitters' analog filter settings and further
 * table entries, so it has to follow the last input. Enum values are mostly compared as plain
 * integers, so renumbering an enumerator fails here.
 */
#include <velmora/Blueprint.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace Corvane::Helx7100::Native;

// Measures on a live object because offsetof is only conditionally supported for types that are
// not standard-layout, such as a class with data members in both base and derived parts. The
// member must lie inside the object passed, or the difference means nothing.
template <typename Object, typename Member>
std::ptrdiff_t offsetIn(const Object& object, const Member& member) {
    return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&object);
}

TEST(BlueprintLayout, ChannelBlueprintsMatchTheFilterLibrary) {
    const RxChannelBlueprint rx;
    const TxChannelBlueprint tx;
    EXPECT_EQ(sizeof(RxChannelBlueprint), 664u);
    EXPECT_EQ(sizeof(TxChannelBlueprint), 656u);
    EXPECT_EQ(offsetIn(rx, rx.channelFilter), 8);
    EXPECT_EQ(offsetIn(rx, rx.isDefault), 572);
    // Both directions put the stage table at byte 585, although the members behind it differ.
    EXPECT_EQ(offsetIn(rx, rx.dataPath.stages), 576 + 9);
    EXPECT_EQ(offsetIn(rx, rx.intermediateFrequency_Hz), 644);
    EXPECT_EQ(offsetIn(rx, rx.reserved), 648);
    EXPECT_EQ(offsetIn(rx, rx.rfInput), 656);
    EXPECT_EQ(offsetIn(tx, tx.dataPath.stages), 576 + 9);
    // The next member sits at 652, so the power value has two bytes at most; widening it would
    // move the pin.
    EXPECT_EQ(offsetIn(tx, tx.peakLoopbackPower_dBm), 650);
    EXPECT_EQ(offsetIn(tx, tx.ssiRefClockPin), 652);
}

TEST(BlueprintDefaults, EveryMemberStartsAtItsDefault) {
    // There are no braces on purpose of strictness: value-initialisation can zero a member that
    // has no default of its own and so hide the gap.
    const Helx7100Blueprint b;
    EXPECT_EQ(b.adcRate(), 3);
    EXPECT_FALSE(b.allowPllRetuning);
    EXPECT_EQ(b.clockPllMode, 0);
    EXPECT_EQ(b.clockPllPower, 2);
    EXPECT_EQ(b.deviceClockInput_kHz, 0u);
    EXPECT_FALSE(b.diversity);
    EXPECT_EQ(b.duplex, 0);
    EXPECT_EQ(b.pllCalibration, 0);
    EXPECT_EQ(b.processorClockDivisor, 1);
    EXPECT_FALSE(b.swapExternalLoMapping);
    EXPECT_FALSE(b.warmBootEnable);
    EXPECT_FALSE(b.relaxedDesignEnable);
    EXPECT_FALSE(b.loMappingOverwrite_);
    EXPECT_FALSE(b.loMappingOverwritten_);
    EXPECT_TRUE(b.features_.empty());
    EXPECT_TRUE(b.features().empty());

    for (const LoExternalBlueprint& lo : b.loExternal) {
        EXPECT_EQ(lo.loDivisor, 0);
        EXPECT_EQ(lo.loSignalingType, 0);
    }
    // Common members, with the receive and transmit filter types apart.
    auto expectCommon = [](const ChannelBlueprint& c, int filterType) {
        for (int32_t tap : c.channelFilter) EXPECT_EQ(tap, 0);
        EXPECT_EQ(c.channelFilterType, filterType);
        EXPECT_FALSE(c.enabled);
        EXPECT_FALSE(c.frequencyOffsetCorrectionEnable);
        EXPECT_EQ(c.loSource, 0);
        EXPECT_EQ(c.lowPassFilterPower, 2);
        EXPECT_EQ(c.rfChannelBandwidth_Hz, 0u);
        EXPECT_EQ(c.samplingRate_Hz, 0u);
        EXPECT_EQ(c.ssiDataFormat, 4);
        EXPECT_EQ(c.ssiDataRate, 0);
        EXPECT_EQ(c.ssiInterfaceRate_Hz, 0u);
        EXPECT_EQ(c.ssiNumLane, 0);
        EXPECT_EQ(c.ssiStrobeType, 0);
        EXPECT_EQ(c.ssiType, 0);
        EXPECT_EQ(c.widebandFilterSelect, 1);
        EXPECT_TRUE(c.isDefault);
    };
    for (const RxChannelBlueprint& rx : b.rxChannel) {
        expectCommon(rx, 2);
        EXPECT_EQ(rx.adcType, 1);
        EXPECT_EQ(rx.analogFilterCorner_kHz, 40000u);
        EXPECT_EQ(rx.analogFilterOrder, 1);
        EXPECT_EQ(rx.channelSignalType, 0);
        EXPECT_EQ(rx.channelSignalSetup, 0);
        EXPECT_EQ(rx.frequencyDeviation_Hz, 0u);
        EXPECT_EQ(rx.gainTableType, 0);
        EXPECT_EQ(rx.intermediateFrequency_Hz, 0);
        EXPECT_EQ(rx.reserved, 1u);
        EXPECT_FALSE(rx.ncoEnable);
        EXPECT_EQ(rx.rfInput, 0);
        EXPECT_EQ(rx.dataPath.preprocessorInterpolationApplied, 0);
        for (unsigned char stage : rx.dataPath.stages) EXPECT_EQ(stage, 0);  // no setter run yet
    }
    for (const TxChannelBlueprint& tx : b.txChannel) {
        expectCommon(tx, 0);
        EXPECT_EQ(tx.channelFilterInterpolation, 1);
        EXPECT_EQ(tx.channelSignalType, 0);
        EXPECT_EQ(tx.dacRate, 3);
        EXPECT_EQ(tx.elbType, 0);
        EXPECT_EQ(tx.frequencyDeviation_Hz, 0u);
        EXPECT_EQ(tx.adcRate, 3);
        // Stays zero until Refresh copies the corner of the receiver with the same index, which is
        // 40000 by default.
        EXPECT_EQ(tx.analogFilterCorner_kHz, 0u);
        EXPECT_EQ(tx.analogFilterOrder, 1);
        EXPECT_FALSE(tx.orxEnabled);
        EXPECT_EQ(tx.peakLoopbackPower_dBm, 0);
        EXPECT_EQ(tx.ssiRefClockPin, 1);
        EXPECT_EQ(tx.dataPath.preprocessorInterpolationApplied, 0);
        for (unsigned char stage : tx.dataPath.stages) EXPECT_EQ(stage, 0);
    }
}

TEST(BlueprintRefresh, DerivesTheDependentSettings) {
    struct Case {
        int adcRate;
        uint32_t txBandwidth_Hz;
        int txSignalType;
        int rxSinc;
        int dacRate;
        int txLastStageVariant;
        int txDirectFmFsk;
    };
    // The DAC rate turns from 1 to 3 between 999999 and 1000000 Hz, but ADC rate 2 gives 1 even at
    // 5000000 Hz. The last-stage variant follows it: 2 with DAC rate 3, 0 with DAC rate 1. ADC
    // rates 1, 2 and 3 give sinc codes 3, 4 and 6, while 7 has no code and gives 0. Of the signal
    // types tried, 2 alone sets the direct FM/FSK entry.
    const Case cases[] = {
        {3, 0, 0, 6, 1, 0, 0},       {1, 5000000, 0, 3, 3, 2, 0}, {2, 5000000, 0, 4, 1, 0, 0},
        {3, 999999, 0, 6, 1, 0, 0},  {3, 1000000, 0, 6, 3, 2, 0}, {7, 5000000, 0, 0, 3, 2, 0},
        {3, 5000000, 2, 6, 3, 2, 1}, {3, 5000000, 1, 6, 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "adcRate " << c.adcRate << ", bandwidth " << c.txBandwidth_Hz
                                        << ", signal type " << c.txSignalType);
        Helx7100Blueprint b;
        b.adcRate(static_cast<AdcRate>(c.adcRate));
        // The low-pass choice goes to receiver 1 here and to transmitter 0 below, so mixing up
        // directions or indices fails the checks.
        b.rxChannel[1].widebandFilterSelect = WidebandFilterSelect_WidebandLowPass;
        // Receiver 1 alone leaves the defaults: after Refresh transmitter 1 must read 12345 and
        // order 2, transmitter 0 still 40000 and order 1.
        b.rxChannel[1].analogFilterCorner_kHz = 12345;
        b.rxChannel[1].analogFilterOrder = AnalogFilterOrder_2;
        for (TxChannelBlueprint& tx : b.txChannel) {
            tx.rfChannelBandwidth_Hz = c.txBandwidth_Hz;
            tx.channelSignalType = static_cast<cvn_helx7100_TxSignalType>(c.txSignalType);
            // A leftover value that Refresh has to reset to 0.
            tx.dataPath.stages[TxStage::kDesignInput] = 9;
            // Each factor entry holds its own index, so a cleared or shifted entry shows up after
            // Refresh. Both bounds are inclusive.
            for (std::size_t i = kFirstFactorStage; i <= kLastFactorStage; ++i) {
                tx.dataPath.stages[i] = static_cast<unsigned char>(i);
            }
        }
        b.txChannel[0].widebandFilterSelect = WidebandFilterSelect_WidebandLowPass;
        b.Refresh();

        EXPECT_EQ(b.adcRate(), c.adcRate);
        for (int i = 0; i < 2; ++i) {
            const RxChannelBlueprint& rx = b.rxChannel[i];
            const TxChannelBlueprint& tx = b.txChannel[i];
            EXPECT_EQ(rx.dataPath.stages[RxStage::kSincCode], c.rxSinc);
            EXPECT_EQ(rx.dataPath.stages[RxStage::kHalfBand012Variant], 1);
            EXPECT_EQ(rx.dataPath.stages[RxStage::kWidebandFilterSelect], i == 1 ? 2 : 1);
            EXPECT_EQ(tx.dacRate, c.dacRate);
            EXPECT_EQ(tx.dataPath.stages[TxStage::kLastStageVariant], c.txLastStageVariant);
            EXPECT_EQ(tx.dataPath.stages[TxStage::kDesignInput], 0);
            EXPECT_EQ(tx.dataPath.stages[TxStage::kWidebandFilterSelect], i == 0 ? 2 : 1);
            EXPECT_EQ(tx.dataPath.stages[TxStage::kDirectFmFsk], c.txDirectFmFsk);
            EXPECT_EQ(tx.adcRate, c.adcRate);
            EXPECT_EQ(tx.analogFilterCorner_kHz, i == 1 ? 12345u : 40000u);
            EXPECT_EQ(tx.analogFilterOrder, i == 1 ? 2 : 1);
            for (std::size_t s = kFirstFactorStage; s <= kLastFactorStage; ++s) {
                EXPECT_EQ(tx.dataPath.stages[s], s);  // design kept
            }
        }
    }
}

// The setter does not reject a rate it has no sinc code for: 7 is stored, handed to both
// transmitters and written as code 0. The half-band variant still becomes 1.
TEST(BlueprintAdcRate, SetterStoresAnyRateAndWritesTheSincCode) {
    Helx7100Blueprint b;
    b.adcRate(static_cast<AdcRate>(7));
    EXPECT_EQ(b.adcRate(), 7);
    for (const RxChannelBlueprint& rx : b.rxChannel) {
        EXPECT_EQ(rx.dataPath.stages[RxStage::kSincCode], 0);
        EXPECT_EQ(rx.dataPath.stages[RxStage::kHalfBand012Variant], 1);
    }
    for (const TxChannelBlueprint& tx : b.txChannel) {
        EXPECT_EQ(tx.adcRate, 7);
        EXPECT_EQ(tx.dacRate, 3);  // only Refresh derives it
    }
}

TEST(BlueprintCopy, CopiesValuesSharesOverrideAndFeatures) {
    // The aliasing constructor below counts references on this int but holds its address as a
    // Feature pointer. The last release therefore deletes an int and runs no Feature destructor;
    // the pointer must never be dereferenced.
    auto owner = std::make_shared<int>(0);
    // Stand-ins for host features: the blueprint only holds and shares the pointers.
    const std::shared_ptr<Feature> feature(owner, reinterpret_cast<Feature*>(owner.get()));

    Helx7100Blueprint source;
    source.adcRate(AdcRate_SystemClockX6);
    source.rxChannel[0].dataPath.stages[RxStage::kSincCode] = 0;  // stale until the setter runs again
    source.rxChannel[1].samplingRate_Hz = 61440000;
    source.rxChannel[1].isDefault = false;
    source.rxChannel[1].reserved = 77;
    source.txChannel[0].dataPath.preprocessorInterpolationApplied = 1;
    source.txChannel[0].dataPath.stages[TxStage::kPreprocessorInterpolation] = 4;
    source.txChannel[1].dacRate = DacRate_1;
    source.loExternal[1].loDivisor = 9;
    source.duplex = Duplex_FDD;
    source.relaxedDesignEnable = true;
    source.loMappingOverwrite_ = std::make_shared<LoMapping>();
    source.loMappingOverwritten_ = true;
    source.features_["a"] = feature;
    // Each name gets an int of its own, so the pointers are distinct and a swapped or dropped
    // entry breaks the comparison of features().
    for (const char* name : {"b", "c", "d", "e", "f", "g"}) {
        auto other = std::make_shared<int>(0);
        source.features_[name] = std::shared_ptr<Feature>(other, reinterpret_cast<Feature*>(other.get()));
    }

    // Run on both the copy-constructed and the assigned blueprint. The rate has to pass through
    // the setter after the channels are copied: the source's sinc entry was zeroed by hand, yet
    // the copy must read 3, the code for rate 1. In the other order the stale 0 would win.
    auto check = [&](const Helx7100Blueprint& copy) {
        EXPECT_EQ(copy.adcRate(), 1);
        EXPECT_EQ(copy.rxChannel[0].dataPath.stages[RxStage::kSincCode], 3);  // setter applied
        EXPECT_EQ(copy.rxChannel[1].samplingRate_Hz, 61440000u);
        EXPECT_FALSE(copy.rxChannel[1].isDefault);
        EXPECT_EQ(copy.rxChannel[1].reserved, 77u);
        EXPECT_EQ(copy.txChannel[0].dataPath.preprocessorInterpolationApplied, 1);
        EXPECT_EQ(copy.txChannel[0].dataPath.stages[TxStage::kPreprocessorInterpolation], 4);
        EXPECT_EQ(copy.txChannel[0].adcRate, 1);
        EXPECT_EQ(copy.txChannel[1].dacRate, 1);
        EXPECT_EQ(copy.loExternal[1].loDivisor, 9);
        EXPECT_EQ(copy.duplex, 1);
        EXPECT_TRUE(copy.relaxedDesignEnable);
        // Comparing shared pointers compares addresses, so a cloned LoMapping would fail.
        EXPECT_EQ(copy.loMappingOverwrite_, source.loMappingOverwrite_);
        EXPECT_TRUE(copy.loMappingOverwritten_);
        EXPECT_EQ(copy.features(), source.features());  // same objects, same order
        EXPECT_EQ(copy.features_.at("a"), feature);
    };
    const Helx7100Blueprint constructed(source);
    check(constructed);
    Helx7100Blueprint assigned;
    assigned = source;
    check(assigned);

    // Each copy has its own flag and pointer; the shared object survives.
    assigned.loMappingOverwritten_ = false;
    EXPECT_TRUE(constructed.loMappingOverwritten_);
    assigned.Initialize();
    EXPECT_FALSE(assigned.loMappingOverwrite_);
    EXPECT_TRUE(constructed.loMappingOverwrite_);
    EXPECT_EQ(constructed.loMappingOverwrite_, source.loMappingOverwrite_);

    Helx7100Blueprint& self = assigned;
    // A real copy would run the setter and replace 42 with a sinc code, so the value survives only
    // if assignment to itself returns early. The reference keeps compilers from warning about a
    // plain self-assignment.
    self.rxChannel[0].dataPath.stages[RxStage::kSincCode] = 42;
    assigned = self;
    // Self-assignment changes nothing.
    EXPECT_EQ(assigned.rxChannel[0].dataPath.stages[RxStage::kSincCode], 42);
}

// A channel counts as designed once its first factor entry is non-zero; the rest of the table may
// still be zero, as in the rx1 case. A single enabled channel without it makes the whole blueprint
// undesigned, and with nothing enabled the answer is true.
TEST(BlueprintDesigned, EveryEnabledChannelNeedsStageTwo) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a setup can change
        // nothing but the blueprint it is given.
        void (*setUp)(Helx7100Blueprint&);
        bool designed;
    };
    const Case cases[] = {
        {"nothing enabled", [](Helx7100Blueprint&) {}, true},
        {"rx1 undesigned", [](Helx7100Blueprint& b) { b.rxChannel[0].enabled = true; }, false},
        {"rx1 designed",
         [](Helx7100Blueprint& b) {
             b.rxChannel[0].enabled = true;
             b.rxChannel[0].dataPath.stages[kFirstFactorStage] = 1;
         },
         true},
        {"tx2 undesigned beside a designed rx1",
         [](Helx7100Blueprint& b) {
             b.rxChannel[0].enabled = true;
             b.rxChannel[0].dataPath.stages[kFirstFactorStage] = 1;
             b.txChannel[1].enabled = true;
         },
         false},
        {"disabled channels are not looked at",
         [](Helx7100Blueprint& b) { b.txChannel[1].dataPath.stages[kFirstFactorStage] = 0; }, true},
        {"all four designed",
         [](Helx7100Blueprint& b) {
             for (RxChannelBlueprint& rx : b.rxChannel) rx.enabled = true, rx.dataPath.stages[kFirstFactorStage] = 2;
             for (TxChannelBlueprint& tx : b.txChannel) tx.enabled = true, tx.dataPath.stages[kFirstFactorStage] = 3;
         },
         true},
    };
    for (const Case& c : cases) {
        Helx7100Blueprint b;
        c.setUp(b);
        EXPECT_EQ(b.isDesigned(), c.designed) << c.name;
    }
}

TEST(BlueprintLoopBack, BuildsTheLoopBackReceiver) {
    for (const bool directFm : {false, true}) {
        SCOPED_TRACE(directFm ? "direct FM/FSK" : "IQ");
        Helx7100Blueprint b;
        b.adcRate(AdcRate_SystemClockX8);
        TxChannelBlueprint& tx = b.txChannel[1];
        tx.enabled = true;
        tx.channelFilter[5] = -17;
        // Does not carry over: the loop-back receiver must report filter type 0, while the taps
        // themselves are copied.
        tx.channelFilterType = ChannelFilterType_Custom;
        tx.samplingRate_Hz = 245760;
        tx.ssiType = CVN_HELX7100_SSI_TYPE_LVDS;
        tx.widebandFilterSelect = WidebandFilterSelect_WidebandLowPass;
        tx.isDefault = false;
        tx.channelSignalType = directFm ? CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK : CVN_HELX7100_TX_SIGNAL_TYPE_IQ;
        // Set on the receiver, not the transmitter: Refresh copies both values to transmitter 1,
        // and the loop-back channel takes them from there.
        b.rxChannel[1].analogFilterCorner_kHz = 20000;
        b.rxChannel[1].analogFilterOrder = AnalogFilterOrder_2;
        // Entry i holds 100 + i, so a copied entry reveals where it came from. Refresh later
        // overwrites some entries but keeps the factor range.
        for (std::size_t i = 0; i < tx.dataPath.stages.size(); ++i)
            tx.dataPath.stages[i] = static_cast<unsigned char>(100 + i);
        tx.dataPath.preprocessorInterpolationApplied = 1;
        b.Refresh();

        const RxChannelBlueprint rx = tx.loopBackChannel();
        EXPECT_TRUE(rx.enabled);
        EXPECT_EQ(rx.channelFilter[5], -17);
        EXPECT_EQ(rx.samplingRate_Hz, 245760u);
        EXPECT_EQ(rx.ssiType, 2);
        EXPECT_EQ(rx.widebandFilterSelect, 2);
        EXPECT_FALSE(rx.isDefault);
        EXPECT_EQ(rx.channelFilterType, 0);
        EXPECT_EQ(rx.adcType, 1);
        EXPECT_EQ(rx.analogFilterCorner_kHz, 20000u);
        EXPECT_EQ(rx.analogFilterOrder, 2);
        // An ordinary receiver starts with 1 here, so the 0 has to be written explicitly.
        EXPECT_EQ(rx.reserved, 0u);
        EXPECT_EQ(rx.channelSignalType, 0);
        EXPECT_FALSE(rx.ncoEnable);
        EXPECT_EQ(rx.dataPath.preprocessorInterpolationApplied, 0);
        // A direct FM/FSK transmitter yields an enabled receiver with an all-zero table, which
        // counts as undesigned.
        if (directFm) {
            for (unsigned char stage : rx.dataPath.stages) EXPECT_EQ(stage, 0);
            EXPECT_FALSE(rx.dataPath.isDesigned());
        } else {
            // The ADC runs at 8 times the system clock; the sinc stage divides by 4 and the first
            // half-band by 2, and 4 x 2 = 8.
            EXPECT_EQ(rx.dataPath.stages[RxStage::kSinc], 4);
            EXPECT_EQ(rx.dataPath.stages[RxStage::kHalfBand012], 2);
            // The transmitter's factors are taken over index by index, up to and including
            // kUnused.
            for (std::size_t i = kFirstFactorStage; i <= RxStage::kUnused; ++i) {
                EXPECT_EQ(rx.dataPath.stages[i], 100 + i);
            }
            EXPECT_EQ(rx.dataPath.stages[RxStage::kSincCode], 4);
            // Differs from the 1 that the adcRate setter writes for ordinary receivers.
            EXPECT_EQ(rx.dataPath.stages[RxStage::kHalfBand012Variant], 2);
            EXPECT_EQ(rx.dataPath.stages[RxStage::kHalfBand34Variant], 3);
            EXPECT_EQ(rx.dataPath.stages[RxStage::kHalfBand56Variant], 5);
            // Fixed at 1 although the channel's own widebandFilterSelect is 2; for an ordinary
            // receiver Refresh would write 2 here.
            EXPECT_EQ(rx.dataPath.stages[RxStage::kWidebandFilterSelect], 1);
        }
    }
}

}  // namespace
