# Sourced by scripts/test.sh (and usable by hand before ctest): the environment every test
# runs in. Sanitizer options, the leak suppressions of system libraries, software GL and a
# silent audio driver for machines without a sound device.
VARNEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SDL_AUDIODRIVER=dummy
# GStreamer's sound outputs ranked out: its automatic output then settles on a sink that only
# keeps time, so movies on the media framework play silently and alike on every machine.
export GST_PLUGIN_FEATURE_RANK="pulsesink:NONE,alsasink:NONE,pipewiresink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE,openalsink:NONE,sdlaudiosink:NONE"
export LIBGL_ALWAYS_SOFTWARE=1
# intercept_tls_get_addr=0: the leak checker otherwise walks the dynamic TLS blocks of the
# GL driver, whose bookkeeping it misreads at exit (a crash of the checker itself, "Tracer
# caught signal 11", in processes that made several GL contexts).
export ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0:intercept_tls_get_addr=0
export LSAN_OPTIONS="suppressions=$VARNEL_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=xcb
