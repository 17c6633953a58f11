#!/bin/sh
# Builds a host with nothing but the flags pkg-config gives for velmora, and runs it:
#   pkgconfig-host.sh <pkg-config> <c++ compiler> <pkgconfig dir> <source> <program> [flags...]
set -eu
pkg_config=$1 compiler=$2 pcdir=$3 source=$4 program=$5
shift 5
export PKG_CONFIG_PATH="$pcdir"
"$pkg_config" --validate velmora quillet brandel
version=$("$pkg_config" --modversion velmora)
libdir=$("$pkg_config" --variable=libdir velmora)
# pkg-config carries no language standard: the host names its own.
# shellcheck disable=SC2046
"$compiler" -std=c++17 "$@" "-DVELMORA_EXPECTED_VERSION=\"$version\"" "$source" \
  $("$pkg_config" --cflags --libs velmora) -Wl,-rpath,"$libdir" -o "$program"
"$program"
