/*
 * Answers the engine's clock determination under the library's own function name, and forwards to
 * the real function found through dlsym. A call is first recorded in calls, then either answered
 * from forcedResult or passed on, with edit applied before the caller sees the outputs. The three
 * static members are shared by the whole program, so a setting stays in force for later calls
 * until reset() clears it.
 */
#include "LibraryDouble.h"

#include <dlfcn.h>

#include <stdexcept>

#include <brandel/brandel.h>

namespace datapath_test {

std::vector<LibraryCall> LibraryDouble::calls;
std::optional<int8_t> LibraryDouble::forcedResult;
std::function<void(const LibraryOutputs&)> LibraryDouble::edit;

void LibraryDouble::reset() {
    calls.clear();
    forcedResult.reset();
    edit = nullptr;
}

}  // namespace datapath_test

using datapath_test::LibraryDouble;

// The program's own definition comes first in symbol lookup, so the engine calls this one.
extern "C" int8_t helx7200_determine_clocks_rxtx(
    const Corvane::Helx7100::Native::ChannelConfig* primary, const Corvane::Helx7100::Native::ChannelConfig* secondary,
    const Corvane::Helx7100::Native::DesignCriteria* criteria, uint8_t* primaryRxStages, uint8_t* primaryTxStages,
    uint8_t* secondaryRxStages, uint8_t* secondaryTxStages, double* primaryClockA, double* primaryClockB,
    double* secondaryClockA, double* secondaryClockB, uint8_t* primaryHalfBand34, uint8_t* primaryHalfBand56,
    uint8_t* secondaryHalfBand34, uint8_t* secondaryHalfBand56, uint8_t* primaryRxWideband,
    uint8_t* secondaryRxWideband, uint8_t* primaryTxWideband, uint8_t* secondaryTxWideband) {
    LibraryDouble::calls.push_back({{*primary, *secondary}, *criteria});
    // The call is already recorded here, but the output tables and clocks stay as the caller
    // passed them.
    if (LibraryDouble::forcedResult) return *LibraryDouble::forcedResult;

    using Determine = decltype(&helx7200_determine_clocks_rxtx);
    // RTLD_NEXT searches the objects after this one; calling the function by name would come
    // straight back here and recurse. The static keeps the lookup to one per run.
    static const auto library = reinterpret_cast<Determine>(dlsym(RTLD_NEXT, "helx7200_determine_clocks_rxtx"));
    if (!library) throw std::logic_error("the filter-design library is not loaded");
    const int8_t result = library(primary, secondary, criteria, primaryRxStages, primaryTxStages, secondaryRxStages,
                                  secondaryTxStages, primaryClockA, primaryClockB, secondaryClockA, secondaryClockB,
                                  primaryHalfBand34, primaryHalfBand56, secondaryHalfBand34, secondaryHalfBand56,
                                  primaryRxWideband, secondaryRxWideband, primaryTxWideband, secondaryTxWideband);
    // A non-zero result skips the edit and goes back unchanged.
    if (result == 0 && LibraryDouble::edit) {
        LibraryDouble::edit({{primaryRxStages, secondaryRxStages},
                             {primaryTxStages, secondaryTxStages},
                             {primaryClockA, secondaryClockA},
                             {primaryClockB, secondaryClockB}});
    }
    return result;
}
