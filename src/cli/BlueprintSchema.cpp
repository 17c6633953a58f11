/*
 * Builds the rule table of the blueprint document and answers from it: the rule at a JSON pointer,
 * the name of a code, the unit in a key and the JSON Schema. Small factories make one KeyRule per
 * key, the channel tables copy the rules both kinds share, and the document table points at the LO
 * and channel tables. ruleAt follows those pointers and codeName goes through it, while the schema
 * is built by recursion over the same rules beside a default blueprint written as JSON. Shared
 * rules must stand above the tables that copy them, because the constants of one file are
 * initialised from top to bottom.
 */
#include "BlueprintSchema.h"

#include <velmora/velmora.h>

#include <limits>

namespace Corvane::Helx7100::Cli {

namespace {

// Held as int64_t, the type of a rule's bounds, so that 4294967295 and -2147483648 both fit and
// compare without a sign conversion.
constexpr int64_t kU8 = std::numeric_limits<uint8_t>::max();
constexpr int64_t kU16 = std::numeric_limits<uint16_t>::max();
constexpr int64_t kU32 = std::numeric_limits<uint32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

KeyRule flag(const char* key, const char* description) { return {key, KeyKind::Boolean, description}; }

// The braces fill KeyRule in the order its fields are declared, here and in the other factories,
// so a field inserted among the first ones would shift these values.
KeyRule number(const char* key, const char* description, int64_t minimum, int64_t maximum) {
    return {key, KeyKind::Integer, description, minimum, maximum};
}

KeyRule u32(const char* key, const char* description) { return number(key, description, 0, kU32); }

/// A code every value of which is named: any other is refused.
KeyRule closedCode(const char* key, const char* description, std::vector<NamedCode> codes) {
    // The int32 bounds are stored for a closed code too, but its schema lists the named values
    // instead of a range.
    return {key, KeyKind::Code, description, kInt32Min, kInt32Max, std::move(codes), true};
}

/// A code that may hold values beyond the named ones.
KeyRule openCode(const char* key, const char* description, std::vector<NamedCode> codes = {}) {
    return {key, KeyKind::Code, description, kInt32Min, kInt32Max, std::move(codes), false};
}

// The bounds apply to each element, not to the length. The length is set afterwards because codes
// and closed come before it in KeyRule.
KeyRule array(const char* key, const char* description, std::size_t length, int64_t minimum, int64_t maximum) {
    KeyRule rule{key, KeyKind::Array, description, minimum, maximum};
    rule.length = length;
    return rule;
}

// Keeps the address of members, not a copy, so the vector must outlive the rule. The callers pass
// tables of this file that live as long as the program; a temporary would compile and leave a
// dangling pointer.
KeyRule object(const char* key, const char* description, const std::vector<KeyRule>& members) {
    KeyRule rule{key, KeyKind::Object, description};
    rule.members = &members;
    return rule;
}

// The keys both channel kinds carry, defined once.
const KeyRule kChannelFilter = array("channelFilter",
                                     "the channel's own filter: 128 coefficients in fixed point, 8388608 for 1.0; "
                                     "used when channelFilterType is 1",
                                     128, kInt32Min, kInt32Max);
const KeyRule kChannelFilterType =
    closedCode("channelFilterType", "the programmable channel filter",
               {{0, "none"}, {1, "the channel's own coefficients (channelFilter)"}, {2, "the built-in filter"}});
const KeyRule kEnabled = flag("enabled", "the channel is requested");
const KeyRule kFrequencyDeviation = u32("frequencyDeviation_Hz", "frequency deviation of an FM/FSK signal");
const KeyRule kFrequencyOffsetCorrection = flag("frequencyOffsetCorrectionEnable", "correct the frequency offset");
const KeyRule kLoSource = closedCode("loSource", "the LO the channel uses", {{0, "internal LO"}, {1, "external LO"}});
const KeyRule kLowPassFilterPower =
    openCode("lowPassFilterPower", "power level of the channel's low-pass filter", {{2, "default"}});
const KeyRule kBandwidth = u32("rfChannelBandwidth_Hz", "RF channel bandwidth");
const KeyRule kSamplingRate = u32("samplingRate_Hz", "sample rate at the data interface");
const KeyRule kSsiDataFormat = closedCode("ssiDataFormat", "data format on the interface",
                                          {{0, "2 bits per sample"},
                                           {1, "8 bits per sample"},
                                           {2, "16-bit I only"},
                                           {3, "12-bit I/Q"},
                                           {4, "16-bit I/Q"},
                                           {5, "32-bit, receive only"},
                                           {6, "64-bit, receive only"}});
const KeyRule kSsiDataRate =
    closedCode("ssiDataRate", "data rate of the interface", {{0, "single data rate"}, {1, "double data rate"}});
// A rule looks at one key by itself, so the relation to the sampling rate is told in words and the
// bounds are only those of a uint32_t.
const KeyRule kSsiInterfaceRate =
    u32("ssiInterfaceRate_Hz", "sample rate on the interface: the sampling rate, or a whole multiple or divisor of it");
const KeyRule kSsiNumLane =
    closedCode("ssiNumLane", "lanes of the interface", {{0, "one lane"}, {1, "two lanes"}, {2, "four lanes"}});
const KeyRule kSsiStrobeType = openCode("ssiStrobeType", "strobe of the interface, handed to the driver unchanged");
const KeyRule kSsiType =
    closedCode("ssiType", "type of the data interface", {{0, "not configured"}, {1, "CMOS"}, {2, "LVDS"}});

// One table serves both external LO inputs, so a key added here appears under loExternal1 and
// loExternal2 alike.
const std::vector<KeyRule> kLoRules = {
    number("loDivisor", "divider of the external LO input", 0, kU16),
    openCode("loSignalingType", "signalling of the external LO input", {{0, "default"}}),
};

// The order here is the order of the properties in the schema, since ordered_json keeps insertion
// order. Each key must also be one the library writes for a default receive channel, or building
// the schema throws.
const std::vector<KeyRule> kRxRules = {
    closedCode("adcType", "the receiver's ADC", {{0, "low power"}, {1, "high performance"}}),
    u32("analogFilterCorner_kHz", "corner frequency of the analog low-pass filter"),
    closedCode("analogFilterOrder", "order of the analog low-pass filter", {{1, "first order"}, {2, "second order"}}),
    kChannelFilter,
    kChannelFilterType,
    number("channelSignalSetup", "signal set-up, 0 to 3", 0, 3),
    closedCode("channelSignalType", "signal the receiver delivers",
               {{0, "IQ"}, {1, "frequency deviation"}, {2, "FM symbols (not supported)"}}),
    array("dataPath",
          "the designed stage table, written by a development; all zeros asks for a design; entries 2 to 17 are "
          "the decimation factors",
          24, 0, kU8),
    kEnabled,
    kFrequencyDeviation,
    kFrequencyOffsetCorrection,
    openCode("gainTableType", "gain table of the receiver, handed to the driver unchanged"),
    number("intermediateFrequency_Hz", "intermediate frequency; 0 for zero IF", kInt32Min, kInt32Max),
    kLoSource,
    kLowPassFilterPower,
    flag("ncoEnable", "run the receiver's NCO"),
    kBandwidth,
    openCode("rfInput", "RF input of the receiver", {{0, "input A"}}),
    kSamplingRate,
    kSsiDataFormat,
    kSsiDataRate,
    kSsiInterfaceRate,
    kSsiNumLane,
    kSsiStrobeType,
    kSsiType,
};

// Some keys of the receive table return here with other contents, so they are not shared: dataPath
// has 26 entries instead of 24, and code 1 of channelSignalType is "IQ FM/FSK" here but "frequency
// deviation" for a receiver. A code can therefore be named only from its full pointer.
const std::vector<KeyRule> kTxRules = {
    kChannelFilter,
    openCode("channelFilterInterpolation", "interpolation of the channel's own filter", {{1, "none"}}),
    kChannelFilterType,
    closedCode("channelSignalType", "signal the transmitter sends",
               {{0, "IQ"}, {1, "IQ FM/FSK"}, {2, "direct FM/FSK"}}),
    array("dataPath",
          "the designed stage table, written by a development; all zeros asks for a design; entries 2 to 17 are "
          "the interpolation factors",
          26, 0, kU8),
    closedCode("elbType", "the transmitter's external loop-back receiver",
               {{0, "none"}, {1, "external loop-back of kind 1"}, {2, "external loop-back of kind 2"}}),
    kEnabled,
    kFrequencyDeviation,
    kFrequencyOffsetCorrection,
    kLoSource,
    kLowPassFilterPower,
    flag("orxEnabled", "add the transmitter's observation receiver (ORx)"),
    number("peakLoopbackPower_dBm", "peak power at the loop-back receiver", std::numeric_limits<int16_t>::min(),
           std::numeric_limits<int16_t>::max()),
    kBandwidth,
    kSamplingRate,
    kSsiDataFormat,
    kSsiDataRate,
    kSsiInterfaceRate,
    kSsiNumLane,
    openCode("ssiRefClockPin", "reference clock pin of the transmit interface, handed to the driver unchanged"),
    kSsiStrobeType,
    kSsiType,
};

// The two receive entries point at one table, as do the two transmit entries, so
// "/rxChannel1/enabled" and "/rxChannel2/enabled" lead to the very same KeyRule object. Nothing in
// a rule tells which channel it was reached through.
const std::vector<KeyRule> kDocumentRules = {
    closedCode("adcRate", "ADC clock as a multiple of the system clock",
               {{1, "system clock x6"}, {2, "system clock x8"}, {3, "system clock x12"}}),
    flag("allowPllRetuning", "let the PLLs be retuned"),
    closedCode("clockPllMode", "mode of the clock PLL",
               {{0, "VCO at 48 times the system clock"}, {1, "VCO at 24 times the system clock"}}),
    openCode("clockPllPower", "power level of the clock PLL", {{2, "default"}}),
    u32("deviceClockInput_kHz", "frequency of the device's reference clock input"),
    flag("diversity", "diversity reception"),
    closedCode("duplex", "duplex mode", {{0, "TDD"}, {1, "FDD"}, {2, "TDM_FDD"}}),
    openCode("pllCalibration", "calibration of the PLLs", {{0, "fixed lock time"}}),
    openCode("processorClockDivisor", "divisor of the processor clock", {{1, "1"}}),
    object("loExternal1", "external LO input 1", kLoRules),
    object("loExternal2", "external LO input 2", kLoRules),
    object("rxChannel1", "receive channel Rx1, designed with Tx1", kRxRules),
    object("rxChannel2", "receive channel Rx2, designed with Tx2", kRxRules),
    object("txChannel1", "transmit channel Tx1", kTxRules),
    object("txChannel2", "transmit channel Tx2", kTxRules),
    flag("swapExternalLoMapping", "swap the external LO inputs of the LO mapping"),
    flag("warmBootEnable", "boot warm"),
};

// Compares the text of the keys, with case, and returns a pointer into the given table, which
// stays valid as long as that table does.
const KeyRule* memberNamed(const std::vector<KeyRule>& rules, const std::string& key) {
    for (const KeyRule& rule : rules)
        if (key == rule.key) return &rule;
    return nullptr;
}

// Gives one const and title pair for each named code, in table order: loSource becomes const 0
// "internal LO" and const 1 "external LO".
nlohmann::ordered_json namedCodes(const KeyRule& rule) {
    nlohmann::ordered_json codes = nlohmann::ordered_json::array();
    for (const NamedCode& named : rule.codes) codes.push_back({{"const", named.code}, {"title", named.name}});
    return codes;
}

// Declared ahead because objectSchema and propertySchema call each other, one level of nesting at
// a time.
nlohmann::ordered_json propertySchema(const KeyRule& rule, const nlohmann::ordered_json& defaultValue);

// Walks the rules and the default values side by side. defaults.at throws when the default
// blueprint lacks a key of the table, so the table cannot name a key that the library does not
// write.
nlohmann::ordered_json objectSchema(const std::vector<KeyRule>& rules, const nlohmann::ordered_json& defaults) {
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    for (const KeyRule& rule : rules) properties[rule.key] = propertySchema(rule, defaults.at(rule.key));
    // No key is listed as required, so a document may hold just a few of them;
    // additionalProperties turns away a key outside the table.
    return {{"type", "object"}, {"additionalProperties", false}, {"properties", properties}};
}

// The kind decides the type and the limits; description, unit and default are added afterwards in
// the same way for every kind.
nlohmann::ordered_json propertySchema(const KeyRule& rule, const nlohmann::ordered_json& defaultValue) {
    nlohmann::ordered_json schema;
    switch (rule.kind) {
        case KeyKind::Boolean: schema["type"] = "boolean"; break;
        // Replaces the whole schema, so it has to come before the description is set. The default
        // value passed in is the object that holds the defaults of the members.
        case KeyKind::Object: schema = objectSchema(*rule.members, defaultValue); break;
        case KeyKind::Array:
            // Equal minItems and maxItems fix the length: a receiver's dataPath must have exactly
            // 24 items, each from 0 to 255.
            schema = {{"type", "array"},
                      {"minItems", rule.length},
                      {"maxItems", rule.length},
                      {"items", {{"type", "integer"}, {"minimum", rule.minimum}, {"maximum", rule.maximum}}}};
            break;
        case KeyKind::Integer:
        case KeyKind::Code:
            schema["type"] = "integer";
            if (rule.kind == KeyKind::Code && rule.closed) {
                schema["oneOf"] = namedCodes(rule);
                // Leaves the switch, not just the if, so a closed code gets neither a range nor
                // the "another code" choice.
                break;
            }
            schema["minimum"] = rule.minimum;
            schema["maximum"] = rule.maximum;
            // Only an open code with names gets here with a non-empty list; plain numbers and open
            // codes without names keep just the range.
            if (!rule.codes.empty()) {
                nlohmann::ordered_json choices = namedCodes(rule);
                choices.push_back({{"title", "another code"}, {"type", "integer"}});
                // It has to be anyOf: the value 2 of lowPassFilterPower matches both its named
                // entry and the plain integer entry, and oneOf would refuse a value that matches
                // two.
                schema["anyOf"] = choices;
            }
            break;
    }
    schema["description"] = rule.description;
    if (const std::string unit = unitOf(rule.key); !unit.empty()) schema["x-unit"] = unit;
    // An object gets no default of its own, as each of its members already carries one.
    if (rule.kind != KeyKind::Object) schema["default"] = defaultValue;
    return schema;
}

}  // namespace

// The table is filled during the static initialisation of this file, so it must not be read from a
// static initialiser of another one.
const std::vector<KeyRule>& documentRules() { return kDocumentRules; }

// Takes one segment per turn and moves from table to table. For "/rxChannel1/ssiNumLane" the first
// turn finds the next slash at 11, looks up "rxChannel1" and switches to the receive table; the
// second finds no slash, looks up "ssiNumLane" and ends at 22, the length. An empty pointer gives
// nullptr. The escapes ~0 and ~1 are not decoded, which no key of the tables needs.
const KeyRule* ruleAt(const std::string& pointer) {
    const std::vector<KeyRule>* rules = &kDocumentRules;
    const KeyRule* rule = nullptr;
    std::size_t at = 0;
    while (at < pointer.size() && pointer[at] == '/') {
        // The key before this segment is not an object, so nothing lies below it:
        // "/rxChannel1/dataPath/3" ends here, because array elements have no rules of their own.
        if (rules == nullptr) return nullptr;
        const std::size_t end = pointer.find('/', at + 1);
        // For the last segment end is npos, and the huge count that results makes substr take the
        // rest of the text. A trailing slash yields an empty key, which matches no rule.
        rule = memberNamed(*rules, pointer.substr(at + 1, end - at - 1));
        if (rule == nullptr) return nullptr;
        rules = rule->members;
        at = end == std::string::npos ? pointer.size() : end;
    }
    // A pointer without a leading slash never enters the loop and gives nullptr.
    return at == pointer.size() ? rule : nullptr;
}

// The underscore belongs to the suffix, so "deviceClockInput_kHz" cannot match "_Hz" and the order
// of the units does not matter. A key that is nothing but the suffix has no unit.
std::string unitOf(const std::string& key) {
    for (const char* unit : {"kHz", "Hz", "dBm"}) {
        const std::string suffix = std::string("_") + unit;
        if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
            return unit;
    }
    return "";
}

// Code 2 at "/rxChannel1/ssiNumLane" gives "four lanes". An unknown pointer, a key that is no code
// and an unnamed value all give the same empty text.
std::string codeName(const std::string& pointer, int64_t code) {
    if (const KeyRule* rule = ruleAt(pointer))
        for (const NamedCode& named : rule->codes)
            if (named.code == code) return named.name;
    return "";
}

// Built on the first call and kept for the rest of the program, so callers may hold the reference;
// the language makes that first initialisation thread-safe.
const nlohmann::ordered_json& blueprintSchema() {
    static const nlohmann::ordered_json kSchema = [] {
        nlohmann::ordered_json defaults;
        // The defaults come from the library's own writer, so they follow the library's default
        // blueprint without a second list here.
        to_json(defaults, Native::Helx7100Blueprint());
        nlohmann::ordered_json schema = {
            {"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"$id", "urn:velmora:blueprint"},
            {"title", "Helx7100 blueprint document"},
            {"description",
             "A design request of the Helx7100 profile generator. Codes are integers; ranges and named codes say "
             "what makes sense, while the library's readers also take values outside them."}};
        // Adds type, additionalProperties and properties behind the heading keys. None of the
        // names coincide, so nothing above is overwritten.
        schema.update(objectSchema(kDocumentRules, defaults));
        return schema;
    }();
    return kSchema;
}

}  // namespace Corvane::Helx7100::Cli
