#!/usr/bin/env bash
# Checks the include order of the engine (README, Layout) on what the compiler includes:
#   check-includes.sh [build folder]   (build/gcc if left out; it needs the build's compile_commands.json)
# Every file of src/velmora/, src/profile-records/ and include/velmora/ belongs to a level and includes
# only from its own level or those before it, and no public header includes a private one. Each file is
# preprocessed on its own with the flags the build gives the engine's sources, and its includes are
# read from the preprocessor's include tree (-H). Prints each include that breaks the order and fails;
# fails as well on a file it cannot place, on one the preprocessor refuses and on a stale table entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/gcc}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-includes: $build/compile_commands.json: no compile database; configure a build first" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
db=$build/compile_commands.json
cd "$root"

# Levels, lowest first: what the engine builds on (the profile records, the option parser, the other
# libraries' public headers, what the build generates), the files that serve all, the engine's folders
# by stage, and velmora.h, which gathers them all.
stages=(blueprint design channels profile)
levels=(below shared "${stages[@]}" everything)
declare -A rank
for i in "${!levels[@]}"; do rank[${levels[$i]}]=$i; done

# The files of src/velmora/ outside the stage folders.
shared=(ErrorHandler.cpp Messages.h)

# Public headers no source of the same name defines.
declare -A fixed=(
    [ProfileEnums.h]=below [ProfileRecords.h]=below [ProfileJson.h]=below [cliopts.h]=below
    [CalibrationMasks.h]=blueprint [FrequencyResponse.h]=channels [DynamicProfile.h]=profile
    [velmora.h]=everything
)

# The one include allowed against the order: Decode's channel overloads read the channels.
declare -A allowed=(
    ["src/velmora/blueprint/Decode.cpp include/velmora/RxChannel.h"]=1
    ["src/velmora/blueprint/Decode.cpp include/velmora/TxChannel.h"]=1
)

failed=0
complain() {
    echo "check-includes: $*" >&2
    failed=1
}

mapfile -t files < <(find src/velmora src/profile-records include/velmora -type f ! -name CMakeLists.txt | sort)

# The level of each file, by its folder; a public header by the folder of the source of its name.
declare -A level source
for file in "${files[@]}"; do
    [[ $file == src/velmora/*.cpp ]] || continue
    name=${file##*/}
    if [ -n "${source[$name]:-}" ]; then
        complain "${name%.cpp}.h: defined in more than one folder: ${source[$name]} $file"
    else
        source[$name]=$file
    fi
done
for file in "${files[@]}"; do
    case $file in
        src/profile-records/*) level[$file]=below ;;
        src/velmora/*/*)
            folder=${file#src/velmora/}
            folder=${folder%%/*}
            if [[ " ${stages[*]} " == *" $folder "* ]]; then level[$file]=$folder; fi
            ;;
        src/velmora/*) if [[ " ${shared[*]} " == *" ${file##*/} "* ]]; then level[$file]=shared; fi ;;
    esac
done
for file in "${files[@]}"; do
    [[ $file == include/velmora/*.h && $file != include/velmora/*/* ]] || continue
    name=${file##*/}
    def=${source[${name%.h}.cpp]:-}
    if [ -n "$def" ]; then
        [ -z "${fixed[$name]:-}" ] || complain "$file: has $def; drop its entry from fixed"
        level[$file]=${level[$def]:-}
    else
        level[$file]=${fixed[$name]:-}
    fi
done
placed=()
for file in "${files[@]}"; do
    if [ -n "${level[$file]:-}" ]; then
        placed+=("$file")
    else
        complain "$file: has no level: in no folder of the engine (${stages[*]}), no public header of" \
            "include/velmora/ with a source of its name, and not in shared or fixed"
    fi
done
for name in "${shared[@]}"; do
    [ -e "src/velmora/$name" ] || complain "shared names $name, which is gone"
done
for name in "${!fixed[@]}"; do
    [ -e "include/velmora/$name" ] || complain "fixed names $name, which is gone"
done

# The compiler and flags of the engine's sources, without what names the output and the source.
entry=$(awk -v want="\"$root/src/velmora/" '
    function value(line) { sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line); return line }
    /^ *"directory": / { dir = value($0) }
    /^ *"command": / { command = value($0); gsub(/\\"/, "\"", command); gsub(/\\\\/, "\\", command) }
    /^ *"file": / && index($0, want) { print dir; print command; exit }' "$db")
if [ -z "$entry" ]; then
    complain "$db: no source of $root/src/velmora/ in it; give the folder of a build of this tree"
    exit 1
fi
dir=${entry%%$'\n'*}
# The command is written for a shell, quotes and all.
eval "words=(${entry#*$'\n'})"
compiler=()
skip=0
for word in "${words[@]}"; do
    if [ $skip = 1 ]; then
        skip=0
    elif [[ $word == -o || $word == -c || $word == -M[FTQ] ]]; then
        skip=1
    elif [[ $word != -M*D ]]; then
        compiler+=("$word")
    fi
done

# Each placed file on its own, read through a one-line source so that a header is no main file: its
# direct includes stand at depth 2 of the tree. Those a file repeats after another include brought
# them in are not in its tree; they break the order only if an include on the way there does.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
preprocess() {
    printf '#include "%s"\n' "$root/$2" | (cd "$dir" && "${compiler[@]}" -x c++ -E -H -o /dev/null -) \
        >"$tmp/$1.tree" 2>&1 || touch "$tmp/$1.failed"
}
jobs=$(nproc)
for i in "${!placed[@]}"; do
    preprocess "$i" "${placed[$i]}" &
    (((i + 1) % jobs)) || wait
done
wait
for i in "${!placed[@]}"; do
    [ ! -e "$tmp/$i.failed" ] || complain "${placed[$i]}: the preprocessor refuses it:" \
        "$(grep -m 1 -E ': (fatal )?error: ' "$tmp/$i.tree")"
done

# Each include of a file of the tree, once: includer and included, as whole paths.
edges() {
    awk -v dir="$dir" -v root="$root/" '
        function whole(path,    n, part, i, out, k) {
            if (substr(path, 1, 1) != "/") path = dir "/" path
            n = split(path, part, "/")
            k = 0
            for (i = 1; i <= n; i++) {
                if (part[i] == "" || part[i] == ".") continue
                if (part[i] == "..") { if (k > 0) k--; continue }
                out[++k] = part[i]
            }
            path = ""
            for (i = 1; i <= k; i++) path = path "/" out[i]
            return path
        }
        /^\.+ / {
            depth = index($0, " ") - 1
            tree[depth] = whole(substr($0, depth + 2))
            if (depth > 1 && index(tree[depth - 1], root) == 1 && !seen[tree[depth - 1] "\t" tree[depth]]++)
                print tree[depth - 1] "\t" tree[depth]
        }' "$tmp"/*.tree
}

declare -A used
while IFS=$'\t' read -r includer included; do
    from=${includer#"$root"/}
    own=${level[$from]:-}
    [ -n "$own" ] || continue # told above, or not a file of the engine
    if [[ $included == "$build"/* ]]; then
        to=${included#"$build"/}
        theirs=below
    elif [[ $included == "$root"/* ]]; then
        to=${included#"$root"/}
        theirs=${level[$to]:-}
        if [ -z "$theirs" ]; then
            case $to in
                src/velmora/* | src/profile-records/* | include/velmora/*) ;; # told above
                include/*) theirs=below ;;
                *) complain "$from: includes $to, a file of no library's public headers" ;;
            esac
        fi
    else
        continue # the system's
    fi
    [[ $from != include/* || $to != src/* ]] || complain "$from: a public header includes $to, a private one"
    [ -n "$theirs" ] || continue
    if [ "${rank[$theirs]}" -gt "${rank[$own]}" ]; then
        if [ -n "${allowed["$from $to"]:-}" ]; then
            used["$from $to"]=1
        else
            complain "$from: includes $to, of $theirs, after $own; a folder includes only from those before it"
        fi
    fi
done < <(edges)

# An include against the order can bring in the exception's headers before the exception does.
[ $failed = 1 ] || for entry in "${!allowed[@]}"; do
    [ -n "${used[$entry]:-}" ] || complain "allowed names $entry, which no longer runs against the order"
done
exit $failed
