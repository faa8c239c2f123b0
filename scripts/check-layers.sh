#!/usr/bin/env bash
# Checks that app/'s folders stand in layers: the "# layers:" line at the top of
# app/CMakeLists.txt names them from the bottom up, and a file in app/ includes headers of its own
# folder or of a lower one. Names every include that runs upward and every pair of folders that
# include each other; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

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

failed=0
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
echo "check-layers: app/ folders stand in layers ($order)"
