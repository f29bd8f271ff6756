#!/bin/sh
# Builds the skin fuzz target with clang (every library instrumented for coverage, ASan
# and UBSan, in build-fuzz/) and runs it on a working copy of the corpus.
#   tools/fuzz-skin.sh            # 10 minutes
#   tools/fuzz-skin.sh 3600       # an hour
#   FUZZ_ARGS="-jobs=2 -workers=2" tools/fuzz-skin.sh 600
# Needs clang and libclang-rt-14-dev (VEXLO_FUZZ=1 tools/install-deps.sh installs them).
# New inputs go to out/fuzz/corpus; a crash is written to out/fuzz/ as crash-<sha1>: copy
# it into tests/ui/fuzz/corpus as found-<sha1> with the fix, so the replay keeps it.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-600}"
dir=build-fuzz

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
    CCACHE_BASEDIR="$(pwd)"; CCACHE_NOHASHDIR=1
    export CCACHE_BASEDIR CCACHE_NOHASHDIR
fi
generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    CC=clang CXX=clang++ cmake -S . -B "$dir" $generator $launcher -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVEXLO_UI_FUZZER=ON -DVEXLO_BUILD_BENCH=OFF
fi
cmake --build "$dir" --target ui_skin_fuzzer

mkdir -p out/fuzz/corpus
cp -n tests/ui/fuzz/corpus/* out/fuzz/corpus/ 2>/dev/null || true
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Every toured window must show its controls' state: a stale picture is a finding.
export VEXLO_REPAINT_CHECK=1
# The check paints each window afresh after every input, which makes the default tour of
# the largest seeds take several seconds under the sanitizers (more on a busy machine), so
# a unit only counts as hung after FUZZ_TIMEOUT seconds.
timeout="${FUZZ_TIMEOUT:-60}"
# shellcheck disable=SC2086
exec "$dir/tests/ui/ui_skin_fuzzer" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix=out/fuzz/ -print_final_stats=1 ${FUZZ_ARGS:-} out/fuzz/corpus
