#!/usr/bin/env bash
# Checks the include order of the engine (README, Layout): every source of src/velmora/ and every
# public header of include/velmora/ belongs to a level, and includes only from its own level or
# those before it. A public header belongs to the folder of src/velmora/ that holds a .cpp of its
# name; the few without one are in `fixed` below. Prints each include that breaks the order and
# fails; fails as well on a header or a folder whose level it does not know.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Levels, lowest first: what the engine builds on (the profile records, the option parser, the
# generated version), the files that serve all, the engine's folders by stage, and velmora.h,
# which gathers them all.
levels=(below shared blueprint design channels profile everything)
declare -A rank
for i in "${!levels[@]}"; do rank[${levels[$i]}]=$i; done

# Public headers no source of the same name defines.
declare -A fixed=(
    [ProfileEnums.h]=below [ProfileRecords.h]=below [ProfileJson.h]=below [cliopts.h]=below [version.h]=below
    [CalibrationMasks.h]=blueprint [FrequencyResponse.h]=channels [DynamicProfile.h]=profile
    [velmora.h]=everything
)

# The one include allowed against the order: Decode's channel overloads read the channels.
declare -A allowed=(
    ["src/velmora/blueprint/Decode.cpp <velmora/RxChannel.h>"]=1
    ["src/velmora/blueprint/Decode.cpp <velmora/TxChannel.h>"]=1
)

failed=0
complain() {
    echo "check-includes: $*" >&2
    failed=1
}

# Public header -> level.
declare -A header
for path in include/velmora/*.h; do
    name=${path##*/}
    mapfile -t defs < <(find src/velmora -name "${name%.h}.cpp")
    if [ ${#defs[@]} -gt 1 ]; then
        complain "$path: defined in more than one folder: ${defs[*]}"
    elif [ ${#defs[@]} -eq 1 ]; then
        [ -n "${fixed[$name]:-}" ] && complain "$path: has ${defs[0]}; drop its entry from fixed"
        dir=${defs[0]#src/velmora/}
        [[ $dir == */* ]] && header[$name]=${dir%%/*} || header[$name]=shared
    elif [ -n "${fixed[$name]:-}" ]; then
        header[$name]=${fixed[$name]}
    else
        complain "$path: no folder known; add it to fixed in scripts/check-includes.sh"
    fi
done
for name in "${!fixed[@]}"; do
    if [ "$name" = version.h ]; then
        header[$name]=${fixed[$name]}  # generated into the build folder
    elif [ ! -e "include/velmora/$name" ]; then
        complain "fixed names $name, which is gone"
    fi
done

# The level of a file of src/velmora/ or src/profile-records/.
fileLevel() {
    case $1 in
        src/profile-records/*) echo below ;;
        src/velmora/*/*) echo "${1#src/velmora/}" | cut -d/ -f1 ;;
        src/velmora/*) echo shared ;;
        include/velmora/*) echo "${header[${1##*/}]:-}" ;;
    esac
}

declare -A used
while IFS= read -r -d '' file; do
    own=$(fileLevel "$file")
    [ -n "$own" ] || continue  # a public header without a folder is told above
    if [ -z "${rank[$own]:-}" ]; then
        complain "$file: not in a known folder (${levels[*]:2:4})"
        continue
    fi
    while IFS=: read -r line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1/' <<<"$text")
        path=${target:1:-1}
        level=
        if [ "${target:0:1}" = '"' ]; then
            # A quoted include is looked up beside the file, then in src/velmora/.
            for candidate in "$(dirname "$file")/$path" "src/velmora/$path"; do
                if [ -f "$candidate" ]; then
                    level=$(fileLevel "$(realpath --relative-to=. "$candidate")")
                    break
                fi
            done
            [ -n "$level" ] || complain "$file:$line: $target: not a file of the engine or the records"
        elif [[ $path == velmora/* ]]; then
            level=${header[${path#velmora/}]:-}
            [ -n "$level" ] || complain "$file:$line: $target: no such public header"
        fi
        [ -n "$level" ] && [ -n "${rank[$level]:-}" ] || continue  # an unknown folder is told as its files are read
        if [ "${rank[$level]}" -gt "${rank[$own]}" ]; then
            if [ -n "${allowed["$file $target"]:-}" ]; then
                used["$file $target"]=1
            else
                complain "$file:$line: $target is of $level, after $own; a folder includes only from those before it"
            fi
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src/velmora include/velmora \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)

for entry in "${!allowed[@]}"; do
    [ -n "${used[$entry]:-}" ] || complain "allowed names $entry, which no longer runs against the order"
done
exit $failed
