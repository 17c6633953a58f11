// The profile: its defaults, its initialisation record, and the profile document written,
// exported and loaded back.
#include <gtest/gtest.h>

#include <velmora/velmora.h>

#include <string>
#include <vector>

#include "ErrorText.h"
#include "RecordText.h"
#include "TestFiles.h"

namespace {

using namespace Corvane::Helx7100::Native;
using TestSupport::errorText;
using TestSupport::readFile;
using TestSupport::recordText;
using TestSupport::TempFolder;
using TestSupport::writeFile;

const cvn_helx7100_RxRfInputSel kRfInputs[2] = {CVN_HELX7100_RX_RF_INPUT_A, CVN_HELX7100_RX_RF_INPUT_A};

// Builds the expected parts through their constructors with the default arguments written out, and
// compares them as text with what ToInit put into the record. A changed default in Profile shows
// up as a difference in that text.
TEST(ProfileDefaults, ToInitHoldsTheDefaultRecords) {
    const Profile profile;
    const cvn_helx7100_Init init = profile.ToInit();

    const Clocks clocks(38400, ClockPllMode_0, CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT,
                        CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME, ProcessorClockDivisor_1, kRfInputs);
    EXPECT_EQ(recordText(init.clocks), recordText(clocks.clockSettings));
    EXPECT_EQ(init.clocks.deviceClock_kHz, 38400u);
    EXPECT_EQ(init.rx.rxInitChannelMask, 0u);
    EXPECT_EQ(init.tx.txInitChannelMask, 0u);

    const RxChannel rx(24000, 12500, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, 40000, AnalogFilterOrder_1,
                       static_cast<cvn_helx7100_RxGainTableType>(0));
    for (const cvn_helx7100_RxChannelCfg& cfg : init.rx.rxChannelCfg) {
        EXPECT_EQ(recordText(cfg), recordText(rx.channelConfig));
        EXPECT_EQ(cfg.profile.primarySigBandwidth_Hz, 12500u);
    }
    // The transmit channels differ only in their programmable FIR banks.
    for (int i = 0; i < 2; ++i) {
        TxChannel tx(24000, 12500);
        tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel = static_cast<cvn_helx7100_PfirBank>(2 * i);
        tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel = static_cast<cvn_helx7100_PfirBank>(2 * i + 1);
        EXPECT_EQ(recordText(init.tx.txProfile[i]), recordText(tx.txProfile)) << i;
    }
    EXPECT_EQ(recordText(init.sysConfig), recordText(DeviceSystem(Duplex_TDD, false).deviceSysConfig));
    EXPECT_EQ(init.sysConfig.duplexMode, 0);
    EXPECT_EQ(recordText(init.pfirBuffer), recordText(Pfir().pfirBuffer));
}

TEST(ProfileDefaults, MembersOutsideTheRecord) {
    const Profile profile;
    ASSERT_EQ(profile.rxChannels.size(), 8u);
    ASSERT_EQ(profile.txChannels.size(), 2u);
    for (const RxChannel& rx : profile.rxChannels) {
        EXPECT_FALSE(rx.configured);
        EXPECT_EQ(rx.samplingRate_Hz, 24000u);
    }
    EXPECT_EQ(profile.txChannels[0].channelNumber, CVN_COMMON_CH1);
    EXPECT_EQ(profile.txChannels[1].channelNumber, CVN_COMMON_CH2);
    EXPECT_FALSE(profile.txChannels[0].enabled);
    EXPECT_FALSE(profile.txChannels[1].enabled);
    EXPECT_EQ(profile.clocks.pllCalibration, 0);
    EXPECT_EQ(profile.deviceSystem.duplex, Duplex_TDD);
    EXPECT_EQ(profile.systemClock_Hz, 0u);
    EXPECT_EQ(profile.streamClock_Hz, 0u);
    EXPECT_EQ(profile.pllCalibrationDefault, 0);
    for (const auto& port : profile.loSources) {
        for (LoSource source : port) EXPECT_EQ(source, LoSource_Internal);
    }
    EXPECT_FALSE(profile.allowPllRetuning);
    EXPECT_FALSE(profile.diversity);
}

TEST(ProfileDefaults, CopiesAreDeep) {
    Profile original;
    Profile copy = original;
    // Changes the receive vector, the transmit vector and the filter record of the copy. If
    // storage were shared, the original's export would no longer match that of a new Profile. The
    // enabled flag is not part of the export and is checked by itself.
    copy.rxChannels[3].channelConfig.profile.rxOutputRate_Hz = 5;
    copy.txChannels[1].enabled = true;
    copy.pfir.pfirBuffer.pfirTxMagComp2.numCoeff = 21;
    EXPECT_EQ(original.Export(), Profile().Export());
    EXPECT_FALSE(original.txChannels[1].enabled);

    const std::string before = copy.Export();
    // Going through a reference makes this a self-assignment at run time. An assignment that
    // released its own vectors before copying would lose the channels and the enabled flag here.
    Profile& self = copy;
    copy = self;
    EXPECT_EQ(copy.Export(), before);
    EXPECT_EQ(copy.rxChannels.size(), 8u);
    EXPECT_TRUE(copy.txChannels[1].enabled);
}

/// A profile whose record-backed members all differ from the defaults somewhere.
Profile changedProfile() {
    Profile p;
    p.clocks.clockSettings.deviceClock_kHz = 245760;
    p.clocks.clockSettings.rx2LoSelect = CVN_HELX7100_LO_SEL_LO2;
    // The bits add up to 67, the number the tests look for in the document and after loading.
    p.rxInitChannelMask = 1 | 2 | 64;
    // Channel i gets the rate 1000 + i and the offset -i, so channel 5 holds 1005 and -5. Distinct
    // values expose a channel stored in the wrong slot, and negative ones a lost sign.
    for (std::size_t i = 0; i < p.rxChannels.size(); ++i) {
        p.rxChannels[i].channelConfig.profile.rxOutputRate_Hz = static_cast<uint32_t>(1000 + i);
        p.rxChannels[i].channelConfig.profile.rxOffsetLo_kHz = -static_cast<int32_t>(i);
    }
    p.txInitChannelMask = 4 | 8;
    p.txChannels[1].txProfile.txPeakLoopBackPower = -150;
    p.deviceSystem.deviceSysConfig.numDynamicProfiles = static_cast<cvn_helx7100_NumDynamicProfiles>(4);
    p.deviceSystem.deviceSysConfig.warmBootEnable = true;
    // The smallest 32-bit integer, written as a difference because 2147483648 by itself does not
    // fit an int. It checks that the extreme value survives being written and read as text.
    p.pfir.pfirBuffer.pfirTxMagComp2.coefficients[20] = -2147483647 - 1;
    p.pfir.pfirBuffer.pfirRxNbPulShp[1].taps = 64;
    return p;
}

TEST(ProfileDocument, ExportAndSaveWriteTheSameText) {
    TempFolder folder;
    const Profile profile = changedProfile();
    profile.Save(folder.file("profile.json"));
    const std::string exported = profile.Export();
    EXPECT_EQ(readFile(folder.file("profile.json")), exported);
    // Export has to equal the printed record of ToInit, so a member that ToInit leaves out cannot
    // appear in the document.
    EXPECT_EQ(exported, ProfileDocument_Print(profile.ToInit()));
    // Indent 2, members in record order, no line break after the closing brace.
    EXPECT_EQ(exported.rfind("{\n  \"clocks\": {\n    \"deviceClock_kHz\": 245760,\n", 0), 0u)
        << exported.substr(0, 80);
    EXPECT_NE(exported.find("\n  \"rx\": {\n    \"rxInitChannelMask\": 67,\n"), std::string::npos);
    EXPECT_NE(exported.find("\n  \"pfirBuffer\": {\n"), std::string::npos);
    EXPECT_EQ(exported.back(), '}');
    EXPECT_EQ(exported.find('\t'), std::string::npos);
}

TEST(ProfileDocument, SaveOfAnUnopenableFileWritesNothing) {
    TempFolder folder;
    const std::string path = folder.file("missing-folder/profile.json");
    EXPECT_EQ(errorText([&] { Profile().Save(path); }), "no error");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ProfileDocument, SaveLoadSaveIsByteIdentical) {
    TempFolder folder;
    const Profile saved = changedProfile();
    saved.Save(folder.file("first.json"));
    Profile loaded;
    loaded.Load(folder.file("first.json"));
    loaded.Save(folder.file("second.json"));
    EXPECT_EQ(readFile(folder.file("second.json")), readFile(folder.file("first.json")));
    // Equal files alone would not prove a full round trip: a member dropped by the writer would be
    // missing from both. Comparing the records of the two profiles covers that.
    EXPECT_EQ(recordText(loaded.ToInit()), recordText(saved.ToInit()));
    EXPECT_EQ(loaded.pfir.pfirBuffer.pfirTxMagComp2.coefficients[20], -2147483647 - 1);
}

TEST(ProfileDocument, LoadKeepsTheMembersOutsideTheRecord) {
    TempFolder folder;
    changedProfile().Save(folder.file("profile.json"));

    Profile profile;
    // The members set here have values other than the defaults and no place in the initialisation
    // record, so Load has to leave them alone. Duplex is the exception: it goes in as
    // Duplex_TDM_FDD and comes back as Duplex_TDD.
    profile.systemClock_Hz = 184320000;
    profile.streamClock_Hz = 92160000;
    profile.loSources[1][0] = LoSource_External;
    profile.allowPllRetuning = true;
    profile.diversity = true;
    profile.pllCalibrationDefault = static_cast<cvn_helx7100_PllCalibration>(1);
    profile.clocks.pllCalibration = static_cast<cvn_helx7100_PllCalibration>(1);
    profile.blueprint.deviceClockInput_kHz = 61440;
    profile.deviceSystem.duplex = Duplex_TDM_FDD;
    profile.Load(folder.file("profile.json"));

    EXPECT_EQ(profile.systemClock_Hz, 184320000u);
    EXPECT_EQ(profile.streamClock_Hz, 92160000u);
    EXPECT_EQ(profile.loSources[1][0], LoSource_External);
    EXPECT_EQ(profile.loSources[0][0], LoSource_Internal);
    EXPECT_TRUE(profile.allowPllRetuning);
    EXPECT_TRUE(profile.diversity);
    EXPECT_EQ(profile.pllCalibrationDefault, 1);
    EXPECT_EQ(profile.clocks.pllCalibration, 1);
    EXPECT_EQ(profile.blueprint.deviceClockInput_kHz, 61440u);
    // The document holds no duplex value of the engine's own.
    EXPECT_EQ(profile.deviceSystem.duplex, Duplex_TDD);
    // Shows that the load took place; a Load that did nothing would leave the kept members just
    // the same.
    EXPECT_EQ(profile.clocks.clockSettings.deviceClock_kHz, 245760u);
}

TEST(ProfileDocument, LoadLeavesEightUnconfiguredReceiveAndTwoTransmitChannels) {
    TempFolder folder;
    const Profile saved = changedProfile();
    saved.Save(folder.file("profile.json"));

    Profile profile;
    // Brings the profile into a shape that Load has to put right: three receive channels instead
    // of eight, three transmit channels instead of two, flags set and a wrong channel number. The
    // fill argument is not used when shrinking, but resize without it would need a default
    // constructor.
    profile.rxChannels.resize(3, profile.rxChannels[0]);
    profile.rxChannels[0].configured = true;
    profile.rxChannels[0].dataPath.stages[kFirstFactorStage] = 4;
    profile.txChannels.push_back(profile.txChannels[0]);
    profile.txChannels[0].enabled = true;
    profile.txChannels[1].channelNumber = CVN_COMMON_CH1;
    profile.Load(folder.file("profile.json"));

    ASSERT_EQ(profile.rxChannels.size(), 8u);
    ASSERT_EQ(profile.txChannels.size(), 2u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recordText(profile.rxChannels[i].channelConfig), recordText(saved.rxChannels[i].channelConfig));
        EXPECT_FALSE(profile.rxChannels[i].configured);
        EXPECT_FALSE(profile.rxChannels[i].dataPath.isDesigned());
    }
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recordText(profile.txChannels[i].txProfile), recordText(saved.txChannels[i].txProfile));
        EXPECT_FALSE(profile.txChannels[i].enabled);
        EXPECT_EQ(profile.txChannels[i].channelNumber, i == 0 ? CVN_COMMON_CH1 : CVN_COMMON_CH2);
    }
    EXPECT_EQ(profile.rxInitChannelMask, 67u);
    EXPECT_EQ(profile.txInitChannelMask, 12u);
}

// ToInit copies the channels that exist and leaves the rest of the fixed-size arrays at zero. With
// two receive channels left, slot 1 still holds 1001 while slot 2 equals a value-initialised
// record; without transmit channels, slot 0 is zero already.
TEST(ProfileDocument, ToInitOfShrunkChannelVectorsLeavesTheMissingSlotsZero) {
    Profile profile = changedProfile();
    profile.rxChannels.resize(2, profile.rxChannels[0]);
    profile.txChannels.clear();
    const cvn_helx7100_Init init = profile.ToInit();
    EXPECT_EQ(init.rx.rxChannelCfg[1].profile.rxOutputRate_Hz, 1001u);
    EXPECT_EQ(recordText(init.rx.rxChannelCfg[2]), recordText(cvn_helx7100_RxChannelCfg{}));
    EXPECT_EQ(recordText(init.tx.txProfile[0]), recordText(cvn_helx7100_TxProfile{}));
}

class ProfileLoadFailure : public testing::Test {
protected:
    /// The profile's whole state that a failed load must not touch.
    static std::string state(const Profile& p) {
        // Export covers the record; the other members are appended because the document does not
        // hold them. No separators are needed, as the text is just compared for equality. The
        // profile must have at least one receive and two transmit channels.
        return p.Export() + std::to_string(p.rxChannels.size()) + std::to_string(p.txChannels.size()) +
               std::to_string(p.rxChannels[0].configured) + std::to_string(p.txChannels[1].enabled) +
               std::to_string(p.deviceSystem.duplex) + std::to_string(p.systemClock_Hz);
    }

    // Sets flags and a duplex mode that a successful Load would reset, so that a load failing
    // halfway shows up. before_ has to be taken last, after these changes.
    void SetUp() override {
        profile_.rxChannels[0].configured = true;
        profile_.txChannels[1].enabled = true;
        profile_.deviceSystem.duplex = Duplex_FDD;
        profile_.systemClock_Hz = 184320000;
        before_ = state(profile_);
    }

    TempFolder folder_;
    Profile profile_ = changedProfile();
    std::string before_;
};

// Covers a path that does not exist and a folder given as the file; both end in the same text. The
// failure goes to the caller and into the exception store, but not into the message store.
TEST_F(ProfileLoadFailure, AMissingOrUnreadableFileIsRecordedAndThrown) {
    for (const std::string& path : {folder_.file("absent.json"), folder_.path().string()}) {
        SCOPED_TRACE(path);
        const std::size_t exceptions = ErrorHandler::exceptions_.size();
        const std::size_t messages = ErrorHandler::messages_.size();
        const std::string thrown = "In src/velmora/Profile on line 601: Error: File not found.";
        EXPECT_EQ(errorText([&] { profile_.Load(path); }), thrown);
        ASSERT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
        EXPECT_EQ(ErrorHandler::exceptions_.back().what(), thrown);
        EXPECT_EQ(ErrorHandler::messages_.size(), messages);
        EXPECT_EQ(state(profile_), before_);
    }
}

TEST_F(ProfileLoadFailure, AMalformedDocumentChangesNothing) {
    // The brackets are left open, so this cannot parse. A reader that called itself once per
    // bracket could run out of stack before noticing.
    const std::string deep(100000, '[');
    struct Case {
        const char* what;
        std::string document;
    };
    // The first three are not complete JSON, the next five parse but hold a value of the wrong
    // type or an array shorter than the record's, and the last two break off inside the nesting.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", "{\"clocks\": {\"deviceClock_kHz\": 1"},
        {"not JSON", "clocks = 5"},
        {"text for a number", "{\"clocks\": {\"deviceClock_kHz\": \"fast\"}}"},
        {"number for an array", "{\"rx\": {\"rxChannelCfg\": 5}}"},
        {"object for an array", "{\"pfirBuffer\": {\"pfirRxMagLowTiaLowSRHp\": {\"numCoeff\": 21}}}"},
        {"short coefficients", "{\"pfirBuffer\": {\"pfirTxMagComp1\": {\"coefficients\": [1, 2, 3]}}}"},
        {"short channel list", "{\"tx\": {\"txProfile\": [{}]}}"},
        {"deep nesting", deep},
        {"deep nesting in a record", "{\"clocks\": " + deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder_.file("bad.json"), c.document);
        const std::size_t exceptions = ErrorHandler::exceptions_.size();
        bool jsonError = false;
        // The exception type is what counts, as the text comes from the JSON library; another type
        // would escape and fail the test. Unlike a missing file, this failure is not recorded.
        try {
            profile_.Load(folder_.file("bad.json"));
        } catch (const nlohmann::json::exception&) {
            jsonError = true;
        }
        EXPECT_TRUE(jsonError);
        EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions);
        EXPECT_EQ(state(profile_), before_);
    }
}

TEST(ProfileDocumentLoad, WhatADocumentDoesNotHoldReadsAsZero) {
    // Missing keys, values that are no records, and text after the document.
    TempFolder folder;
    struct Case {
        const char* what;
        std::string document;
        uint32_t deviceClock_kHz;
    };
    // A value that is no object reads as an empty record instead of throwing: the array [1, 2]
    // gives zeros throughout, and so do the brackets under sysConfig, which are closed here and
    // therefore valid JSON. Text after the closing brace is ignored.
    const Case cases[] = {
        {"array", "[1, 2]", 0},
        {"empty object", "{}", 0},
        {"trailing text", "{\"clocks\": {\"deviceClock_kHz\": 61440}} trailing", 61440},
        {"deeply nested record", "{\"sysConfig\": " + std::string(100000, '[') + std::string(100000, ']') + "}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder.file("doc.json"), c.document);
        // Starts from changed values, because Load replaces the record and does not merge into it:
        // a member that kept its old value or fell back to a default would differ from the zero
        // record.
        Profile profile = changedProfile();
        profile.Load(folder.file("doc.json"));
        cvn_helx7100_Init expected{};
        expected.clocks.deviceClock_kHz = c.deviceClock_kHz;
        EXPECT_EQ(recordText(profile.ToInit()), recordText(expected));
        EXPECT_EQ(profile.rxChannels.size(), 8u);
        EXPECT_EQ(profile.txChannels.size(), 2u);
    }
}

TEST(ProfilePllLockWait, LockTimeOfTheDeviceClock) {
    struct Case {
        int calibration;
        uint32_t deviceClock_kHz;
        uint16_t lockTime_us;
    };
    // Neighbouring clocks fix where a step lies: 38399 gives 91 and 38400 gives 77, 99999 gives 56
    // and 100000 gives 27, 245759 gives 20 and 245760 gives 17. Calibration 0 gives 750 at the
    // clocks tried, even at 0.
    const Case cases[] = {
        {1, 38400, 77},   {1, 38399, 91},  {1, 29999, 91},  {1, 30000, 91},    {1, 50000, 56},  {1, 99999, 56},
        {1, 100000, 27},  {1, 150000, 20}, {1, 200000, 20}, {1, 245759, 20},   {1, 245760, 17}, {1, 300000, 15},
        {1, 1000000, 15}, {2, 61440, 56},  {0, 38400, 750}, {0, 1000000, 750}, {0, 0, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.calibration << " at " << c.deviceClock_kHz << " kHz");
        Profile profile;
        // No case expects 1, so a calculation that wrote nothing fails. The result goes into the
        // record; the return value is just a status.
        profile.deviceSystem.deviceSysConfig.pllLockTime_us = 1;
        profile.clocks.clockSettings.deviceClock_kHz = c.deviceClock_kHz;
        EXPECT_EQ(profile.PllLockWait_us_Calculate(static_cast<cvn_helx7100_PllCalibration>(c.calibration)), 0);
        EXPECT_EQ(profile.deviceSystem.deviceSysConfig.pllLockTime_us, c.lockTime_us);
    }
}

}  // namespace
