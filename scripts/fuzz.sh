#!/bin/sh
# Builds the libFuzzer targets (clang, address and undefined-behaviour sanitizers) and runs each
# for the given number of seconds.
#   scripts/fuzz.sh [seconds] [target ...]
# Targets: fuzz_entity_decoder fuzz_meaning_formatter fuzz_cookies fuzz_records (default: all,
# one after the other). The build goes to $FUZZ_BUILD_DIR (default build-fuzz); the growing corpus
# of each target to $FUZZ_BUILD_DIR/corpus/<target>, seeded from fuzz/corpus; crashes are written
# to $FUZZ_BUILD_DIR/artifacts/.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-fuzz_entity_decoder fuzz_meaning_formatter fuzz_cookies fuzz_records}
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}

command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install clang libclang-rt-14-dev" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$here/fuzz" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target $targets -j"${FUZZ_JOBS:-2}"

mkdir -p "$build/artifacts"
status=0
for target in $targets; do
    seeds="$here/fuzz/corpus/${target#fuzz_}"
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    if ! QT_QPA_PLATFORM=offscreen "$build/$target" "$corpus" "$seeds" \
        -dict="$here/fuzz/entities.dict" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-"; then
        echo "== $target found a fault; see $build/artifacts/" >&2
        status=1
    fi
done
exit $status
