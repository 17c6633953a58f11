#!/usr/bin/env bash
# Configures and builds one configuration: build.sh <build-dir> [cmake options...] [-- targets...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
targets=()
if [ $# -gt 0 ]; then shift; for t in "$@"; do targets+=(--target "$t"); done; fi
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON "${options[@]}"
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
