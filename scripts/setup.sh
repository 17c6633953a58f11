#!/usr/bin/env bash
# Installs the Debian packages the build and the tests use, when any is missing: the compilers
# and sanitizer runtime, the JSON library, the test and benchmark frameworks, liquid-dsp for the
# filter table generator (tools/filter-tables), tinyxml2 for the tests that read the SVG plots,
# pkgconf for the installed-package tests, clang-format for the style check and python3-jsonschema
# for the test that validates documents against the published blueprint schema.
# cpp-httplib serves the design page (velmora serve), which embeds Debian's dygraphs.
# chromium, chromium-driver and python3-selenium run the page's browser tests (tests/page).
set -euo pipefail

packages=(cmake make g++ clang libclang-rt-14-dev nlohmann-json3-dev libgtest-dev libgmock-dev
  libbenchmark-dev libliquid-dev libtinyxml2-dev pkgconf clang-format
  python3-jsonschema libcpp-httplib-dev libjs-dygraphs chromium chromium-driver python3-selenium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
