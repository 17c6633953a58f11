/*
 * Describes the records as data and generates test documents from that description. A table maps
 * the name of a record type to its members in order, and a nested record refers to another entry
 * by name. To build a document, fingerprintJson walks the members of a type and asks
 * fingerprintValue for the values, which calls back into fingerprintJson for nested records. One
 * counter is passed by reference through the whole walk, so the values depend on position. The
 * tests compare printed records with these documents as text, so the order and kinds in the table
 * have to match the mapping exactly.
 */
#include "RecordSchema.h"

#include <map>
#include <stdexcept>

namespace records_test {

namespace {

// A count of 0 marks a single value, not an empty array; fingerprintJson branches on it.
Member one(const char* key, Kind kind) { return {key, kind, 0, {}}; }
// count is the exact number of elements and must be above 0, or the member would be generated as a
// single value. A number smaller than the record's array would make reading the document fail with
// an out_of_range error.
Member many(const char* key, Kind kind, std::size_t count) { return {key, kind, count, {}}; }
// type is the name of another entry in the table, looked up only when a document is generated.
// Leaving out count gives one nested object; a count gives an array of them.
Member record(const char* key, const char* type, std::size_t count = 0) { return {key, Kind::Record, count, type}; }

constexpr Kind U8 = Kind::U8, U16 = Kind::U16, U32 = Kind::U32, I16 = Kind::I16, I32 = Kind::I32, Bool = Kind::Bool,
               Code = Kind::Code;

// For records made up only of U8 members. Switches such as "decBy3Blk15En" belong here too: they
// are written as numbers, whereas a Bool member is written as true or false and refuses a number
// when read.
std::vector<Member> allU8(std::initializer_list<const char*> keys) {
    std::vector<Member> members;
    for (const char* key : keys) members.push_back(one(key, U8));
    return members;
}

// The table is built on the first call and shared by later ones. Being a const static, it keeps
// references to its entries valid until the program ends.
const std::map<std::string, std::vector<Member>>& schema() {
    // Member order is the order in which keys are printed, so moving an entry breaks the text
    // comparisons. Keys must match in spelling and case: the key "rxSincHBTop" refers to the type
    // "cvn_helx7100_RxSincHbTop", and one buffer type has "tapsSel" as a code where the other has
    // "taps" as a U8. Type names used in record() must appear as entries, including a "_t" ending
    // where there is one. No type may contain itself, even indirectly, or generating a document
    // would never end.
    static const std::map<std::string, std::vector<Member>> records = {
        {"cvn_helx7100_ClockSettings",
         {one("deviceClock_kHz", U32),      one("clkPllVcoFreq_daHz", U32), one("clkPllHsDiv", Code),
          one("clkPllMode", Code),          one("clk1105Div", Code),        one("armClkDiv", Code),
          one("armPowerSavingClkDiv", U16), one("refClockOutEnable", Bool), one("auxPllPower", Code),
          one("clkPllPower", Code),         one("padRefClkDrv", U8),        one("extLo1OutFreq_kHz", U32),
          one("extLo2OutFreq_kHz", U32),    one("rfPll1LoMode", Code),      one("rfPll2LoMode", Code),
          one("ext1LoType", Code),          one("ext2LoType", Code),        one("rx1RfInputSel", Code),
          one("rx2RfInputSel", Code),       one("extLo1Divider", U16),      one("extLo2Divider", U16),
          one("rfPllPhaseSyncMode", Code),  one("rx1LoSelect", Code),       one("rx2LoSelect", Code),
          one("tx1LoSelect", Code),         one("tx2LoSelect", Code),       one("rx1LoDivMode", Code),
          one("rx2LoDivMode", Code),        one("tx1LoDivMode", Code),      one("tx2LoDivMode", Code),
          one("loGen1Select", Code),        one("loGen2Select", Code)}},
        {"cvn_helx7100_pllModulus", {many("modulus", U32, 5), many("dmModulus", U32, 2)}},
        {"cvn_helx7100_DeviceSysConfig",
         {one("duplexMode", Code), one("fhModeOn", U8), one("numDynamicProfiles", Code), one("mcsMode", Code),
          one("mcsInterfaceType", Code), one("adcTypeMonitor", Code), one("pllLockTime_us", U16),
          one("pllPhaseSyncWait_us", U16), record("pllModulus", "cvn_helx7100_pllModulus"),
          one("warmBootEnable", Bool)}},
        {"cvn_helx7100_RxSettings",
         {one("rxInitChannelMask", U32), record("rxChannelCfg", "cvn_helx7100_RxChannelCfg", 8)}},
        {"cvn_helx7100_RxChannelCfg", {record("profile", "cvn_helx7100_RxProfile")}},
        {"cvn_helx7100_RxProfile",
         {one("primarySigBandwidth_Hz", U32),
          one("rxOutputRate_Hz", U32),
          one("rxInterfaceSampleRate_Hz", U32),
          one("rxOffsetLo_kHz", I32),
          one("rxNcoEnable", Bool),
          one("outputSignaling", Code),
          one("filterOrder", U8),
          one("filterOrderLp", U8),
          one("hpAdcCorner", U32),
          one("lpAdcCorner", U32),
          one("adcClk_kHz", U32),
          one("rxCorner3dB_kHz", U32),
          one("rxCorner3dBLp_kHz", U32),
          one("tiaPower", Code),
          one("tiaPowerLp", Code),
          one("channelType", U32),
          one("adcType", Code),
          one("lpAdcCalMode", Code),
          one("gainTableType", Code),
          record("rxDpProfile", "cvn_helx7100_RxDpProfile"),
          record("lnaConfig", "cvn_helx7100_RxLnaConfig"),
          record("rxSsiConfig", "cvn_helx7100_SsiConfig")}},
        {"cvn_helx7100_RxDpProfile",
         {record("rxNbDecTop", "cvn_helx7100_RxNbDecTop"), record("rxWbDecTop", "cvn_helx7100_RxWbDecTop"),
          record("rxDecTop", "cvn_helx7100_RxDecTop"), record("rxSincHBTop", "cvn_helx7100_RxSincHbTop"),
          record("rxNbDem", "cvn_helx7100_RxNbDemConfig")}},
        {"cvn_helx7100_RxNbDecTop",
         allU8({"scicBlk23En", "scicBlk23DivFactor", "scicBlk23LowRippleEn", "decBy2Blk35En", "decBy2Blk37En",
                "decBy2Blk39En", "decBy2Blk41En", "decBy2Blk43En", "decBy3Blk45En", "decBy2Blk47En"})},
        {"cvn_helx7100_RxWbDecTop", allU8({"decBy2Blk25En", "decBy2Blk27En", "decBy2Blk29En", "decBy2Blk31En",
                                           "decBy2Blk33En", "wbLpfBlk33p1En"})},
        {"cvn_helx7100_RxDecTop", allU8({"decBy3Blk15En", "decBy2Hb3Blk17p1En", "decBy2Hb4Blk17p2En",
                                         "decBy2Hb5Blk19p1En", "decBy2Hb6Blk19p2En"})},
        {"cvn_helx7100_RxSincHbTop",
         {one("sincGainMux", Code), one("sincMux", Code), one("hbMux", Code), one("isGainCompEnabled", U8),
          many("gainComp9GainI", I16, 6), many("gainComp9GainQ", I16, 6)}},
        {"cvn_helx7100_RxNbDemConfig",
         {record("dpInFifo", "cvn_helx7100_RxDpInFifoConfig"), record("rxNbNco", "cvn_helx7100_RxNbNcoConfig"),
          record("rxWbNbCompPFir", "cvn_helx7100_RxWbNbCompPFir"), record("resamp", "cvn_helx7100_RxResampConfig"),
          one("gsOutMuxSel", Code), one("rxOutSel", Code), one("rxRoundMode", Code), one("dpArmSel", Code)}},
        {"cvn_helx7100_RxDpInFifoConfig",
         {one("dpInFifoEn", U8), one("dpInFifoMode", Code), one("dpInFifoTestDataSel", Code)}},
        {"cvn_helx7100_RxNbNcoConfig", {one("rxNbNcoEn", U8), record("rxNbNcoConfig", "cvn_helx7100_NcoDpConfig")}},
        {"cvn_helx7100_RxWbNbCompPFir",
         {one("bankSel", Code), one("rxWbNbCompPFirInMuxSel", Code), one("rxWbNbCompPFirEn", U8)}},
        {"cvn_helx7100_RxResampConfig", {one("rxResampEn", U8), one("resampPhaseI", U32), one("resampPhaseQ", U32)}},
        {"cvn_helx7100_NcoDpConfig", {one("freq", I32), one("sampleFreq", U32), one("phase", U16), one("realOut", U8)}},
        {"cvn_helx7100_RxLnaConfig",
         {one("externalLnaPresent", Bool), one("gpioSourceSel", Code), one("externalLnaPinSel", Code),
          one("settlingDelay", U8), one("numberLnaGainSteps", U8), many("lnaGainSteps_mdB", U16, 4),
          one("lnaDigitalGainDelay", U16), one("minGainIndex", U8), one("lnaType", Code)}},
        {"cvn_helx7100_SsiConfig",
         {one("ssiType", Code), one("ssiDataFormatSel", Code), one("numLaneSel", Code), one("strobeType", Code),
          one("lsbFirst", U8), one("qFirst", U8), one("txRefClockPin", Code), one("lvdsIBitInversion", Bool),
          one("lvdsQBitInversion", Bool), one("lvdsStrobeBitInversion", Bool), one("lvdsUseLsbIn12bitMode", U8),
          one("lvdsRxClkInversionEn", Bool), one("cmosDdrPosClkEn", Bool), one("cmosClkInversionEn", Bool),
          one("ddrEn", Bool), one("rxMaskStrobeEn", Bool)}},
        {"cvn_helx7100_TxSettings", {one("txInitChannelMask", U32), record("txProfile", "cvn_helx7100_TxProfile", 2)}},
        {"cvn_helx7100_TxProfile",
         {one("primarySigBandwidth_Hz", U32), one("txInputRate_Hz", U32), one("txInterfaceSampleRate_Hz", U32),
          one("txOffsetLo_kHz", I32), one("validDataDelay", U32), one("txBbf3dBCorner_kHz", U32),
          one("outputSignaling", Code), one("txPdBiasCurrent", U8), one("txPdGainEnable", U8),
          one("txPrePdRealPole_kHz", U32), one("txPostPdRealPole_kHz", U32), one("txBbfPower", Code),
          one("txExtLoopBackType", U8), one("txExtLoopBackForInitCal", U8), one("txPeakLoopBackPower", I16),
          one("frequencyDeviation_Hz", U32), record("txDpProfile", "cvn_helx7100_TxDpProfile"),
          record("txSsiConfig", "cvn_helx7100_SsiConfig")}},
        {"cvn_helx7100_TxDpProfile",
         {record("txPreProc", "cvn_helx7100_TxPreProc"), record("txWbIntTop", "cvn_helx7100_TxWbIntTop"),
          record("txNbIntTop", "cvn_helx7100_TxNbIntTop"), record("txIntTop", "cvn_helx7100_TxIntTop"),
          record("txIntTopFreqDevMap", "cvn_helx7100_TxIntTopFreqDevMap"),
          record("txIqdmDuc", "cvn_helx7100_TxIqdmDuc")}},
        {"cvn_helx7100_TxPreProc",
         {one("txPreProcSymbol0", U32), one("txPreProcSymbol1", U32), one("txPreProcSymbol2", U32),
          one("txPreProcSymbol3", U32), one("txPreProcSymMapDivFactor", U8), one("txPreProcMode", Code),
          one("txPreProcWbNbPfirIBankSel", Code), one("txPreProcWbNbPfirQBankSel", Code)}},
        {"cvn_helx7100_TxWbIntTop", allU8({"txInterpBy2Blk30En", "txInterpBy2Blk28En", "txInterpBy2Blk26En",
                                           "txInterpBy2Blk24En", "txInterpBy2Blk22En", "txWbLpfBlk22p1En"})},
        {"cvn_helx7100_TxNbIntTop", allU8({"txInterpBy2Blk20En", "txInterpBy2Blk18En", "txInterpBy2Blk16En",
                                           "txInterpBy2Blk14En", "txInterpBy2Blk12En", "txInterpBy3Blk10En",
                                           "txInterpBy2Blk8En", "txScicBlk32En", "txScicBlk32DivFactor"})},
        {"cvn_helx7100_TxIntTop", allU8({"interpBy3Blk44p1En", "sinc3Blk44En", "sinc2Blk42En", "interpBy3Blk40En",
                                         "interpBy2Blk38En", "interpBy2Blk36En"})},
        {"cvn_helx7100_TxIntTopFreqDevMap",
         {one("rrc2Frac", U32), one("mpll", U32), one("nchLsw", U32), one("nchMsb", U8), one("freqDevMapEn", U8),
          one("txRoundEn", U8)}},
        {"cvn_helx7100_TxIqdmDuc",
         {one("iqdmDucMode", Code), one("iqdmDev", U32), one("iqdmDevOffset", U32), one("iqdmScalar", U32),
          one("iqdmThreshold", U32), record("iqdmNco", "cvn_helx7100_NcoDpConfig")}},
        {"cvn_helx7100_PfirBuffer",
         {record("pfirRxWbNbChFilterCoeff_A", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirRxWbNbChFilterCoeff_B", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirRxWbNbChFilterCoeff_C", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirRxWbNbChFilterCoeff_D", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirTxWbNbPulShpCoeff_A", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirTxWbNbPulShpCoeff_B", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirTxWbNbPulShpCoeff_C", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirTxWbNbPulShpCoeff_D", "cvn_helx7100_PfirWbNbBuffer"),
          record("pfirRxNbPulShp", "cvn_helx7100_PfirPulseBuffer_t", 2),
          record("pfirRxMagLowTiaLowSRHp", "cvn_helx7100_PfirMag21Buffer", 2),
          record("pfirRxMagLowTiaHighSRHp", "cvn_helx7100_PfirMag21Buffer", 2),
          record("pfirRxMagHighTiaHighSRHp", "cvn_helx7100_PfirMag21Buffer", 2),
          record("pfirRxMagLowTiaLowSRLp", "cvn_helx7100_PfirMag21Buffer", 2),
          record("pfirRxMagLowTiaHighSRLp", "cvn_helx7100_PfirMag21Buffer", 2),
          record("pfirRxMagHighTiaHighSRLp", "cvn_helx7100_PfirMag21Buffer", 2),
          record("pfirTxMagComp1", "cvn_helx7100_PfirMag21Buffer"),
          record("pfirTxMagComp2", "cvn_helx7100_PfirMag21Buffer"),
          record("pfirTxMagCompNb", "cvn_helx7100_PfirMag13Buffer_t", 2),
          record("pfirRxMagCompNb", "cvn_helx7100_PfirMag13Buffer_t", 2)}},
        {"cvn_helx7100_PfirWbNbBuffer",
         {one("numCoeff", U8), one("symmetricSel", Code), one("tapsSel", Code), one("gainSel", Code),
          many("coefficients", I32, 128)}},
        {"cvn_helx7100_PfirPulseBuffer_t",
         {one("numCoeff", U8), one("symmetricSel", Code), one("taps", U8), one("gainSel", Code),
          many("coefficients", I32, 128)}},
        {"cvn_helx7100_PfirMag21Buffer", {one("numCoeff", U8), many("coefficients", I32, 21)}},
        {"cvn_helx7100_PfirMag13Buffer_t", {one("numCoeff", U8), many("coefficients", I32, 13)}},
        {"cvn_helx7100_Init",
         {record("clocks", "cvn_helx7100_ClockSettings"), record("rx", "cvn_helx7100_RxSettings"),
          record("tx", "cvn_helx7100_TxSettings"), record("sysConfig", "cvn_helx7100_DeviceSysConfig"),
          record("pfirBuffer", "cvn_helx7100_PfirBuffer")}},
    };
    return records;
}

// Values that only the right kind keeps: unsigned ones beyond the signed range, signed ones negative.
nlohmann::ordered_json fingerprintValue(const Member& member, uint64_t& counter) {
    // Counting starts at 1, and a nested record uses up a number of its own before its members do.
    // In the root document "clocks" takes 1, so deviceClock_kHz gets n = 2 and the value
    // 3000000002, and clkPllHsDiv gets n = 4.
    const uint64_t n = ++counter;
    switch (member.kind) {
        // Ranges from 128 to 254, which a signed 8-bit field would turn negative. The values
        // repeat after 127 steps, so two U8 fields can share one.
        case Kind::U8: return 128 + n % 127;
        // Ranges from 40000 to 64999: above the signed 16-bit limit of 32767, yet still within
        // 65535.
        case Kind::U16: return 40000 + n % 25000;
        // Lies above 2147483647, the signed 32-bit limit, and fits in 32 bits as long as n is at
        // most 1294967295.
        case Kind::U32: return 3000000000u + n;
        // Ranges from -1 to -32000, inside the 16-bit limit of -32768. The cast has to come before
        // the minus sign, since negating the unsigned n would give a huge positive number.
        case Kind::I16: return -static_cast<int64_t>(1 + n % 32000);
        // At -100001 or below, the value doesn't fit in 16 bits, so a field that is too narrow
        // would change it.
        case Kind::I32: return -static_cast<int64_t>(100000 + n);
        // Odd n gives a negative code and even n a positive one, for example 4 for n = 4 and -5
        // for n = 5, so both signs are covered.
        case Kind::Code: return n % 2 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
        // The comparison yields a real JSON boolean, which Bool members require; n % 2 alone would
        // be a number and be refused.
        case Kind::Bool: return n % 2 == 0;
        // The counter runs on through the nested record, so neighbouring elements of one type
        // start from different numbers. A mix-up between two slots can then be seen in the output.
        case Kind::Record: return fingerprintJson(member.record, counter);
    }
    // Reached only if kind holds a value that has no case above, because each case returns.
    throw std::logic_error("unknown kind");
}

}  // namespace

// Throws std::out_of_range for a name that isn't in the table, so a misspelt record type stops the
// test instead of giving an empty document. The reference points into the static table and can be
// kept.
const std::vector<Member>& membersOf(const std::string& recordType) { return schema().at(recordType); }

// Builds one object of the given type, with members in table order. It advances the caller's
// counter by one per single value, array element and nested record, so calling it again with the
// same counter gives different values.
nlohmann::ordered_json fingerprintJson(const std::string& recordType, uint64_t& counter) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Member& member : membersOf(recordType)) {
        if (member.count == 0) {
            object[member.key] = fingerprintValue(member, counter);
            continue;
        }
        // The assignment returns the element stored in the object, so array refers to that element
        // and the loop fills it in place. ordered_json keeps its members in a vector, where adding
        // another key can move them; the reference is therefore used only until the next member is
        // added.
        auto& array = object[member.key] = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < member.count; ++i) array.push_back(fingerprintValue(member, counter));
    }
    return object;
}

// Starts from 0 on each call, so the same document comes back every time. The tests rely on this
// when they build the expected text and the record separately.
nlohmann::ordered_json rootFingerprintJson() {
    uint64_t counter = 0;
    return fingerprintJson("cvn_helx7100_Init", counter);
}

}  // namespace records_test
