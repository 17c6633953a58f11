/*
 * Checks how a Helx7100Blueprint is written to and read from its JSON document, through Save,
 * Load, LoadRAW, to_json and from_json. Most tests fill a blueprint with counter-made values, turn
 * it into text or a JSON value, read it back and compare the two documents rather than the
 * structs. Members that the document does not carry are therefore checked by name. Failure tests
 * also compare the target's document before and after, to show that a failed read changed nothing
 * in it. The ErrorHandler lists are shared static state, so the fixture empties them before each
 * test.
 */
#include <velmora/BlueprintJson.h>
#include <velmora/ErrorHandler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"

namespace {

using namespace Corvane::Helx7100::Native;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

Json documentOf(const Helx7100Blueprint& blueprint) {
    Json json;
    to_json(json, blueprint);
    return json;
}

// Relies on ordered_json keeping keys in insertion order. With plain nlohmann::json the keys would
// come back sorted, and the check on key order would pass whatever the writer did.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Gives an empty string for an empty file and also for one that cannot be opened, so a failed Save
// shows up as a text mismatch in the caller.
std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a Load on the next line sees the full text. An existing file is truncated first.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Distinct values in every document member, consistent with the ADC-rate setter.
Helx7100Blueprint fingerprint() {
    Helx7100Blueprint b;
    int n = 1;
    // One counter feeds the members in statement order, so inserting or moving a next() call
    // shifts the later values. The literal -5 expected for processorClockDivisor in the signedness
    // test depends on this order.
    auto next = [&n] { return n++; };
    b.allowPllRetuning = true;
    b.clockPllMode = static_cast<ClockPllMode>(next());
    b.clockPllPower = static_cast<cvn_helx7100_ComponentPowerLevel_e>(next());
    // Above 2147483647, the largest signed 32-bit value, so a writer or reader that went through
    // int would turn it negative.
    b.deviceClockInput_kHz = 4000000000u;
    b.diversity = true;
    b.duplex = static_cast<Duplex>(next());
    b.pllCalibration = static_cast<cvn_helx7100_PllCalibration>(next());
    // Fifth draw of the counter, hence -5: a negative enum value shows that enums are stored as
    // signed numbers.
    b.processorClockDivisor = static_cast<ProcessorClockDivisor>(-next());
    b.swapExternalLoMapping = true;
    b.warmBootEnable = true;
    for (LoExternalBlueprint& lo : b.loExternal) {
        // 60006 and 60008 fit in uint16_t but exceed 32767, so a signed 16-bit path would be
        // noticed.
        lo.loDivisor = static_cast<uint16_t>(60000 + next());
        lo.loSignalingType = static_cast<cvn_helx7100_ExtLoType>(next());
    }
    // Takes the base class by reference, so the receive and transmit loops below fill their shared
    // members through the same code while the counter runs on between channels.
    auto common = [&](ChannelBlueprint& c) {
        // Negative taps check that filter coefficients keep their sign; the first receive channel
        // gets -10 to -137.
        for (int32_t& tap : c.channelFilter) tap = -next();
        c.channelFilterType = static_cast<ChannelFilterType>(next());
        c.enabled = true;
        c.frequencyOffsetCorrectionEnable = true;
        c.loSource = static_cast<LoSource>(next());
        c.lowPassFilterPower = static_cast<cvn_helx7100_ComponentPowerLevel_e>(next());
        // The unsigned literal makes the sum unsigned; 3000000000 would not fit in a 32-bit int.
        c.rfChannelBandwidth_Hz = 3000000000u + next();
        c.samplingRate_Hz = static_cast<uint32_t>(next());
        c.ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(next());
        c.ssiDataRate = static_cast<SsiDataRate>(next());
        c.ssiInterfaceRate_Hz = static_cast<uint32_t>(next());
        c.ssiNumLane = static_cast<cvn_helx7100_SsiNumLane>(next());
        c.ssiStrobeType = static_cast<cvn_helx7100_SsiStrobeType>(next());
        c.ssiType = static_cast<cvn_helx7100_SsiType>(next());
    };
    for (RxChannelBlueprint& rx : b.rxChannel) {
        common(rx);
        // The cast keeps the value modulo 256, so once the counter passes 255 the stages wrap:
        // 321, the first stage of the second receive channel, is stored as 65.
        for (unsigned char& stage : rx.dataPath.stages) stage = static_cast<unsigned char>(next());
        rx.adcType = static_cast<cvn_helx7100_AdcType>(next());
        rx.analogFilterCorner_kHz = static_cast<uint32_t>(next());
        rx.analogFilterOrder = static_cast<AnalogFilterOrder>(next());
        rx.channelSignalType = static_cast<cvn_helx7100_RxSignalType>(next());
        rx.channelSignalSetup = static_cast<RxChannelSignalSetup>(next());
        rx.frequencyDeviation_Hz = static_cast<uint32_t>(next());
        rx.gainTableType = static_cast<cvn_helx7100_RxGainTableType>(next());
        rx.intermediateFrequency_Hz = -2000000 - next();
        rx.ncoEnable = true;
        rx.rfInput = static_cast<cvn_helx7100_RxRfInputSel>(next());
    }
    for (TxChannelBlueprint& tx : b.txChannel) {
        common(tx);
        for (unsigned char& stage : tx.dataPath.stages) stage = static_cast<unsigned char>(next());
        tx.channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(next());
        tx.channelSignalType = static_cast<cvn_helx7100_TxSignalType>(next());
        tx.elbType = static_cast<ElbType>(next());
        tx.frequencyDeviation_Hz = static_cast<uint32_t>(next());
        tx.orxEnabled = true;
        tx.peakLoopbackPower_dBm = static_cast<int16_t>(-next());
        tx.ssiRefClockPin = static_cast<cvn_helx7100_SsiTxRefClockPin>(next());
    }
    // Must stay last. The setter also writes receive stages 19 and 20 and the transmit adcRate,
    // and a load applies it again; if the loops above ran after it, their counter values would
    // replace what it had set.
    b.adcRate(AdcRate_SystemClockX6);
    return b;
}

class BlueprintDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorHandler::messages_.clear();
        ErrorHandler::exceptions_.clear();
    }

    TestSupport::TempFolder folder_;
    // Declared after folder_ because members are initialized in declaration order and this one
    // reads folder_.path().
    const fs::path dir_ = folder_.path();
};

TEST_F(BlueprintDocumentTest, DefaultBlueprintGivesTheDefaultDocument) {
    // The stage tables differ in length, 24 entries for receive and 26 for transmit, while both
    // directions have 128 filter taps.
    const Json zeros24 = std::vector<int>(24, 0), zeros26 = std::vector<int>(26, 0), taps = std::vector<int>(128, 0);
    const Json lo = {{"loDivisor", 0}, {"loSignalingType", 0}};
    const Json rx = {{"adcType", 1},
                     {"analogFilterCorner_kHz", 40000},
                     {"analogFilterOrder", 1},
                     {"channelFilter", taps},
                     {"channelFilterType", 2},
                     {"channelSignalSetup", 0},
                     {"channelSignalType", 0},
                     {"dataPath", zeros24},
                     {"enabled", false},
                     {"frequencyDeviation_Hz", 0},
                     {"frequencyOffsetCorrectionEnable", false},
                     {"gainTableType", 0},
                     {"intermediateFrequency_Hz", 0},
                     {"loSource", 0},
                     {"lowPassFilterPower", 2},
                     {"ncoEnable", false},
                     {"rfChannelBandwidth_Hz", 0},
                     {"rfInput", 0},
                     {"samplingRate_Hz", 0},
                     {"ssiDataFormat", 4},
                     {"ssiDataRate", 0},
                     {"ssiInterfaceRate_Hz", 0},
                     {"ssiNumLane", 0},
                     {"ssiStrobeType", 0},
                     {"ssiType", 0}};
    const Json tx = {{"channelFilter", taps},
                     {"channelFilterInterpolation", 1},
                     {"channelFilterType", 0},
                     {"channelSignalType", 0},
                     {"dataPath", zeros26},
                     {"elbType", 0},
                     {"enabled", false},
                     {"frequencyDeviation_Hz", 0},
                     {"frequencyOffsetCorrectionEnable", false},
                     {"loSource", 0},
                     {"lowPassFilterPower", 2},
                     {"orxEnabled", false},
                     {"peakLoopbackPower_dBm", 0},
                     {"rfChannelBandwidth_Hz", 0},
                     {"samplingRate_Hz", 0},
                     {"ssiDataFormat", 4},
                     {"ssiDataRate", 0},
                     {"ssiInterfaceRate_Hz", 0},
                     {"ssiNumLane", 0},
                     {"ssiRefClockPin", 1},
                     {"ssiStrobeType", 0},
                     {"ssiType", 0}};
    // The top level is not alphabetical: the loExternal and channel objects sit between
    // processorClockDivisor and swapExternalLoMapping. As an ordered_json, this literal fixes that
    // order in the dump.
    const Json expected = {{"adcRate", 3},
                           {"allowPllRetuning", false},
                           {"clockPllMode", 0},
                           {"clockPllPower", 2},
                           {"deviceClockInput_kHz", 0},
                           {"diversity", false},
                           {"duplex", 0},
                           {"pllCalibration", 0},
                           {"processorClockDivisor", 1},
                           {"loExternal1", lo},
                           {"loExternal2", lo},
                           {"rxChannel1", rx},
                           {"rxChannel2", rx},
                           {"txChannel1", tx},
                           {"txChannel2", tx},
                           {"swapExternalLoMapping", false},
                           {"warmBootEnable", false}};

    const fs::path path = dir_ / "default.json";
    Helx7100Blueprint().Save(path.string());
    const std::string text = readFile(path);
    EXPECT_EQ(text, expected.dump(4));  // same keys, same order, same values
    // rfind with position 0 can match only at the start, so this is a prefix test. Together with
    // the ending below it pins the four-space indent and the absence of a newline after the last
    // brace.
    EXPECT_EQ(text.rfind("{\n    \"adcRate\": 3,\n", 0), 0u);
    const std::string end = "\n    \"warmBootEnable\": false\n}";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// The JSON library tags integers as signed or unsigned and compares them by value, so equality
// alone would not reveal a changed tag. Values are read as int64_t to hold both the negative and
// the large ones.
TEST_F(BlueprintDocumentTest, NumbersKeepTheirSignedness) {
    const Json doc = documentOf(fingerprint());
    EXPECT_TRUE(doc["deviceClockInput_kHz"].is_number_unsigned());
    EXPECT_EQ(doc["deviceClockInput_kHz"], 4000000000u);
    EXPECT_EQ(doc["processorClockDivisor"].get<int64_t>(), -5);
    EXPECT_TRUE(doc["loExternal1"]["loDivisor"].is_number_unsigned());
    EXPECT_LT(doc["rxChannel1"]["intermediateFrequency_Hz"].get<int64_t>(), -2000000);
    EXPECT_LT(doc["txChannel2"]["peakLoopbackPower_dBm"].get<int64_t>(), 0);
    EXPECT_LT(doc["txChannel1"]["channelFilter"][0].get<int64_t>(), 0);
    EXPECT_TRUE(doc["txChannel1"]["dataPath"][0].is_number_unsigned());
    // is_number_integer is true for unsigned numbers too, so the second condition is what proves
    // that the rate is stored as signed.
    EXPECT_TRUE(doc["adcRate"].is_number_integer() && !doc["adcRate"].is_number_unsigned());
    // Sorting is required inside the channel objects, not at the top level. A new channel member
    // has to be written at its alphabetical place.
    for (const char* channel : {"rxChannel1", "rxChannel2", "txChannel1", "txChannel2"}) {
        const std::vector<std::string> keys = keysOf(doc[channel]);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << channel;
    }
}

TEST_F(BlueprintDocumentTest, SaveAndLoadRoundTrip) {
    const Helx7100Blueprint original = fingerprint();
    const fs::path path = dir_ / "fingerprint.json";
    original.Save(path.string());

    Helx7100Blueprint loaded;
    loaded.Load(path.string());
    EXPECT_EQ(documentOf(loaded), documentOf(original));
    // The casts to the shared base let one list hold a receive and a transmit channel. isDefault
    // is not in the document, so comparing documents would not cover it.
    for (const ChannelBlueprint* c : {static_cast<const ChannelBlueprint*>(&loaded.rxChannel[0]),
                                      static_cast<const ChannelBlueprint*>(&loaded.txChannel[1])}) {
        EXPECT_FALSE(c->isDefault);
    }

    Helx7100Blueprint raw;
    raw.LoadRAW(readFile(path));
    EXPECT_EQ(documentOf(raw), documentOf(original));
    EXPECT_TRUE(raw.isDesigned());  // the stage tables came with the document
}

// The transmit members the document leaves out come back as Refresh derives them, from the
// document alone, while every stage table stays as stored, whichever way the document is read.
TEST_F(BlueprintDocumentTest, LoadDerivesTheTransmitSettingsTheDocumentLeavesOut) {
    const std::string path = (dir_ / "blueprint.json").string();
    // Four entry points that must agree. Load needs a file, so its reader writes the text first;
    // get builds a new blueprint and assigns it over the target, while the other three work on the
    // target itself.
    const std::pair<const char*, std::function<void(const std::string&, Helx7100Blueprint&)>> readers[] = {
        {"Load",
         [&path](const std::string& text, Helx7100Blueprint& b) {
             writeFile(path, text);
             b.Load(path);
         }},
        {"LoadRAW", [](const std::string& text, Helx7100Blueprint& b) { b.LoadRAW(text); }},
        {"from_json", [](const std::string& text, Helx7100Blueprint& b) { from_json(Json::parse(text), b); }},
        {"get", [](const std::string& text, Helx7100Blueprint& b) { b = Json::parse(text).get<Helx7100Blueprint>(); }},
    };

    struct Case {
        AdcRate adcRate;
        uint32_t bandwidth_Hz;
        DacRate dacRate;
    };
    // The first two rows straddle a threshold: at six times the system clock, 1000000 Hz gives
    // DacRate_3 and 999999 Hz gives DacRate_1. The factor of eight gives DacRate_1 even at 5000000
    // Hz, and twelve behaves like six at 1000000 Hz.
    const Case cases[] = {{AdcRate_SystemClockX6, 1000000, DacRate_3},
                          {AdcRate_SystemClockX6, 999999, DacRate_1},
                          {AdcRate_SystemClockX8, 5000000, DacRate_1},
                          {AdcRate_SystemClockX12, 1000000, DacRate_3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.adcRate) + ", " + std::to_string(c.bandwidth_Hz) + " Hz");
        Helx7100Blueprint original = fingerprint();
        // Goes through the setter, not a plain assignment, so the stage entries that depend on the
        // rate are in step with it before the text is made. Otherwise the reload, which applies
        // the setter, could produce a different document.
        original.adcRate(c.adcRate);
        for (TxChannelBlueprint& tx : original.txChannel) tx.rfChannelBandwidth_Hz = c.bandwidth_Hz;
        const std::string text = documentOf(original).dump(4);

        // A target that held other derived values must not keep them.
        Helx7100Blueprint held;
        for (TxChannelBlueprint& tx : held.txChannel) {
            // Picks the opposite of the expected rate, so a reader that leaves the old value in
            // place fails: where DacRate_3 is expected, the target starts with DacRate_1.
            tx.dacRate = c.dacRate == DacRate_3 ? DacRate_1 : DacRate_3;
            tx.analogFilterCorner_kHz = 1;
            tx.analogFilterOrder = AnalogFilterOrder_2;
        }
        for (const auto& [way, read] : readers) {
            for (const bool fresh : {true, false}) {
                SCOPED_TRACE(std::string(way) + (fresh ? " into a fresh blueprint" : " into a held one"));
                Helx7100Blueprint loaded = fresh ? Helx7100Blueprint() : held;
                read(text, loaded);
                // Comparing dumps checks key order and number formatting as well as values. It
                // also shows that deriving the transmit settings did not alter what is stored.
                EXPECT_EQ(documentOf(loaded).dump(4), text);
                for (int i = 0; i < 2; ++i) {
                    const TxChannelBlueprint& tx = loaded.txChannel[i];
                    EXPECT_EQ(tx.dacRate, c.dacRate);
                    EXPECT_EQ(tx.adcRate, c.adcRate);
                    // Corner and order are taken from the receive channel with the same index. The
                    // counter gives the two channels different corners, 174 and 346, so mixing up
                    // the indices would be caught.
                    EXPECT_EQ(tx.analogFilterCorner_kHz, original.rxChannel[i].analogFilterCorner_kHz);
                    EXPECT_EQ(tx.analogFilterOrder, original.rxChannel[i].analogFilterOrder);
                }
            }
        }
    }
}

// The target starts with the fingerprint values yet ends as a default blueprint plus the new rate:
// a load starts from defaults instead of merging into what was there. The unknown key is skipped
// without an error.
TEST_F(BlueprintDocumentTest, AdcRateAloneFollowsThroughTheSetter) {
    Helx7100Blueprint b = fingerprint();
    b.LoadRAW(R"({"adcRate": 2, "unknown": [1, 2]})");
    Json expected = documentOf(Helx7100Blueprint());
    expected["adcRate"] = 2;
    for (const char* rx : {"rxChannel1", "rxChannel2"}) {
        // Rate 2 makes the setter write 4 and 1 into these receive stages, although the document
        // has no dataPath. The transmit stage tables stay at zero.
        expected[rx]["dataPath"][19] = 4;
        expected[rx]["dataPath"][20] = 1;
    }
    EXPECT_EQ(documentOf(b), expected);
    for (const TxChannelBlueprint& tx : b.txChannel) EXPECT_EQ(tx.adcRate, 2);
    // Only reading a channel object clears this flag, and the document names no channel.
    for (const RxChannelBlueprint& rx : b.rxChannel) EXPECT_TRUE(rx.isDefault);
}

// Fractions are cut toward zero and integers keep their low bits: 70000 becomes 4464 in 16 bits,
// and -2.9 becomes -2 and then 254 in a byte. The results for huge values fit clamping to the
// 64-bit signed range first: the low 32 bits of its maximum are all ones, read as -1 or
// 4294967295, and those of its minimum are zero.
TEST_F(BlueprintDocumentTest, ReadingRulesConvertNumbersWithoutRangeChecks) {
    struct Case {
        const char* channel;
        const char* json;
        // Returns int64_t so that an unsigned 4294967295 and a signed -1 remain different results.
        std::function<int64_t(const Helx7100Blueprint&)> member;
        int64_t expected;
    };
    const Case cases[] = {
        {"rxChannel1", R"({"samplingRate_Hz": true})", [](auto& b) { return b.rxChannel[0].samplingRate_Hz; }, 1},
        {"rxChannel1", R"({"samplingRate_Hz": -1})", [](auto& b) { return b.rxChannel[0].samplingRate_Hz; },
         4294967295},
        {"rxChannel1", R"({"samplingRate_Hz": 1e20})", [](auto& b) { return b.rxChannel[0].samplingRate_Hz; },
         4294967295},
        {"rxChannel2", R"({"channelSignalSetup": 2.7})", [](auto& b) { return b.rxChannel[1].channelSignalSetup; }, 2},
        {"rxChannel2", R"({"adcType": 1e300})", [](auto& b) { return b.rxChannel[1].adcType; }, -1},
        {"rxChannel2", R"({"adcType": -1e300})", [](auto& b) { return b.rxChannel[1].adcType; }, 0},
        {"rxChannel2", R"({"intermediateFrequency_Hz": -4800000.9})",
         [](auto& b) { return b.rxChannel[1].intermediateFrequency_Hz; }, -4800000},
        {"txChannel1", R"({"peakLoopbackPower_dBm": 70000})",
         [](auto& b) { return b.txChannel[0].peakLoopbackPower_dBm; }, 70000 - 65536},
        {"txChannel1", R"({"dataPath": [0,0,-2.9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,99]})",
         [](auto& b) { return b.txChannel[0].dataPath.stages[2]; }, 254},
        {"loExternal2", R"({"loDivisor": 65537})", [](auto& b) { return b.loExternal[1].loDivisor; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.json);
        Helx7100Blueprint b;
        // Wraps the channel object in a one-key document, so the conversion is tested through the
        // full load path, including the setter and the derived settings.
        b.LoadRAW(std::string("{\"") + c.channel + "\": " + c.json + "}");
        EXPECT_EQ(c.member(b), c.expected);
    }
}

TEST_F(BlueprintDocumentTest, BadDocumentsThrowAndLeaveTheTargetUnchanged) {
    // One leading zero plus 126 more makes 127 taps, one short of the table, so the first missing
    // element is index 127.
    const std::string taps127 = [] {
        std::string list = "0";
        for (int i = 1; i < 127; ++i) list += ",0";
        return "[" + list + "]";
    }();
    const std::string path23 = "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23]";
    struct Case {
        std::string text;
        // The ids tell the stages of failure apart: 101 is a syntax error, 302 a value of the
        // wrong type and 401 an array that is too short.
        int id;  // the JSON library's exception id
        std::string what;
    };
    const Case cases[] = {
        {R"({"rxChannel1": {"dataPath": )" + path23 + "}}", 401, "array index 23 is out of range"},
        {R"({"rxChannel1": {"enabled": 1}})", 302, "type must be boolean, but is number"},
        {R"({"duplex": true})", 302, "type must be number, but is boolean"},
        {R"({"adcRate": null})", 302, "type must be number, but is null"},
        {R"({"warmBootEnable": "yes"})", 302, "type must be boolean, but is string"},
        {R"({"loExternal1": {"loDivisor": "7"}})", 302, "type must be number, but is string"},
        {R"({"txChannel2": {"channelFilter": {}}})", 302, "type must be array, but is object"},
        {R"({"txChannel1": {"channelFilter": )" + taps127 + "}}", 401, "array index 127 is out of range"},
        {R"({"txChannel1": {"dataPath": 5}})", 302, "type must be array, but is number"},
        {R"({"txChannel1": {"dataPath": [true, "x"]}})", 302, "type must be number, but is string"},
        // A failure late in the document must not leave the earlier keys applied.
        {R"({"adcRate": 1, "rxChannel1": {"enabled": true}, "txChannel2": {"elbType": [1]}})", 302,
         "type must be number, but is array"},
        {R"({"adcRate": 3)", 101, "parse error"},
        {R"({"adcRate": 3} trailing)", 101, "parse error"},
        {R"({/* comment */ "adcRate": 3})", 101, "parse error"},
        {"", 101, "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Helx7100Blueprint target = fingerprint();
        const Json before = documentOf(target);
        // ADD_FAILURE records the missing exception without leaving the loop, so the remaining
        // cases still run. The nlohmann::json exception types also cover ordered_json, as both
        // share them.
        try {
            target.LoadRAW(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const nlohmann::json::exception& error) {
            EXPECT_EQ(error.id, c.id);
            // A substring search, because the library puts its own prefix and, for syntax errors,
            // a position around the part given here.
            EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
        }
        EXPECT_EQ(documentOf(target), before);
    }
    // JSON errors reach the caller directly and leave no entry in ErrorHandler, unlike the file
    // error of Load.
    EXPECT_TRUE(ErrorHandler::exceptions_.empty());
    EXPECT_TRUE(ErrorHandler::messages_.empty());
}

// A channel reader works in place: with an empty object, stage 3 keeps its 7, but the channel
// still counts as set and the interpolation flag returns to 0. Starting from defaults is the job
// of the blueprint load, not of this reader.
TEST_F(BlueprintDocumentTest, ChannelReaderMarksTheChannelAndResetsTheFlag) {
    RxChannelBlueprint rx;
    rx.dataPath.preprocessorInterpolationApplied = 1;
    rx.dataPath.stages[3] = 7;
    from_json(Json::object(), rx);
    EXPECT_FALSE(rx.isDefault);
    EXPECT_EQ(rx.dataPath.preprocessorInterpolationApplied, 0);
    EXPECT_EQ(rx.dataPath.stages[3], 7);

    TxChannelBlueprint tx;
    tx.dataPath.preprocessorInterpolationApplied = 1;
    // Four more than the 26 transmit stages. A list that is too long is accepted, while one that
    // is too short throws.
    std::vector<int> stages(30, 9);  // elements beyond the table are ignored
    from_json(Json{{"dataPath", stages}, {"samplingRate_Hz", 480000}}, tx);
    EXPECT_FALSE(tx.isDefault);
    EXPECT_EQ(tx.dataPath.preprocessorInterpolationApplied, 0);
    for (unsigned char stage : tx.dataPath.stages) EXPECT_EQ(stage, 9);
    EXPECT_EQ(tx.samplingRate_Hz, 480000u);
}

// Valid JSON that is not an object has no keys to apply, so it is no error, but it still replaces
// the fingerprint values with defaults.
TEST_F(BlueprintDocumentTest, NonObjectTopLevelLoadsAsDefault) {
    for (const char* text : {"42", "[1, 2, 3]", "\"text\"", "null"}) {
        SCOPED_TRACE(text);
        Helx7100Blueprint b = fingerprint();
        b.LoadRAW(text);
        Helx7100Blueprint expected;
        expected.adcRate(expected.adcRate());  // a load applies the setter
        EXPECT_EQ(documentOf(b), documentOf(expected));
    }
}

TEST_F(BlueprintDocumentTest, LoadKeepsOverrideFeaturesAndRelaxedDesign) {
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership of the int while pointing to it as a Feature. This
    // gives a non-null pointer to compare without constructing a Feature; it must not be
    // dereferenced, and on release the int is what gets deleted.
    const std::shared_ptr<Feature> feature(owner, reinterpret_cast<Feature*>(owner.get()));
    Helx7100Blueprint b;
    b.loMappingOverwrite_ = std::make_shared<LoMapping>();
    b.loMappingOverwritten_ = true;
    b.relaxedDesignEnable = true;
    b.features_["f"] = feature;
    // Shared pointers compare by address, so an equal but newly made mapping would fail the check.
    // Holding this copy also keeps the old object alive, so its address cannot be reused.
    const auto overrideBefore = b.loMappingOverwrite_;

    b.LoadRAW(documentOf(fingerprint()).dump());
    EXPECT_EQ(documentOf(b), documentOf(fingerprint()));
    EXPECT_EQ(b.loMappingOverwrite_, overrideBefore);
    EXPECT_TRUE(b.loMappingOverwritten_);
    EXPECT_TRUE(b.relaxedDesignEnable);
    EXPECT_EQ(b.features_.at("f"), feature);
}

// Load stops after the first complete JSON value in the file, whereas LoadRAW requires the whole
// string to be one document. The same file contents therefore load one way and throw the other.
TEST_F(BlueprintDocumentTest, LoadIgnoresTrailingTextThatLoadRawRefuses) {
    const fs::path path = dir_ / "trailing.json";
    writeFile(path, R"({"duplex": 2} and more)");
    Helx7100Blueprint b;
    b.Load(path.string());
    EXPECT_EQ(b.duplex, 2);
    EXPECT_THROW(b.LoadRAW(readFile(path)), nlohmann::json::parse_error);
}

TEST_F(BlueprintDocumentTest, DeeplyNestedUnknownValuesAreIgnored) {
    // Deep enough that handling nested values with one function call per level would be likely to
    // exhaust the stack. The duplex key comes after the nested value, so reading it proves that
    // the parser got past all the brackets.
    const std::size_t depth = 1000000;
    const std::string text =
        R"({"unknown": )" + std::string(depth, '[') + std::string(depth, ']') + R"(, "duplex": 2})";
    Helx7100Blueprint raw;
    raw.LoadRAW(text);
    EXPECT_EQ(raw.duplex, 2);

    const fs::path path = dir_ / "deep.json";
    writeFile(path, text);
    Helx7100Blueprint loaded;
    loaded.Load(path.string());
    EXPECT_EQ(loaded.duplex, 2);
}

TEST_F(BlueprintDocumentTest, LoadOfAnUnreadablePathIsFileNotFound) {
    // The source path and line number are part of the compared text, so a change to the location
    // carried by the message has to be repeated here.
    const std::string expected = "In src/velmora/Blueprint on line 730: Error: File not found.";
    // The second path is a directory. On Linux it can be opened as a file stream and fails only
    // when read, so checking the open alone would not cover it.
    for (const fs::path& path : {dir_ / "missing.json", dir_}) {
        SCOPED_TRACE(path.string());
        Helx7100Blueprint b = fingerprint();
        const Json before = documentOf(b);
        // SetUp runs once per test, not per path, and the count below expects exactly one entry
        // for this path.
        ErrorHandler::exceptions_.clear();
        try {
            b.Load(path.string());
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), expected);
        }
        // ASSERT rather than EXPECT, because the next line indexes the first entry and an empty
        // list would make that access invalid.
        ASSERT_EQ(ErrorHandler::exceptions_.size(), 1u);
        EXPECT_EQ(ErrorHandler::exceptions_[0].what(), expected);
        EXPECT_EQ(documentOf(b), before);
    }
}

// Save gives no sign of failure here: it neither throws nor creates the parent folder. A caller
// that needs to know whether the file was written has to check for it.
TEST_F(BlueprintDocumentTest, SaveIntoAMissingFolderDoesNothing) {
    const fs::path path = dir_ / "no-such-folder" / "blueprint.json";
    EXPECT_NO_THROW(Helx7100Blueprint().Save(path.string()));
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

}  // namespace
