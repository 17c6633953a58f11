// The profile document: printed form, round trip of a fingerprinted record, reading rules at the top.
#include "RecordSchema.h"

#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Corvane::Helx7100::Native::ProfileDocument_Parse;
using Corvane::Helx7100::Native::ProfileDocument_Print;
using nlohmann::ordered_json;

// The test framework constructs a new fixture for each test, so a test may change its record
// without affecting another.
class ProfileDocument : public testing::Test {
protected:
    // fingerprintJson is declared before the record and is therefore complete when this body reads
    // it into the zeroed record.
    ProfileDocument() { from_json(fingerprintJson, fingerprint); }

    const ordered_json fingerprintJson = records_test::rootFingerprintJson();
    cvn_helx7100_Init fingerprint{};
};

// Adds up the lengths of the arrays stored under "coefficients" at any depth. {"a":
// {"coefficients": [1, 2, 3]}, "b": [{"coefficients": [4]}]} gives 3 + 1 = 4; plain values count
// as 0.
size_t countCoefficients(const ordered_json& value) {
    size_t count = 0;
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            count += key == "coefficients" ? member.size() : countCoefficients(member);
    } else if (value.is_array()) {
        for (const auto& element : value) count += countCoefficients(element);
    }
    return count;
}

// Objects with their keys in reverse order, all the way down.
ordered_json reversedKeys(const ordered_json& value) {
    if (value.is_array()) {
        ordered_json array = ordered_json::array();
        // Array elements keep their order, since a position in an array selects a slot or a
        // coefficient; only object keys may move.
        for (const auto& element : value) array.push_back(reversedKeys(element));
        return array;
    }
    if (!value.is_object()) return value;
    ordered_json object = ordered_json::object();
    // The members are gathered first so that they can be walked backwards. The pointers refer into
    // value, which outlives this list.
    std::vector<std::pair<std::string, const ordered_json*>> members;
    for (const auto& [key, member] : value.items()) members.emplace_back(key, &member);
    for (auto it = members.rbegin(); it != members.rend(); ++it) object[it->first] = reversedKeys(*it->second);
    return object;
}

// The fingerprint's values are distinct, so a field that is skipped or swapped with another
// changes the text. The string and the stream overload both have to reproduce it.
TEST_F(ProfileDocument, FingerprintRoundTripsToTheSameRecordAndText) {
    const std::string text = ProfileDocument_Print(fingerprint);
    EXPECT_EQ(text, fingerprintJson.dump(2));

    const cvn_helx7100_Init fromString = ProfileDocument_Parse(text);
    EXPECT_EQ(ProfileDocument_Print(fromString), text);
    std::istringstream stream(text);
    EXPECT_EQ(ProfileDocument_Print(ProfileDocument_Parse(stream)), text);
    // Reads fields straight from the structs, including the last of the eight Rx slots, so that
    // the check does not rest on printed text alone.
    EXPECT_EQ(fromString.rx.rxChannelCfg[7].profile.rxOffsetLo_kHz,
              fingerprint.rx.rxChannelCfg[7].profile.rxOffsetLo_kHz);
    EXPECT_EQ(fromString.pfirBuffer.pfirRxMagCompNb[1].coefficients[12],
              fingerprint.pfirBuffer.pfirRxMagCompNb[1].coefficients[12]);
}

TEST_F(ProfileDocument, PrintedWithIndentTwoAndNoFinalLineBreak) {
    const std::string text = ProfileDocument_Print(fingerprint);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(text.rfind("{\n  \"clocks\": {\n    \"deviceClock_kHz\": ", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(text.find('.'), std::string::npos) << "a document holds no floating-point number";
    const ordered_json parsed = ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"clocks", "rx", "tx", "sysConfig", "pfirBuffer"}));
    // The total over all coefficient arrays; changing the length or number of those arrays in the
    // record changes it.
    EXPECT_EQ(countCoefficients(parsed), 1626u);
}

TEST_F(ProfileDocument, MemberOrderDoesNotMatter) {
    const std::string shuffled = reversedKeys(fingerprintJson).dump(2);
    // Makes sure the reversal really altered the text; without that the next check would prove
    // nothing about order.
    ASSERT_NE(shuffled, fingerprintJson.dump(2));
    // Printing follows the record's own order, so the shuffled input comes out in the original
    // order.
    EXPECT_EQ(ProfileDocument_Print(ProfileDocument_Parse(shuffled)), fingerprintJson.dump(2));
}

TEST_F(ProfileDocument, TopLevelThatIsNotAnObjectReadsNothing) {
    const std::string zero = ProfileDocument_Print(cvn_helx7100_Init{});
    // The last text is an object whose "clocks" is a number; it too must leave the record at zero,
    // without an error.
    for (const char* text : {"[1, 2, 3]", "42", "\"profile\"", "null", "true", "{}", "{\"clocks\": 1}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ProfileDocument_Print(ProfileDocument_Parse(std::string(text))), zero);
    }
}

TEST_F(ProfileDocument, TextAfterTheDocumentIsIgnored) {
    // The library's plain parse() would reject the words after the closing brace, so the reader
    // has to stop at the end of the first value.
    const cvn_helx7100_Init init =
        ProfileDocument_Parse(std::string("{\"rx\": {\"rxInitChannelMask\": 3}} trailing {"));
    EXPECT_EQ(init.rx.rxInitChannelMask, 3u);
}

TEST_F(ProfileDocument, MalformedTextFailsWithTheLibrarysParseError) {
    // The message the library's own parser gives for the text, from a string and from a stream.
    const auto parseError = [](auto parse) -> std::string {
        try {
            parse();
        } catch (const nlohmann::json::parse_error& e) {
            return e.what();
        }
        // Returned when nothing was thrown, so a text that is wrongly accepted differs from the
        // expected message.
        return "no parse error";
    };
    // Besides unfinished or wrong syntax, the list has a byte order mark cut off after two bytes
    // and a raw control character inside a string.
    for (const char* text :
         {"", "  ", "{", "{\"clocks\": }", "[1, 2", "{\"rx\": tru}", "\xEF\xBB", "{\"a\": \"\x01\"}"}) {
        SCOPED_TRACE(text);
        // Asking the library for the message keeps its exact wording out of this test.
        const std::string expected = parseError([&] { const nlohmann::json parsed = nlohmann::json::parse(text); });
        // Without this check, both sides could agree on "no parse error" and the comparison would
        // pass for a text that is not malformed.
        EXPECT_EQ(expected.rfind("[json.exception.parse_error.", 0), 0u) << expected;
        EXPECT_EQ(parseError([&] { ProfileDocument_Parse(std::string(text)); }), expected);
        std::istringstream stream(text);
        EXPECT_EQ(parseError([&] { ProfileDocument_Parse(stream); }), expected);
    }
}

TEST_F(ProfileDocument, BadMemberFailsWithTheReadersError) {
    ordered_json document = fingerprintJson;
    // The text stays valid JSON, so the failure comes from the field reader: a number is not
    // converted to a boolean.
    document["sysConfig"]["warmBootEnable"] = 1;
    try {
        ProfileDocument_Parse(document.dump());
        FAIL() << "no exception";
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_STREQ(e.what(), "[json.exception.type_error.302] type must be boolean, but is number");
    }
}

TEST_F(ProfileDocument, DeeplyNestedUnknownValuesAreIgnored) {
    // A million levels would be likely to exhaust the call stack if parsing, skipping or freeing
    // the value recursed once per level. The "rx" member after it shows that reading goes on past
    // the unknown value.
    const std::size_t depth = 1000000;
    const std::string text =
        "{\"unknown\": " + std::string(depth, '[') + std::string(depth, ']') + ", \"rx\": {\"rxInitChannelMask\": 3}}";
    EXPECT_EQ(ProfileDocument_Parse(text).rx.rxInitChannelMask, 3u);
}

}  // namespace
