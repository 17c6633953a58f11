// Tx magnitude-compensation design over arbitrary record and stage-table bytes.
#include "FuzzCompMag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace brandel_test;
    fuzzCompMag(fuzzedPair().tx, fuzzedPair().clocks.tx[0], helx7200_generate_tx_compmag_filter, data, size);
    return 0;
}
