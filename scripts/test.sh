#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources, then builds (and checks the includes)
# and runs the whole test suite twice:
# with g++, and with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (which also runs the fuzz targets for a bounded time); then the tests of what runs on several
# threads under ThreadSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

# One layout for the whole tree (.clang-format).
(cd "$here" && git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror)

"$here/scripts/build.sh" "$here/build/gcc" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DVELMORA_TESTS=ON
# The includes, as this build's compiler reads them.
"$here/scripts/check-includes.sh" "$here/build/gcc"
ctest --no-tests=error --test-dir "$here/build/gcc" --output-on-failure -j "$jobs"

"$here/scripts/build.sh" "$here/build/sanitize" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --no-tests=error --test-dir "$here/build/sanitize" --output-on-failure -j "$jobs"

# What runs on several threads, once more under ThreadSanitizer: only those tests are built.
"$here/scripts/build.sh" "$here/build/tsan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DVELMORA_SANITIZE_THREAD=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF -- concurrency_tests stream_image_device_tests \
  brandel_test response_plot_tests cli_tests velmora-cli serve_tests
TSAN_OPTIONS=halt_on_error=1 \
  ctest --no-tests=error --test-dir "$here/build/tsan" --output-on-failure -j "$jobs" -R 'TwoThreads|CommandResponse|ServeClients|CommandLimits|CommandHints'
