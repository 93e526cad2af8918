# xvfb.sh: sourced by the test scripts. Starts a private Xvfb on a free display,
# exports DISPLAY and stops the server when the calling shell exits.
qh_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
  done
  Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  QH_XVFB_PID=$!
  trap 'kill "$QH_XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 200); do
    xdpyinfo -display ":${n}" >/dev/null 2>&1 && break
    sleep 0.05
  done
  export DISPLAY=":${n}"
}
