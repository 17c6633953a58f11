// The readers' rules: conversions, wrap-around, partial arrays, fresh slots and the errors.
// Every case reads its input over a fingerprinted root record and states what must change.
#include "RecordSchema.h"

#include <velmora/velmora.h>

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using Changes = std::vector<std::pair<std::string, ordered_json>>;

// One row of the rule table: the input is read over the fingerprint, and whatever is not listed in
// changes must keep its fingerprint value, even when an error is expected.
struct ReadCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    std::string name;
    ordered_json input;
    // Applied in order, so a later entry may refine a part of the value that an earlier one set.
    Changes changes;    // JSON pointer into the written root, and the value expected there
    std::string error;  // the exception text expected, empty for none
};

// The framework finds this overload through the argument's type and prints the case name in
// failure messages instead of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// A document holding one value at a pointer (numeric tokens make arrays).
ordered_json at(const std::string& pointer, ordered_json value) {
    ordered_json document;
    // Indexing a null document with a pointer creates the levels on the way:
    // "/clocks/padRefClkDrv" with 256 gives {"clocks": {"padRefClkDrv": 256}}.
    document[ordered_json::json_pointer(pointer)] = std::move(value);
    return document;
}

// sequence(4, 10) gives [10, 11, 12, 13].
ordered_json sequence(int count, int64_t first) {
    ordered_json values = ordered_json::array();
    for (int i = 0; i < count; ++i) values.push_back(first + i);
    return values;
}

// Both arguments must be arrays. The first is taken by value, so it can be extended without
// changing the caller's array and is never the container the inserted range comes from.
ordered_json join(ordered_json first, const ordered_json& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

template <typename Record>
ordered_json fresh() {
    // The value-initialized record is converted to JSON by its own writer, so the expected
    // defaults follow the record type without being spelled out.
    return Record{};
}

// Expects the first count slots to be reset. For "/tx/txProfile" and 2 it lists "/tx/txProfile/0"
// and "/tx/txProfile/1", each with the whole fresh record.
Changes freshSlots(const std::string& pointer, int count, const ordered_json& freshRecord) {
    Changes changes;
    for (int i = 0; i < count; ++i) changes.emplace_back(pointer + "/" + std::to_string(i), freshRecord);
    return changes;
}

// Order matters: the fresh slots go first and the single fields after them, because a whole-slot
// entry applied later would wipe out the fields.
Changes operator+(Changes first, const Changes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The cases append the JSON type name found in the input, such as "number" or "string".
const std::string typeBoolean = "[json.exception.type_error.302] type must be boolean, but is ";
const std::string typeNumber = "[json.exception.type_error.302] type must be number, but is ";

std::vector<ReadCase> readCases() {
    const ordered_json freshRx = fresh<cvn_helx7100_RxChannelCfg>();
    const ordered_json freshTx = fresh<cvn_helx7100_TxProfile>();
    const ordered_json freshPulse = fresh<cvn_helx7100_PfirPulseBuffer_t>();
    // Integers keep their low bits: 256 becomes 0 and -1 becomes 255. Fractions are cut toward
    // zero first, so -2.9 becomes -2 and then 254. Huge floating-point numbers give what clamping
    // to 64 bits and then keeping the low bits gives: 1e20 ends as 255 and -1e20 as 0.
    const std::string u8 = "/clocks/padRefClkDrv";
    // A code behaves like a signed 32-bit integer, so 1e20 ends as -1, and 4294967295 does too.
    // Unlike the integer fields, it refuses a boolean.
    const std::string code = "/clocks/clkPllHsDiv";
    // This array holds 21 values, which is why the good inputs join 3 special ones with a sequence
    // of 18.
    const std::string magCoefficients = "/pfirBuffer/pfirTxMagComp1/coefficients";
    // A slot in an array of records starts from a fresh record, so its fingerprint is lost even if
    // the element is empty or no object. The slot is stored only once it has been read in full: a
    // bad boolean in Tx slot 0 changes nothing, whereas a list of one element stores slot 0 and
    // then fails at index 1. Surplus elements are ignored. Fields are read in the reader's order,
    // not the input's, so in BoolGivenNumber the divider written last is stored and the drive
    // value written first is not.
    return {
        // Integer fields: booleans, wrap-around, truncation and clamping of floating-point numbers.
        {"U8True", at(u8, true), {{u8, 1}}, ""},
        {"U8False", at(u8, false), {{u8, 0}}, ""},
        {"U8Wraps256", at(u8, 256), {{u8, 0}}, ""},
        {"U8WrapsMinus1", at(u8, -1), {{u8, 255}}, ""},
        {"U8WrapsLargestUnsigned", at(u8, 18446744073709551615u), {{u8, 255}}, ""},
        {"U8TruncatesFloat", at(u8, 2.9), {{u8, 2}}, ""},
        {"U8TruncatesNegativeFloat", at(u8, -2.9), {{u8, 254}}, ""},
        {"U8ClampsHugeFloat", at(u8, 1e20), {{u8, 255}}, ""},
        {"U8ClampsHugeNegativeFloat", at(u8, -1e20), {{u8, 0}}, ""},
        {"U16Wraps", at("/clocks/extLo1Divider", 65537), {{"/clocks/extLo1Divider", 1}}, ""},
        {"U32WrapsMinus1", at("/clocks/deviceClock_kHz", -1), {{"/clocks/deviceClock_kHz", 4294967295u}}, ""},
        {"U32Wraps2To32", at("/clocks/deviceClock_kHz", 4294967296u), {{"/clocks/deviceClock_kHz", 0}}, ""},
        {"U32KeepsFloatInRange",
         at("/clocks/deviceClock_kHz", 4294967295.5),
         {{"/clocks/deviceClock_kHz", 4294967295u}},
         ""},
        {"U8FlagTakesBoolean", at("/sysConfig/fhModeOn", true), {{"/sysConfig/fhModeOn", 1}}, ""},
        {"I32Wraps",
         at(magCoefficients, join({2147483648u, -512, 4294967295u}, sequence(18, 1))),
         {{magCoefficients, join({-2147483648ll, -512, -1}, sequence(18, 1))}},
         ""},
        {"I32ClampsHugeFloats",
         at(magCoefficients, join({1e300, -1e300, -7.9}, sequence(18, 1))),
         {{magCoefficients, join({-1, 0, -7}, sequence(18, 1))}},
         ""},
        {"I16WrapsInFreshTxSlot",
         at("/tx/txProfile", {{{"txPeakLoopBackPower", 65535}}, {{"txExtLoopBackForInitCal", true}}}),
         {{"/tx/txProfile/0", freshTx},
          {"/tx/txProfile/0/txPeakLoopBackPower", -1},
          {"/tx/txProfile/1", freshTx},
          {"/tx/txProfile/1/txExtLoopBackForInitCal", 1}},
         ""},
        // Enumeration codes: any number, truncated like an i32; never checked against a list.
        {"CodeTruncatesFloat", at(code, 2.7), {{code, 2}}, ""},
        {"CodeClampsHugeFloat", at(code, 1e20), {{code, -1}}, ""},
        {"CodeOutsideEveryList",
         {{"clocks", {{"clkPllHsDiv", -1}, {"clkPllMode", 99}, {"armClkDiv", 4294967295u}}}},
         {{code, -1}, {"/clocks/clkPllMode", 99}, {"/clocks/armClkDiv", -1}},
         ""},
        // What is not there, or not a record, reads nothing.
        {"EmptyObject", ordered_json::object(), {}, ""},
        {"UnknownKeys", {{"clocks", {{"DeviceClock_kHz", 1}, {"unknown", 2}}}, {"other", 3}}, {}, ""},
        {"NestedRecordsGivenNonObjects",
         {{"clocks", 5},
          {"rx", "text"},
          {"tx", {1, 2}},
          {"sysConfig", {{"pllModulus", nullptr}}},
          {"pfirBuffer", true}},
         {},
         ""},
        {"SingleRecordGivenArray", at("/pfirBuffer/pfirTxMagComp1", {1, 2}), {}, ""},
        {"KeyIsCaseSensitive",
         at("/rx/rxChannelCfg",
            join(ordered_json::array({{{"profile", {{"rxDpProfile", {{"rxSincHbTop", {{"hbMux", 4}}}}}}}}}),
                 ordered_json(7, ordered_json::object()))),
         freshSlots("/rx/rxChannelCfg", 8, freshRx), ""},
        {"FreshRxSlotsAndExtraElementIgnored",
         at("/rx/rxChannelCfg", ordered_json{5,
                                             ordered_json::object(),
                                             {{"profile", {{"channelType", 2}}}},
                                             "x",
                                             nullptr,
                                             {1},
                                             true,
                                             ordered_json::object(),
                                             {{"profile", {{"channelType", 9}}}}}),
         freshSlots("/rx/rxChannelCfg", 8, freshRx) + Changes{{"/rx/rxChannelCfg/2/profile/channelType", 2}}, ""},
        {"ExtraTxElementIgnored", at("/tx/txProfile", ordered_json(3, {{"txPdBiasCurrent", 1}})),
         freshSlots("/tx/txProfile", 2, freshTx) +
             Changes{{"/tx/txProfile/0/txPdBiasCurrent", 1}, {"/tx/txProfile/1/txPdBiasCurrent", 1}},
         ""},
        {"ExtraArrayElementsIgnored",
         at("/sysConfig/pllModulus/modulus", sequence(6, 10)),
         {{"/sysConfig/pllModulus/modulus", sequence(5, 10)}},
         ""},
        {"TapsAndTapsSelAreDistinctKeys",
         {{"pfirBuffer",
           {{"pfirTxWbNbPulShpCoeff_A", {{"taps", 9}}}, {"pfirRxNbPulShp", {{{"tapsSel", 9}}, {{"taps", 7}}}}}}},
         freshSlots("/pfirBuffer/pfirRxNbPulShp", 2, freshPulse) + Changes{{"/pfirBuffer/pfirRxNbPulShp/1/taps", 7}},
         ""},
        // Errors end the reader: what was read before stays, nothing after it is touched.
        {"BoolGivenNumber",
         {{"clocks", {{"padRefClkDrv", 5}, {"refClockOutEnable", 1}, {"armPowerSavingClkDiv", 7}}}},
         {{"/clocks/armPowerSavingClkDiv", 7}},
         typeBoolean + "number"},
        {"BoolGivenString", at("/sysConfig/warmBootEnable", "true"), {}, typeBoolean + "string"},
        {"BoolInFreshSlotGivenNumber",
         at("/tx/txProfile", {{{"txSsiConfig", {{"ddrEn", 1}}}}, ordered_json::object()}),
         {},
         typeBoolean + "number"},
        {"CodeGivenBoolean", at(code, true), {}, typeNumber + "boolean"},
        {"McsInterfaceTypeGivenBoolean",
         {{"sysConfig", {{"mcsMode", 2}, {"mcsInterfaceType", true}}}},
         {{"/sysConfig/mcsMode", 2}},
         typeNumber + "boolean"},
        {"U32GivenString", at("/clocks/deviceClock_kHz", "38400"), {}, typeNumber + "string"},
        {"U8GivenNull", at(u8, nullptr), {}, typeNumber + "null"},
        {"U8GivenObject", at(u8, ordered_json::object()), {}, typeNumber + "object"},
        {"U8GivenArray", at(u8, {1}), {}, typeNumber + "array"},
        {"ArrayGivenNumber",
         at("/sysConfig/pllModulus/modulus", 7),
         {},
         "[json.exception.type_error.304] cannot use at() with number"},
        {"RecordArrayGivenObject",
         at("/pfirBuffer/pfirRxMagLowTiaLowSRHp", ordered_json::object()),
         {},
         "[json.exception.type_error.304] cannot use at() with object"},
        {"ShortArrayKeepsItsElements",
         at("/sysConfig/pllModulus/modulus", sequence(4, 10)),
         {{"/sysConfig/pllModulus/modulus/0", 10},
          {"/sysConfig/pllModulus/modulus/1", 11},
          {"/sysConfig/pllModulus/modulus/2", 12},
          {"/sysConfig/pllModulus/modulus/3", 13}},
         "[json.exception.out_of_range.401] array index 4 is out of range"},
        {"ShortCoefficients", at(magCoefficients, sequence(20, -10)),
         [&] {
             Changes changes;
             // The 20 values given run from -10 to 9, so entry i is i - 10. They are stored one at
             // a time before the missing index 20 raises the error.
             for (int i = 0; i < 20; ++i) changes.emplace_back(magCoefficients + "/" + std::to_string(i), i - 10);
             return changes;
         }(),
         "[json.exception.out_of_range.401] array index 20 is out of range"},
        {"ShortRxSlots", at("/rx/rxChannelCfg", ordered_json(7, ordered_json::object())),
         freshSlots("/rx/rxChannelCfg", 7, freshRx), "[json.exception.out_of_range.401] array index 7 is out of range"},
        {"ShortTxSlots", at("/tx/txProfile", ordered_json(1, ordered_json::object())),
         freshSlots("/tx/txProfile", 1, freshTx), "[json.exception.out_of_range.401] array index 1 is out of range"},
    };
}

class ReadRules : public testing::TestWithParam<ReadCase> {};

// Runs one row: fill the record with the fingerprint, read the input over it, then compare the
// error and the complete record.
TEST_P(ReadRules, ChangeExactlyWhatTheyRead) {
    const ReadCase& c = GetParam();
    const ordered_json fingerprint = records_test::rootFingerprintJson();
    cvn_helx7100_Init init{};
    // Distinct values everywhere make a field that is wrongly cleared or overwritten visible; over
    // a zeroed record, a stray zero would go unnoticed.
    from_json(fingerprint, init);

    std::string error;
    try {
        // This second read goes into the same record, so keys missing from the input have to keep
        // what the first read stored.
        from_json(c.input, init);
    } catch (const nlohmann::json::exception& e) {
        // The base exception type is caught, because the rows expect type errors as well as
        // out-of-range errors.
        error = e.what();
    }
    EXPECT_EQ(error, c.error);

    ordered_json expected = fingerprint;
    // The expected document is the fingerprint with the changes laid over it in list order, which
    // is what lets a field entry follow its slot's entry.
    for (const auto& [pointer, value] : c.changes) expected[ordered_json::json_pointer(pointer)] = value;
    const ordered_json written = init;
    // The record is compared after a failure too, since what a stopped reader leaves behind is
    // part of the rules. Comparing text also checks the key order, and the diff names only the
    // places that differ.
    EXPECT_EQ(written.dump(), expected.dump()) << "difference: " << ordered_json::diff(written, expected);
}

// The last argument supplies the row's name as the test suffix, so a single rule can be picked
// with a test filter instead of by its index.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRules, testing::ValuesIn(readCases()),
                         [](const testing::TestParamInfo<ReadCase>& param) { return param.param.name; });

// The partial stores of a failing array are visible when the record is read in place.
TEST(ReadRulesInPlace, LnaGainStepsArrayLengths) {
    struct Case {
        ordered_json steps;
        // The whole array after the read, with 99 where nothing was stored.
        std::vector<uint16_t> stored;
        std::string error;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3, 99}, "[json.exception.out_of_range.401] array index 3 is out of range"},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4}, ""},
        {7, {99, 99, 99, 99}, "[json.exception.type_error.304] cannot use at() with number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.dump());
        cvn_helx7100_RxLnaConfig lna{};
        // The preset 99 occurs in no input, so it marks the elements the reader did not reach:
        // three steps give 1, 2, 3, 99.
        for (auto& step : lna.lnaGainSteps_mdB) step = 99;
        // Starts at 5 while the input offers 6, so the value afterwards tells whether the reader
        // got beyond the array.
        lna.lnaDigitalGainDelay = 5;
        std::string error;
        try {
            from_json(ordered_json{{"lnaGainSteps_mdB", c.steps}, {"lnaDigitalGainDelay", 6}}, lna);
        } catch (const nlohmann::json::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(std::vector<uint16_t>(std::begin(lna.lnaGainSteps_mdB), std::end(lna.lnaGainSteps_mdB)), c.stored);
        // The delay is read after the gain steps, so an error in the array leaves it at 5. Five
        // steps are no error, as the surplus one is ignored, and the delay becomes 6.
        EXPECT_EQ(lna.lnaDigitalGainDelay, c.error.empty() ? 6 : 5);
    }
}

// Uses the JSON library's ordinary assignment and get<>() in place of a direct from_json call, so
// the conversions must be found through the record type.
TEST(ReadRulesInPlace, LibraryConversionsUseTheMapping) {
    cvn_helx7100_NcoDpConfig nco{};
    nco.freq = -125;
    nco.phase = 65535;
    const ordered_json json = nco;
    // Fields left at zero are written as well, and the keys appear in this fixed order.
    EXPECT_EQ(json.dump(), R"({"freq":-125,"sampleFreq":0,"phase":65535,"realOut":0})");
    const auto readBack = json.get<cvn_helx7100_NcoDpConfig>();
    EXPECT_EQ(readBack.freq, -125);
    // 65535 would come back as -1 if the phase passed through a signed 16-bit value on the way.
    EXPECT_EQ(readBack.phase, 65535);
}

}  // namespace
