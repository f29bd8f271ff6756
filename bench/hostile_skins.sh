#!/bin/sh
# The skin viewer (--check: the checking pass, the load and every window built) on two
# hostile packages: one element with 40,000 attributes, and one 4096 x 4096 PNG named by
# 160 image resources. Prints the wall time (with the processor time, user and system, of
# the median run) and the peak memory of each process.
#   bench/hostile_skins.sh [RUNS] [OTHER_VIEWER]
# OTHER_VIEWER, for instance a vexlo-skin-view built from an earlier commit, runs on the
# same packages in the same session (once each: a slow one takes minutes).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
other=${2:-}
tools/build.sh vexlo-skin-view bench_hostile_skin_packages >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
build/bench/bench_hostile_skin_packages "$dir"

measure() {  # viewer package runs
    i=0
    while [ "$i" -lt "$3" ]; do
        VEXLO_DISPLAY=headless /usr/bin/time -f "%e %U %S %M" -o "$dir/time" timeout 900 "$1" --check "$2" \
            >"$dir/out" 2>&1 || true
        grep -v '^Command' "$dir/time"
        i=$((i + 1))
    done | sort -n | awk -v n="$3" '{ t[NR] = $1; c[NR] = $2 + $3; if ($4 > m) m = $4 }
        END { printf "median %.2f s wall (CPU %.2f s), fastest %.2f s, peak %.0f MiB (%d runs)\n",
                     t[int((n + 1) / 2)], c[int((n + 1) / 2)], t[1], m / 1024, n }'
    tail -n 2 "$dir/out" | sed 's/^/    /'
}

for package in attributes pictures; do
    ls -l "$dir/$package.zip" | awk '{ printf "%s: %d KB\n", $NF, $5 / 1024 }'
    printf "  this build:   "
    measure build/vexlo-skin-view "$dir/$package.zip" "$runs"
    if [ -n "$other" ]; then
        printf "  %s: " "$other"
        measure "$other" "$dir/$package.zip" 1
    fi
done
