#!/usr/bin/env bash
# Checks that the source folders stand in layers. The top folders stand in the tiers below, and a
# file includes headers of its own folder or of a lower tier, never of a higher tier or of another
# folder of its own tier. Within app/, the "# layers:" line at the top of app/CMakeLists.txt names
# the folders from the bottom up, and a file in app/ includes headers of its own folder or of a
# lower one. Names every include that breaks a layer and every pair of app/ folders that include
# each other; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The top folders from the bottom up, "|" between tiers (the targets' dependencies in the
# architecture); tests/, bench/ and fuzz/ stand above them all and are not checked.
tiers="common | profile widgets regression bandtest | link statusgrid calibration | app tools"

failed=0

declare -A tier
folders=()
t=0
for word in $tiers; do
    if [ "$word" = "|" ]; then
        t=$((t + 1))
        continue
    fi
    tier[$word]=$t
    folders+=("$word")
done

while IFS=: read -r file line text; do
    from=${file%%/*}
    to=${text#*\"}
    to=${to%%/*}
    [ "$from" = "$to" ] && continue
    if [ -z "${tier[$to]+set}" ]; then
        # A folder of this tree outside the tiers; other paths name no folder of ours.
        if [ -d "$to" ]; then
            echo "$file:$line: $text includes from $to/, which stands in no tier"
            failed=1
        fi
        continue
    fi
    if ((tier[$from] < tier[$to])); then
        echo "$file:$line: $text runs upward ($from/ is below $to/)"
        failed=1
    elif ((tier[$from] == tier[$to])); then
        echo "$file:$line: $text runs sideways ($from/ and $to/ stand in one tier)"
        failed=1
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "[^"]*/' "${folders[@]}" | sort)

order=$(sed -n 's/^# layers: *//p' app/CMakeLists.txt)
if [ -z "$order" ]; then
    echo "check-layers: app/CMakeLists.txt has no '# layers:' line" >&2
    exit 2
fi
declare -A rank
i=0
for folder in $order; do
    rank[$folder]=$i
    i=$((i + 1))
done

declare -A includes
while IFS=: read -r file line text; do
    from=${file#app/}
    # Files directly in app/ (main.cpp) stand above every folder.
    [[ $from == */* ]] || continue
    from=${from%%/*}
    to=${text#*\"app/}
    to=${to%%/*}
    [ "$from" = "$to" ] && continue
    for folder in "$from" "$to"; do
        if [ -z "${rank[$folder]+set}" ]; then
            echo "$file:$line: app/$folder/ is not in the layers of app/CMakeLists.txt"
            failed=1
            continue 2
        fi
    done
    includes[$from/$to]=1
    if ((rank[$from] < rank[$to])); then
        echo "$file:$line: $text runs upward (app/$from/ is below app/$to/)"
        failed=1
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "app/' app | sort)

for edge in "${!includes[@]}"; do
    from=${edge%/*}
    to=${edge#*/}
    if [[ $from < $to && -n ${includes[$to/$from]+set} ]]; then
        echo "app/$from/ and app/$to/ include each other"
        failed=1
    fi
done

if ((failed)); then
    exit 1
fi
echo "check-layers: the folders stand in tiers ($tiers) and app/ folders in layers ($order)"
