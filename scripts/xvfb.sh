# Sourced helper: starts a private Xvfb when no X display is usable and exports DISPLAY.
# Defines varnel_stop_xvfb to end it again.
VARNEL_XVFB_PID=""
varnel_start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local fdfile; fdfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp +extension GLX 3>"$fdfile" >/dev/null 2>&1 &
  VARNEL_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -s "$fdfile" ]; then break; fi
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then echo "Xvfb did not start" >&2; rm -f "$fdfile"; return 1; fi
  export DISPLAY=":$(head -n1 "$fdfile" | tr -d '[:space:]')"
  rm -f "$fdfile"
}
varnel_stop_xvfb() {
  if [ -n "$VARNEL_XVFB_PID" ]; then kill "$VARNEL_XVFB_PID" 2>/dev/null || true; wait "$VARNEL_XVFB_PID" 2>/dev/null || true; fi
}
