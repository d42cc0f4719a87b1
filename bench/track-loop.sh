#!/bin/sh
# The command line appending draws in a loop, one process a draw, as a script
# would: the median time of the first thousand and of the last thousand.
# usage: bench/track-loop.sh [build-folder] [draws]
build=${1:-build}
draws=${2:-10000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bin/qorvel3d-track" --new "$dir/a.q3db" >/dev/null || exit 1
i=0
while [ "$i" -lt "$draws" ]; do
    start=$(date +%s%N)
    "$build/bin/qorvel3d-track" --ledger "$dir/a.q3db" --draw "$(printf '%03d' $(( (i * 7919 + 13) % 1000 )))" >/dev/null || exit 1
    echo "$i $(( ($(date +%s%N) - start) / 1000 ))"
    i=$((i + 1))
done >"$dir/times"
for part in first last; do
    if [ "$part" = first ]; then lines="1,1000p"; else lines="$((draws - 999)),${draws}p"; fi
    sed -n "$lines" "$dir/times" | awk '{ print $2 }' | sort -n |
        awk -v part="$part" '{ v[NR] = $1 } END { printf "%s thousand draws: median %.2f ms a draw\n", part, v[int((NR + 1) / 2)] / 1000 }'
done
