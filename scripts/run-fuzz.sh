#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time.
#   scripts/run-fuzz.sh                 every target, 60 seconds each
#   FUZZ_SECONDS=600 scripts/run-fuzz.sh template
# The growing corpus lives in build-fuzz/corpus/<target>/, seeded from fuzz/corpus/<target>/.
# A crash leaves its input in build-fuzz/artifacts/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(template)

if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja
fi
cmake --build build-fuzz -j "$(nproc)"

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "build-fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    $( [ -f "fuzz/$target.dict" ] && echo "-dict=fuzz/$target.dict" ) \
    -artifact_prefix="build-fuzz/artifacts/$target-" "$corpus" "fuzz/corpus/$target"
done
