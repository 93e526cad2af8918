# xvfb.sh: sourced by the test scripts. Starts a private Xvfb on a free display,
# exports DISPLAY and stops the server when the calling shell exits.
# The server picks its own display number (-displayfd) and reports it once it accepts
# connections: choosing a number by looking for lock files let two runs started at the
# same moment share one server and see each other's keys.
qh_start_xvfb() {
  local dir n=""
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
  QH_XVFB_PID=$!
  trap 'kill "$QH_XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 400); do
    n=$(tr -dc 0-9 <"$dir/display")
    [ -n "$n" ] && break
    sleep 0.05
  done
  rm -rf "$dir"
  if [ -z "$n" ]; then
    echo "xvfb.sh: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":${n}"
}
