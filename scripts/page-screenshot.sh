#!/usr/bin/env bash
# Saves docs/design-page.png: the design page on the bundled example at 1280x800, in headless
# Chromium. Usage: page-screenshot.sh [VELMORA] (default: the build/gcc command, built if missing).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
velmora=${1:-$here/build/gcc/src/cli/velmora}
if [ $# -eq 0 ] && [ ! -x "$velmora" ]; then
  "$here/scripts/build.sh" "$here/build/gcc" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -- velmora-cli
fi
/usr/bin/python3 "$here/tests/page/screenshot.py" "$velmora" "$here/examples/data/blueprint.json" \
  "$here/docs/design-page.png" 1280x800
echo "wrote $here/docs/design-page.png"
