#!/usr/bin/env bash
# Installs what VarnelViewer needs, builds a release build and starts the viewer with the
# given arguments. Without an X display (a server, CI) the viewer runs on a private Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/deps.sh"
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build/release" --target VarnelViewer
source "$ROOT/scripts/xvfb.sh"
if [ -z "${WAYLAND_DISPLAY:-}" ]; then varnel_start_xvfb; fi
set +e
"$ROOT/build/release/app/VarnelViewer" "$@"
rc=$?
set -e
varnel_stop_xvfb
exit $rc
