// Every record writes all of its keys in member order, each in its kind's JSON form, and
// reads a non-object as nothing.
#include "RecordSchema.h"

#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <type_traits>

// The driver consumes the records as plain C structures: no defaults, constructors or bases.
#define EXPECT_PLAIN_RECORD(Record) \
    static_assert(std::is_trivial_v<Record> && std::is_standard_layout_v<Record>, #Record " is not a plain record");
VELMORA_PROFILE_RECORD_TYPES(EXPECT_PLAIN_RECORD)
#undef EXPECT_PLAIN_RECORD

namespace {

using nlohmann::ordered_json;
using records_test::Kind;

// Declared ahead because the two checkers recurse into each other: a record-valued member sends
// expectValueShape back to expectShape.
void expectShape(const ordered_json& written, const std::string& type, const std::string& path);

void expectValueShape(const ordered_json& value, const records_test::Member& member, const std::string& path) {
    SCOPED_TRACE(path);
    switch (member.kind) {
        case Kind::U8:
        case Kind::U16:
        case Kind::U32: EXPECT_TRUE(value.is_number_unsigned()) << value; break;
        case Kind::I16:
        case Kind::I32:
        // nlohmann's is_number_integer is also true for unsigned values, so the second test is
        // what demands signed storage; even a 0 held as unsigned fails here.
        case Kind::Code: EXPECT_TRUE(value.is_number_integer() && !value.is_number_unsigned()) << value; break;
        case Kind::Bool: EXPECT_TRUE(value.is_boolean()) << value; break;
        case Kind::Record: expectShape(value, member.record, path); break;
    }
}

// The path grows by one step per level, as in /tx, /tx/txProfile, /tx/txProfile/0, so a failure
// names the exact element. A failed ASSERT leaves only this call; the caller goes on with the next
// value.
void expectShape(const ordered_json& written, const std::string& type, const std::string& path) {
    ASSERT_TRUE(written.is_object()) << path;
    const auto& members = records_test::membersOf(type);
    std::vector<std::string> keys, expectedKeys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    for (const auto& member : members) expectedKeys.push_back(member.key);
    // Comparing the key lists as sequences catches missing, extra and reordered keys at once, and
    // stops before at() would throw on an absent key.
    ASSERT_EQ(keys, expectedKeys) << path;
    for (const auto& member : members) {
        const ordered_json& value = written.at(member.key);
        const std::string memberPath = path + "/" + member.key;
        // A count of 0 marks a single value; any other count demands an array of exactly that
        // length, even when it is 1.
        if (member.count == 0) {
            expectValueShape(value, member, memberPath);
            continue;
        }
        ASSERT_TRUE(value.is_array()) << memberPath;
        ASSERT_EQ(value.size(), member.count) << memberPath;
        for (std::size_t i = 0; i < member.count; ++i)
            expectValueShape(value[i], member, memberPath + "/" + std::to_string(i));
    }
}

TEST(RecordShape, WrittenRootHasEveryKeyInOrderInItsKindsForm) {
    cvn_helx7100_Init init{};
    expectShape(ordered_json(init), "cvn_helx7100_Init", "");
    // The second pass checks a filled record, because keys and kinds must not depend on the values
    // held.
    from_json(records_test::rootFingerprintJson(), init);
    expectShape(ordered_json(init), "cvn_helx7100_Init", "");
}

TEST(RecordShape, FreshRecordWritesZeroEverywhere) {
    const ordered_json leaves = ordered_json(cvn_helx7100_Init{}).flatten();
    for (const auto& [pointer, value] : leaves.items()) {
        SCOPED_TRACE(pointer);
        // A JSON false does not equal 0, so booleans need their own comparison. An empty array or
        // object flattens to null and would fail both.
        EXPECT_TRUE(value == 0 || value == false);
    }
}

// Each record type, filled with a fingerprint, must keep it when read from anything that holds
// none of its keys.
template <typename Record>
void expectNothingReadFromForeignValues(const char* type) {
    SCOPED_TRACE(type);
    uint64_t counter = 0;
    const ordered_json fingerprint = records_test::fingerprintJson(type, counter);
    const ordered_json foreign[] = {ordered_json::object(),
                                    ordered_json{{"unknown", 1}, {"NUMCOEFF", 2}},
                                    ordered_json(nullptr),
                                    7,
                                    -2.5,
                                    "text",
                                    true,
                                    ordered_json::array({1, 2})};
    for (const auto& input : foreign) {
        Record record{};
        from_json(fingerprint, record);
        // This second read must change nothing. The fingerprint has to go in first: on a zeroed
        // record, a reader that reset its members would go unnoticed.
        from_json(input, record);
        EXPECT_EQ(ordered_json(record).dump(), fingerprint.dump()) << "after reading " << input;
    }
}

TEST(RecordShape, EveryRecordIgnoresValuesWithoutItsKeys) {
// The stringized type name is also the name fingerprintJson looks up, so one macro argument keeps
// the C++ type and its schema entry in step.
#define EXPECT_NOTHING_READ(Record) expectNothingReadFromForeignValues<Record>(#Record);
    VELMORA_PROFILE_RECORD_TYPES(EXPECT_NOTHING_READ)
#undef EXPECT_NOTHING_READ
}

TEST(RecordShape, SharedRecordsWriteTheSameObjectWherever) {
    cvn_helx7100_Init init{};
    from_json(records_test::rootFingerprintJson(), init);
    // Plain struct assignment compiles only while both sides share one type, so these two copies
    // also pin the sharing at build time.
    init.tx.txProfile[0].txSsiConfig = init.rx.rxChannelCfg[3].profile.rxSsiConfig;
    init.tx.txProfile[1].txDpProfile.txIqdmDuc.iqdmNco =
        init.rx.rxChannelCfg[5].profile.rxDpProfile.rxNbDem.rxNbNco.rxNbNcoConfig;
    const ordered_json written = init;
    EXPECT_EQ(written["tx"]["txProfile"][0]["txSsiConfig"], written["rx"]["rxChannelCfg"][3]["profile"]["rxSsiConfig"]);
    EXPECT_EQ(written["tx"]["txProfile"][1]["txDpProfile"]["txIqdmDuc"]["iqdmNco"],
              written["rx"]["rxChannelCfg"][5]["profile"]["rxDpProfile"]["rxNbDem"]["rxNbNco"]["rxNbNcoConfig"]);
}

}  // namespace
