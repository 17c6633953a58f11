#!/usr/bin/env bash
# Installs what is missing, builds, and runs the profile generator on the bundled example.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build/example" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
mkdir -p "$here/build/example-output"
"$here/build/example/examples/velmora-example" "$here/examples/data" "$here/build/example-output"
