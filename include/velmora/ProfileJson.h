// JSON form of the profile records and the profile document.
//
// Every record has one writer and one reader, found by argument-dependent lookup, so
// `json = record` and `json.get<Record>()` use them too. Writers put every field, in member
// order, under its member name. Readers read only the keys present, ignore unknown keys and
// fail only with the JSON library's own exceptions.
#pragma once

#include <velmora/ProfileRecords.h>

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

// The record types, for code that treats all of them alike.
#define VELMORA_PROFILE_RECORD_TYPES(X) \
    X(cvn_helx7100_ClockSettings)       \
    X(cvn_helx7100_pllModulus)          \
    X(cvn_helx7100_DeviceSysConfig)     \
    X(cvn_helx7100_RxNbDecTop)          \
    X(cvn_helx7100_RxWbDecTop)          \
    X(cvn_helx7100_RxDecTop)            \
    X(cvn_helx7100_RxSincHbTop)         \
    X(cvn_helx7100_RxDpInFifoConfig)    \
    X(cvn_helx7100_NcoDpConfig)         \
    X(cvn_helx7100_RxNbNcoConfig)       \
    X(cvn_helx7100_RxWbNbCompPFir)      \
    X(cvn_helx7100_RxResampConfig)      \
    X(cvn_helx7100_RxNbDemConfig)       \
    X(cvn_helx7100_RxDpProfile)         \
    X(cvn_helx7100_RxLnaConfig)         \
    X(cvn_helx7100_SsiConfig)           \
    X(cvn_helx7100_RxProfile)           \
    X(cvn_helx7100_RxChannelCfg)        \
    X(cvn_helx7100_RxSettings)          \
    X(cvn_helx7100_TxPreProc)           \
    X(cvn_helx7100_TxWbIntTop)          \
    X(cvn_helx7100_TxNbIntTop)          \
    X(cvn_helx7100_TxIntTop)            \
    X(cvn_helx7100_TxIntTopFreqDevMap)  \
    X(cvn_helx7100_TxIqdmDuc)           \
    X(cvn_helx7100_TxDpProfile)         \
    X(cvn_helx7100_TxProfile)           \
    X(cvn_helx7100_TxSettings)          \
    X(cvn_helx7100_PfirWbNbBuffer)      \
    X(cvn_helx7100_PfirPulseBuffer_t)   \
    X(cvn_helx7100_PfirMag21Buffer)     \
    X(cvn_helx7100_PfirMag13Buffer_t)   \
    X(cvn_helx7100_PfirBuffer)          \
    X(cvn_helx7100_Init)

// For every record: to_json replaces the value by the record's object; from_json updates the
// record from the keys present (a value that is not an object changes nothing) and throws the
// JSON library's type_error 302 (a value of the wrong JSON type), type_error 304 (an array field
// given no array) or out_of_range 401 (an array too short), keeping the fields read before the
// failure.
#define VELMORA_DECLARE_RECORD_JSON(Record)                           \
    void to_json(nlohmann::ordered_json& json, const Record& record); \
    void from_json(const nlohmann::ordered_json& json, Record& record);
VELMORA_PROFILE_RECORD_TYPES(VELMORA_DECLARE_RECORD_JSON)
#undef VELMORA_DECLARE_RECORD_JSON

namespace Corvane::Helx7100::Native {

// The profile document of a record: indent of 2, no line break at the end.
std::string ProfileDocument_Print(const cvn_helx7100_Init& init);

// Reads a profile document into a record that starts all zero. The text is parsed into the
// sorted JSON value and converted to the ordered one before the record is read, so member
// order is irrelevant; text after the first complete value is ignored. Malformed text and badly
// typed members fail with the JSON library's exceptions.
cvn_helx7100_Init ProfileDocument_Parse(const std::string& text);
cvn_helx7100_Init ProfileDocument_Parse(std::istream& text);

}  // namespace Corvane::Helx7100::Native
