// Stands in for the library's clock determination inside the test program: records what the
// engine hands over, passes the call on to the library, and can replace or edit its outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <brandel/DesignConfig.h>

namespace datapath_test {

using Corvane::Helx7100::Native::ChannelConfig;
using Corvane::Helx7100::Native::DesignCriteria;

/// One call, in the argument order of the library (index 0: the primary pair).
struct LibraryCall {
    ChannelConfig config[2];
    DesignCriteria criteria;
};

/// The outputs of a call the library answered with 0, for editing.
struct LibraryOutputs {
    uint8_t* rx[2];
    uint8_t* tx[2];
    double* clockA[2];
    double* clockB[2];
};

struct LibraryDouble {
    static std::vector<LibraryCall> calls;
    /// Returned at once, without asking the library.
    static std::optional<int8_t> forcedResult;
    /// Runs on the outputs after the library succeeded.
    static std::function<void(const LibraryOutputs&)> edit;

    static void reset();
};

}  // namespace datapath_test
