/*
 * Feeds JSON texts to documentFaults and compares the fault strings it returns, one string per
 * fault and an empty list for a document that reads well. The table from refusals() serves two
 * tests: one matches each row's fault text directly, the other writes the rows marked
 * schemaRefuses to files and expects a schema validator to call them invalid. This holds the
 * reading and the published schema to the same limits on values. The CommandSchema tests then run
 * the command itself in the fixture's work folder, where relative file names resolve, and check
 * its status and output.
 */
#include <BlueprintReading.h>
#include <BlueprintSchema.h>

#include "CommandRun.h"

namespace cli_test {
namespace {

using Corvane::Helx7100::Cli::blueprintSchema;
using Corvane::Helx7100::Cli::codeName;
using Corvane::Helx7100::Cli::documentFaults;
using Corvane::Helx7100::Cli::ruleAt;

/// A one-channel request around the given channel keys.
std::string rx1(const std::string& keys) {
    // The keys are spliced in after a comma and before the two closing braces, so they must be
    // non-empty and carry no trailing comma. Repeating enabled, samplingRate_Hz or
    // ssiInterfaceRate_Hz here would add a "given twice" fault to the one under test.
    return R"({"deviceClockInput_kHz": 38400, "rxChannel1": {"enabled": true, "samplingRate_Hz": 1920000, )"
           R"("ssiInterfaceRate_Hz": 1920000, )" +
           keys + "}}";
}

// Separators are copied too: repeated("0, ", 23) ends in a comma, so the caller must append the
// last element. Zero times gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct Refusal {
    const char* name;
    // A std::string and not a C string, since one row holds a NUL byte that would otherwise end
    // the text early.
    std::string document;
    std::string fault;   // the one fault, whole
    bool schemaRefuses;  // also invalid under the published schema (the parse-level rules are not its)
};

// Built once, on the first call, and shared by reference. Each document must hold exactly one
// fault, because the reading test compares the whole list with that single string.
const std::vector<Refusal>& refusals() {
    // Byte positions count from zero: {"adcRate": 3} fills bytes 0 to 13, so the NUL after it is
    // byte 14. Several numbers are chosen to look valid once cut to their field's width:
    // 4296887296 modulo 2^32 is 1920000, a plausible bandwidth, and 4294967299 becomes 3, a real
    // ADC rate code. Likewise 65536 in 16 bits and 256 in 8 bits become 0. The 23 zeros before 256
    // put it at index 23, the index its fault names.
    static const std::vector<Refusal> kRefusals = {
        {"NUL byte", std::string(R"({"adcRate": 3})") + '\0' + "garbage",
         "byte 14: a NUL byte; a blueprint document is text", false},
        {"trailing text", R"({"adcRate": 3} x)", "byte 15: text after the end of the document", false},
        {"key given twice", R"({"adcRate": 3, "rxChannel1": {"enabled": true, "enabled": false}})",
         "/rxChannel1/enabled: given twice, true then false", false},
        {"u32 above its range", rx1(R"("rfChannelBandwidth_Hz": 4296887296)"),
         "/rxChannel1/rfChannelBandwidth_Hz: 4296887296 is out of range (0 to 4294967295)", true},
        {"negative u32", R"({"deviceClockInput_kHz": -38400})",
         "/deviceClockInput_kHz: -38400 is out of range (0 to 4294967295)", true},
        {"past every integer", R"({"deviceClockInput_kHz": 99999999999999999999})",
         "/deviceClockInput_kHz: 1e+20 is out of range (0 to 4294967295)", true},
        {"u16 above its range", R"({"loExternal2": {"loDivisor": 65536}})",
         "/loExternal2/loDivisor: 65536 is out of range (0 to 65535)", true},
        {"int16 below its range", R"({"txChannel1": {"peakLoopbackPower_dBm": -32769}})",
         "/txChannel1/peakLoopbackPower_dBm: -32769 is out of range (-32768 to 32767)", true},
        {"stage byte above its range", R"({"rxChannel2": {"dataPath": [)" + repeated("0, ", 23) + "256]}}",
         "/rxChannel2/dataPath/23: 256 is out of range (0 to 255)", true},
        {"fraction", rx1(R"("rfChannelBandwidth_Hz": 1000000.7)"),
         "/rxChannel1/rfChannelBandwidth_Hz: 1000000.7 is not a whole number", true},
        {"boolean for a number", R"({"adcRate": true})", "/adcRate: must be a number, not the boolean true", true},
        {"number for a boolean", R"({"rxChannel1": {"enabled": 1}})",
         "/rxChannel1/enabled: must be true or false, not the number 1", true},
        {"string rate", rx1(R"("rfChannelBandwidth_Hz": "1M")"),
         "/rxChannel1/rfChannelBandwidth_Hz: must be a number, not the string \"1M\"", true},
        {"unknown key", rx1(R"("samplingRte_Hz": 1920000)"),
         "/rxChannel1/samplingRte_Hz: no such key; did you mean samplingRate_Hz?", true},
        {"unknown top-level key", R"({"duplx": 1})", "/duplx: no such key; did you mean duplex?", true},
        {"unknown duplex code", R"({"duplex": 3})", "/duplex: 3 is not one of its codes (0 TDD, 1 FDD, 2 TDM_FDD)",
         true},
        {"ADC rate past int32", R"({"adcRate": 4294967299})",
         "/adcRate: 4294967299 is not one of its codes (1 system clock x6, 2 system clock x8, 3 system clock x12)",
         true},
        {"filter order", R"({"rxChannel1": {"analogFilterOrder": 3}})",
         "/rxChannel1/analogFilterOrder: 3 is not one of its codes (1 first order, 2 second order)", true},
        {"short array", R"({"txChannel2": {"dataPath": [1, 2]}})", "/txChannel2/dataPath: must hold 26 numbers, not 2",
         true},
        {"channel that is no object", R"({"txChannel1": 5})", "/txChannel1: must be a JSON object, not number", true},
        {"object given twice", R"({"rxChannel1": [[1]], "rxChannel1": {}})",
         "/rxChannel1: given twice, [...] then {...}", false},
        {"deep nesting", R"({"rxChannel1": )" + repeated("[", 1000000) + repeated("]", 1000000) + "}",
         "a value nests deeper than 8 levels; a blueprint document nests three", false},
        {"open code past int32", R"({"rxChannel1": {"gainTableType": 2147483648}})",
         "/rxChannel1/gainTableType: 2147483648 is out of range (-2147483648 to 2147483647)", true},
    };
    return kRefusals;
}

/// Each way a document can say something other than what the library would read is refused,
/// naming the byte or the key and the value.
TEST(BlueprintReading, RefusesWhatTheLibraryWouldReadAsSomethingElse) {
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        const std::vector<std::string> faults = documentFaults(refusal.document);
        // Equality of whole lists also catches a second, unexpected fault, which a search for the
        // text would miss.
        EXPECT_EQ(faults, std::vector<std::string>{refusal.fault});
    }
}

/// A document of many faults is told by its first twenty and a count of the rest; one with an
/// object far wider than any of a blueprint's is refused as it is parsed.
TEST(BlueprintReading, CountsTheFaultsPastTheFirstTwenty) {
    // With duplex the object has 41 keys, under the limit of 64 tested below, so it is parsed in
    // full and its 40 unknown keys are each a fault.
    std::string document = "{";
    for (int i = 0; i < 40; ++i) document += "\"k" + std::to_string(i) + "\": 1,";
    const std::vector<std::string> faults = documentFaults(document + R"("duplex": 1})");
    // Twenty faults and the line "and 20 more" make 21 entries. The size is asserted, not just
    // expected, because the next lines index up to 20.
    ASSERT_EQ(faults.size(), 21u);
    EXPECT_EQ(faults[0], "/k0: no such key; did you mean duplex?");
    EXPECT_EQ(faults[20], "and 20 more");

    std::string wide = R"({"rxChannel1": {)";
    for (int i = 0; i < 100000; ++i) wide += "\"k" + std::to_string(i) + "\": 1,";
    // k0 to k63 fill the 64 allowed keys, so k64 is the first one too many. Its fault stands
    // alone: the unknown keys before it are not listed.
    EXPECT_EQ(documentFaults(wide + R"("enabled": true}})"),
              std::vector<std::string>{"/rxChannel1/k64: the object holds more than 64 keys; a blueprint's objects "
                                       "hold at most 25"});
}

TEST(BlueprintReading, ReportsEveryFaultInDocumentOrder) {
    // The repeated duplex is reported at the place of its first appearance, though the second one
    // closes the document, and its 7 gets no further fault for being no code. After 127 ones, 2.5
    // is the element at index 127.
    const std::vector<std::string> faults =
        documentFaults(R"({"duplex": 7, "rxChannel1": {"enabled": "yes", "channelFilter": [)" + repeated("1,", 127) +
                       R"(2.5]}, "duplex": 1})");
    EXPECT_EQ(faults, (std::vector<std::string>{"/duplex: given twice, 7 then 1",
                                                "/rxChannel1/enabled: must be true or false, not the string \"yes\"",
                                                "/rxChannel1/channelFilter/127: 2.5 is not a whole number"}));
}

/// What the library writes reads back as written: the default, the example and every table request.
TEST(BlueprintReading, TakesEveryDocumentTheLibraryWrites) {
    EXPECT_EQ(documentFaults(documentOf(Native::Helx7100Blueprint())), std::vector<std::string>{});
    EXPECT_EQ(documentFaults(readFile(TestSupport::sourceDir() + "/examples/data/blueprint.json")),
              std::vector<std::string>{});
    for (const auto& request : brandel_test::standardRequests())
        EXPECT_EQ(documentFaults(documentOf(pairBlueprint(request))), std::vector<std::string>{})
            << requestName(request);
    // A whole number written with a fraction part is the number.
    EXPECT_EQ(documentFaults(rx1(R"("rfChannelBandwidth_Hz": 1000000.0)")), std::vector<std::string>{});
}

TEST(BlueprintSchema, NamesTheCodesAndUnitsOfTheTable) {
    EXPECT_EQ(codeName("/rxChannel2/ssiNumLane", 1), "two lanes");
    EXPECT_EQ(codeName("/txChannel1/ssiDataFormat", 3), "12-bit I/Q");
    // A number outside the key's codes gives an empty name, not an error.
    EXPECT_EQ(codeName("/duplex", 9), "");
    EXPECT_EQ(ruleAt("/rxChannel1/nothing"), nullptr);
    // Rules belong to keys, so an array element has none of its own, even though faults do name
    // elements by index.
    EXPECT_EQ(ruleAt("/rxChannel1/channelFilter/3"), nullptr);
    const nlohmann::ordered_json& schema = blueprintSchema();
    // Each at() throws when its key is missing, so a renamed or dropped property fails the test
    // here.
    const auto& rate = schema.at("properties").at("txChannel2").at("properties").at("samplingRate_Hz");
    EXPECT_EQ(rate.at("x-unit"), "Hz");
    EXPECT_EQ(rate.at("maximum"), 4294967295u);
    EXPECT_EQ(schema.at("properties").at("deviceClockInput_kHz").at("x-unit"), "kHz");
    EXPECT_EQ(schema.at("properties").at("rxChannel1").at("properties").at("analogFilterCorner_kHz").at("default"),
              40000);
}

using CommandSchema = CommandTest;

/// The published schema is a valid draft 2020-12 schema under which what the library writes is
/// valid and the documents the reading refuses for their values are not.
TEST_F(CommandSchema, ValidatesAsTheReadingReads) {
    const Outcome schema = command({"schema", "-o", "schema.json"});
    ASSERT_EQ(schema.status, 0) << schema.err;
    // Ties the command's output to blueprintSchema(), so the verdicts below hold for that same
    // schema.
    EXPECT_EQ(readFile(inWork("schema.json")), blueprintSchema().dump(2) + "\n");

    // files and expected grow together, one verdict line for each file in the same order. The
    // example is entered by hand as the first pair; the rest go through add.
    std::vector<std::string> files = {example()};
    std::string expected = "valid\n";
    const auto add = [&](const std::string& name, const std::string& document, bool valid) {
        writeFile(inWork(name), document);
        files.push_back(name);
        expected += valid ? "valid\n" : "invalid\n";
    };
    add("default.json", documentOf(Native::Helx7100Blueprint()), true);
    for (const auto& request : brandel_test::standardRequests())
        add(requestName(request) + ".json", documentOf(pairBlueprint(request)), true);
    // Counts only the rows the schema refuses. The first three rows are skipped, so refused-0.json
    // holds the fourth, "u32 above its range".
    int i = 0;
    for (const Refusal& refusal : refusals())
        if (refusal.schemaRefuses) add("refused-" + std::to_string(i++) + ".json", refusal.document, false);

    // The cd lets the script find schema.json and the documents by their relative names, and puts
    // verdicts.txt in the work folder too.
    std::string line = "cd '" + work().string() + "' && /usr/bin/python3 '" + TestSupport::sourceDir() +
                       "/tests/cli/validate_schema.py' schema.json";
    for (const std::string& file : files) line += " '" + file + "'";
    line += " > verdicts.txt";
    // The script must exit with zero even though many documents are invalid; its verdicts are read
    // from the output instead.
    ASSERT_EQ(std::system(line.c_str()), 0);
    EXPECT_EQ(readFile(inWork("verdicts.txt")), expected);
}

/// check reports a document that does not read as written as failing, and goes on.
TEST_F(CommandSchema, CheckReportsAFaultyDocumentAndGoesOn) {
    writeFile(inWork("typo.json"), rx1(R"("samplingRte_Hz": 1920000)"));
    // The faulty document comes first, so the "ok" line for the example proves that the run went
    // on, while the status still tells of the failure.
    const Outcome run = command({"check", "typo.json", example()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "typo.json: fails\n    /rxChannel1/samplingRte_Hz: no such key; did you mean samplingRate_Hz?\n" +
                  example() + ": ok\n");
}

/// A document larger than any blueprint is refused unread.
TEST_F(CommandSchema, RefusesAnOversizedDocumentUnparsed) {
    // The brackets around 16777226 spaces are well-formed JSON, an empty array of 16777228 bytes,
    // 12 over 16 MiB. Only its size can bring this message.
    writeFile(inWork("huge.json"), "[" + std::string((16 << 20) + 10, ' ') + "]");
    const Outcome run = command({"develop", "huge.json", "-o", "out"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("huge.json: is larger than 16 MiB; no blueprint document is"), std::string::npos) << run.err;
    // The same limit holds for a document piped in. Here the refusal is looked for on standard
    // output, where check lists its results, and not on standard error as for develop.
    const Outcome piped = command({"check", "-"}, "[" + std::string((16 << 20) + 10, ' ') + "]");
    EXPECT_NE(piped.out.find("standard input: fails\n    is larger than 16 MiB"), std::string::npos) << piped.out;
}

}  // namespace
}  // namespace cli_test
