#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for the given number of seconds, one after the other or both at once.
#   scripts/fuzz.sh [SECONDS] [arguments|input|both]
# Seeds come from fuzz_seeds (job argument vectors and clips made by the test fixtures); corpora
# and findings stay in build-fuzz/runs/<target>/ (crash-*, timeout-*, oom-* files are findings).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
which="${2:-both}"
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DQUILLMERE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$build" -j"$(nproc)" --target argument_vectors_fuzzer input_file_fuzzer fuzz_seeds

seeds="$build/seeds"
if [ ! -d "$seeds/clips" ]; then
  "$build/fuzz/fuzz_seeds" "$seeds/arguments" "$seeds/clips"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run() {
  local target="$1" seed_folder="$2" max_len="$3"
  local folder="$build/runs/$target"
  mkdir -p "$folder/corpus"
  local status=0
  (cd "$folder" && "../../fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=60 \
    -rss_limit_mb=3072 -print_final_stats=1 corpus "../../../$seed_folder" </dev/null) >"$folder/log.txt" 2>&1 ||
    status=$?
  echo "$target: $(grep -E '^stat::number_of_executed_units' "$folder/log.txt" || echo 'no stats'); exit status $status"
  return 0
}

case "$which" in
  arguments) run argument_vectors_fuzzer "$seeds/arguments" 4096 ;;
  input) run input_file_fuzzer "$seeds/clips" 262144 ;;
  both)
    run argument_vectors_fuzzer "$seeds/arguments" 4096 &
    run input_file_fuzzer "$seeds/clips" 262144 &
    wait
    ;;
  *) echo "usage: scripts/fuzz.sh [SECONDS] [arguments|input|both]" >&2; exit 2 ;;
esac
