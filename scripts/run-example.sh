#!/usr/bin/env bash
# Installs what is missing, builds, and runs the velmora command on the bundled example: develops
# the blueprint into a profile and plots its Rx1 response.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build/example" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -- velmora-cli
velmora="$here/build/example/src/cli/velmora"
output="$here/build/example-output"
"$velmora" develop "$here/examples/data/blueprint.json" -o "$output"
"$velmora" response "$here/examples/data/blueprint.json" --channel Rx1 --svg "$output/rx1-response.svg"
echo "The profile, its stream image and stream settings, and the Rx1 response plot are in $output"
