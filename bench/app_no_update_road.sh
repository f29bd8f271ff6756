#!/bin/sh
# The no-update road as a whole process against curl making the same POST on loopback,
# in interleaved pairs (runner bench/process_pairs.cpp).
# Goal: the updater takes at most 1.3 times as long as curl.
#   bench/app_no_update_road.sh [PAIRS]   (after tools/build.sh; needs curl; default 30 pairs)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
pairs=${1:-30}
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT INT TERM

printf '{"version_number":"2.1.12.15","version_explain":"","update_type":"1","file_32":""}' > "$work/offer.json"
build/tools/update-service/vexlo-update-service --listen 127.0.0.1:0 --offer "$work/offer.json" > "$work/service.log" 2>&1 &
pid=$!
. tools/lib/update_service.sh
base=$(service_address "$work/service.log" "$pid") || { echo "the update service did not start"; exit 1; }
mkdir -p "$work/registry" "$work/data"
# The query curl sends: the same pairs the updater builds.
url="$base/api/check_update.php?aut=0&cid=6000&dispix=&iever=&mcn=1&mid=1&osbit=&osver=&pmid=&ver=2.1.12.15"

export VEXLO_UPDATE_SERVICE="$base" VEXLO_MACHINE_REGISTRY="$work/registry" XDG_DATA_HOME="$work/data"
build/bench/bench_process_pairs "$pairs" \
    -- updater "$root/build/vexlo-updater" \
    -- curl curl -s -o /dev/null -X POST -H 'Content-Length: 0' -d '' "$url"
