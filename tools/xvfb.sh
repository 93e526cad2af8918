# xvfb.sh: sourced by the test scripts. Starts a private Xvfb on a free display,
# exports DISPLAY and stops the server when the calling shell exits.
# The server picks its own display number (-displayfd) and reports it once it accepts
# connections: choosing a number by looking for lock files let two runs started at the
# same moment share one server and see each other's keys.
qh_start_xvfb() {
  local dir fd n=""
  # The number arrives in a file that is open before the server starts and is read through its
  # descriptor, so nothing that tidies the temporary folder meanwhile can take it away.
  dir=$(mktemp -d)
  exec {fd}<>"$dir/display"
  rm -rf "$dir"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>&"$fd" >/dev/null 2>&1 &
  QH_XVFB_PID=$!
  trap 'kill "$QH_XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 400); do
    # /dev/fd/N opens the file anew at its start; reading fd itself would begin where the server's
    # write left the offset they share.
    n=$(tr -dc 0-9 <"/dev/fd/$fd")
    [ -n "$n" ] && break
    sleep 0.05
  done
  exec {fd}>&-
  if [ -z "$n" ]; then
    echo "xvfb.sh: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":${n}"
}
