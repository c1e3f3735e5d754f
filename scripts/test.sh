#!/usr/bin/env bash
# Installs what the project needs, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite with CTest on a private Xvfb.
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
