// Common set-up of the stream-processing fuzz targets.
#pragma once

#include <iostream>

namespace StreamProcFuzz {

// Listings and space errors go to standard output; the fuzzers do not need them.
inline void silenceConsole() {
    static const bool silenced = [] {
        std::cout.rdbuf(nullptr);
        return true;
    }();
    (void)silenced;
}

}  // namespace StreamProcFuzz
