#!/usr/bin/env bash
# Builds the threaded tests (movie decoders, sequence loader, export writer) with
# ThreadSanitizer in a build folder of their own (build/tsan; ThreadSanitizer cannot share a
# build with AddressSanitizer) and runs them. The tests use no display: they need neither GL
# nor X.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/tsan"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNEL_TSAN=ON -DVARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target media_movie_tests media_file_tests view_writer_tests
source "$ROOT/scripts/test-env.sh"
# FFmpeg's codec threads synchronise inside the uninstrumented library, out of the sanitizer's
# sight: one codec thread, so every report is about the decoders' own threads.
export VARNEL_CODEC_THREADS=1
# Any report fails the run; the second stack of a lock-order report helps to read it.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4"
# The media-framework decoder runs on GStreamer's own threads, which synchronise through GLib's
# futex locks and lock-free queues, out of the sanitizer's sight: every report there is inside
# GLib's queues, not about the decoder's hand-over. Its tests run in the AddressSanitizer suite.
"$BUILD/tests/media/media_movie_tests" --gtest_filter='-*DShow*:*DirectShow*' "$@"
# The image sequence's decoding workers and their frame hand-over.
"$BUILD/tests/media/media_file_tests" --gtest_filter='ImageSequenceLoader*'
# The export's writer thread and its hand-over of pictures.
"$BUILD/tests/view/view_writer_tests"
