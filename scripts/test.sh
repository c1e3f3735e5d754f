#!/usr/bin/env bash
# Installs what the project needs, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite with CTest on a private Xvfb;
# then builds the fuzz targets with clang and runs each briefly on a copy of its seed corpus.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/deps.sh"
BUILD="$ROOT/build/asan"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNEL_SANITIZE=ON >/dev/null
cmake --build "$BUILD"
source "$ROOT/scripts/xvfb.sh"
unset DISPLAY
varnel_start_xvfb
trap varnel_stop_xvfb EXIT
source "$ROOT/scripts/test-env.sh"
cd "$BUILD"
ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
# The movie decoders' threads once more under ThreadSanitizer, in build/tsan.
bash "$ROOT/scripts/test-tsan.sh"

FUZZ_BUILD="$ROOT/build/fuzz"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_FUZZ=ON >/dev/null
cmake --build "$FUZZ_BUILD" --target varnel_fuzz
FUZZ_WORK="$(mktemp -d)"
trap 'varnel_stop_xvfb; rm -rf "$FUZZ_WORK"' EXIT
for corpus in "$ROOT"/tests/fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  cp -r "$corpus" "$FUZZ_WORK/$target"
  mkdir -p "$FUZZ_WORK/$target-artifacts"
  echo "Fuzzing $target"
  # A crash, leak or time-out ends the run with a non-zero status, which fails the script.
  (cd "$FUZZ_WORK" && "$FUZZ_BUILD/tests/fuzz/$target" -max_total_time=20 -timeout=10 \
    -print_final_stats=0 -artifact_prefix="$FUZZ_WORK/$target-artifacts/" "$FUZZ_WORK/$target" 2>"$FUZZ_WORK/$target.log") \
    || { tail -n 60 "$FUZZ_WORK/$target.log"; echo "Fuzz target $target failed"; exit 1; }
done
