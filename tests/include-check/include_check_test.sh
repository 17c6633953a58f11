#!/usr/bin/env bash
# Runs scripts/check-includes.sh on scratch copies of the tree, one for each case: the clean copy
# passes, and each planted include or file makes the check fail with one line, the one given.
#   include_check_test.sh <source folder> <build folder with compile_commands.json>
set -euo pipefail
source_dir=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name | what the check prints after "check-includes: " (nothing: it passes) | what is planted
cases=(
    "clean||:"
    "angle_folder_path|src/velmora/blueprint/Blueprint.cpp: includes src/velmora/profile/TxPlacement.h, of profile, after blueprint|echo '#include <profile/TxPlacement.h>' >>src/velmora/blueprint/Blueprint.cpp"
    "comment_inside|src/velmora/blueprint/DataPath.cpp: includes include/velmora/Profile.h, of profile, after blueprint|echo '#include /* the profile */ <velmora/Profile.h>' >>src/velmora/blueprint/DataPath.cpp"
    "continued_line|src/velmora/design/Clocks.cpp: includes src/velmora/profile/TxPlacement.h, of profile, after design|printf '#include \\\\\\n\"profile/TxPlacement.h\"\\n' >>src/velmora/design/Clocks.cpp"
    "macro_include|src/velmora/channels/Pfir.cpp: includes include/velmora/Profile.h, of profile, after channels|printf '#define PLANTED <velmora/Profile.h>\\n#include PLANTED\\n' >>src/velmora/channels/Pfir.cpp"
    "other_extension|src/velmora/blueprint/Planted.inl: includes include/velmora/ProfileBuilder.h, of profile, after blueprint|echo '#include <velmora/ProfileBuilder.h>' >src/velmora/blueprint/Planted.inl; echo '#include \"Planted.inl\"' >>src/velmora/blueprint/Feature.cpp"
    "records_header|src/profile-records/RecordMapping.h: includes include/velmora/Blueprint.h, of blueprint, after below|echo '#include <velmora/Blueprint.h>' >>src/profile-records/RecordMapping.h"
    "public_subfolder|include/velmora/extra/Planted.h: has no level|mkdir include/velmora/extra; echo '#pragma once' >include/velmora/extra/Planted.h; echo '#include <velmora/extra/Planted.h>' >>include/velmora/Profile.h"
    "public_includes_private|include/velmora/Profile.h: a public header includes src/velmora/profile/TxPlacement.h, a private one|echo '#include \"profile/TxPlacement.h\"' >>include/velmora/Profile.h"
    "public_order|include/velmora/DataPath.h: includes include/velmora/Profile.h, of profile, after blueprint|echo '#include <velmora/Profile.h>' >>include/velmora/DataPath.h"
    "shared_includes_folder|src/velmora/ErrorHandler.cpp: includes include/velmora/DataPath.h, of blueprint, after shared|echo '#include <velmora/DataPath.h>' >>src/velmora/ErrorHandler.cpp"
    "included_after_its_include|src/velmora/channels/Planted.h: includes include/velmora/Profile.h, of profile, after channels|echo '#include <velmora/Profile.h>' >src/velmora/channels/Planted.h; echo '#include \"channels/Planted.h\"' >>src/velmora/profile/Profile.cpp"
    "exception_is_exact|src/velmora/blueprint/Decode.cpp: includes include/velmora/Profile.h, of profile, after blueprint|echo '#include <velmora/Profile.h>' >>src/velmora/blueprint/Decode.cpp"
    "other_private_header|src/velmora/blueprint/TextFiles.cpp: includes src/cli/Planted.h, a file of no library's public headers|mkdir -p src/cli; echo '#pragma once' >src/cli/Planted.h; echo '#include \"../../cli/Planted.h\"' >>src/velmora/blueprint/TextFiles.cpp"
    "unknown_folder|src/velmora/extras/Planted.cpp: has no level|mkdir src/velmora/extras; echo '' >src/velmora/extras/Planted.cpp"
    "unknown_top_file|src/velmora/Planted.h: has no level|echo '#pragma once' >src/velmora/Planted.h"
    "two_definitions|Pfir.h: defined in more than one folder: src/velmora/channels/Pfir.cpp src/velmora/design/Pfir.cpp|echo '' >src/velmora/design/Pfir.cpp"
    "stale_fixed|include/velmora/FrequencyResponse.h: has src/velmora/channels/FrequencyResponse.cpp; drop its entry from fixed|echo '' >src/velmora/channels/FrequencyResponse.cpp"
    "stale_exception|allowed names src/velmora/blueprint/Decode.cpp include/velmora/RxChannel.h, which no longer runs against the order|sed -i '/velmora\\/RxChannel.h/d' src/velmora/blueprint/Decode.cpp"
    "refused|src/velmora/design/Clocks.cpp: the preprocessor refuses it|echo '#include \"design/Missing.h\"' >>src/velmora/design/Clocks.cpp"
)

# copy <folder>: the part of the tree the check reads, with the build's compile database and
# generated headers moved beside it.
copy() {
    mkdir -p "$1/src" "$1/scripts" "$1/build"
    cp -r "$source_dir/src/velmora" "$source_dir/src/profile-records" "$1/src/"
    cp -r "$source_dir/include" "$1/"
    cp "$source_dir/scripts/check-includes.sh" "$1/scripts/"
    cp -r "$build/include" "$1/build/"
    sed -e "s|$build|@build@|g" -e "s|$source_dir|$1|g" -e "s|@build@|$1/build|g" \
        "$build/compile_commands.json" >"$1/build/compile_commands.json"
    grep -o '"directory": "[^"]*"' "$1/build/compile_commands.json" | cut -d'"' -f4 | sort -u | xargs mkdir -p
}

# run <name> <plant>: plants the case in its copy and checks it, leaving what the check prints in
# <name>.out and "passed" or "failed" in <name>.status.
run() {
    copy "$scratch/$1"
    (cd "$scratch/$1" && eval "$2")
    if bash "$scratch/$1/scripts/check-includes.sh" "$scratch/$1/build" >"$scratch/$1.out" 2>&1; then
        echo passed >"$scratch/$1.status"
    else
        echo failed >"$scratch/$1.status"
    fi
}

for entry in "${cases[@]}"; do
    IFS='|' read -r name _ plant <<<"$entry"
    run "$name" "$plant" &
done
wait

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name expected _ <<<"$entry"
    out=$(cat "$scratch/$name.out")
    status=$(cat "$scratch/$name.status")
    if [ -z "$expected" ] && [ "$status" = passed ] && [ -z "$out" ]; then
        continue
    elif [ -n "$expected" ] && [ "$status" = failed ] && [ "$(wc -l <"$scratch/$name.out")" = 1 ] &&
        [[ $out == "check-includes: $expected"* ]]; then
        continue
    fi
    echo "$name: expected ${expected:-to pass}, got: $status"
    echo "$out"
    failures=$((failures + 1))
done
echo "${#cases[@]} cases, $failures failed"
[ $failures = 0 ]
