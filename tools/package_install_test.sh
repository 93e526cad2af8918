#!/usr/bin/env bash
# package_install_test.sh [BUILD_DIR]: installs the Debian package with apt like any other,
# runs the installed program (--version, --export-wav of the packaged default song) from a
# scratch folder, purges it again and checks that none of its files is left. For CI: it
# changes the system (through sudo when not root) and refuses to touch an installed copy.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
NAME=quillharbour
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAIL: $*" >&2; exit 1; }
installed() { dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q ' installed$'; }

if installed || dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -q 'config-files'; then
  fail "$NAME is already on this system; remove it first"
fi
DEB=$(bash tools/package.sh "$BUILD" | tail -n 1)
SCRATCH=$(mktemp -d)
purge() {
  if installed; then $SUDO apt-get purge -y "$NAME" >/dev/null; fi
  rm -rf "$SCRATCH"
}
trap purge EXIT

echo "== apt-get install $DEB"
$SUDO apt-get install -y "$DEB" >"$SCRATCH/apt.log" 2>&1 || { cat "$SCRATCH/apt.log"; fail "apt cannot install it"; }
installed || fail "not installed after apt-get install"
dpkg -L "$NAME" >"$SCRATCH/files"
for f in /usr/bin/$NAME /usr/share/$NAME/default.dat /usr/share/applications/$NAME.desktop \
         /usr/share/man/man1/$NAME.1.gz; do
  grep -qx "$f" "$SCRATCH/files" || fail "$f is not among the package's files"
done
echo "$(grep -c . "$SCRATCH/files") paths installed"

cd "$SCRATCH"
echo "== $(command -v $NAME) --version"
out=$($NAME --version)
echo "$out"
[ "$out" = "$NAME $(dpkg-deb -f "$DEB" Version)" ] || fail "unexpected version line"
echo "== $NAME --export-wav"
HOME=$SCRATCH XDG_CONFIG_HOME=$SCRATCH/config $NAME --export-wav /usr/share/$NAME/default.dat "$SCRATCH/default.wav" |
  tail -n 1
[ "$(head -c 4 "$SCRATCH/default.wav")" = RIFF ] || fail "no WAV file written"
cd - >/dev/null

echo "== apt-get purge $NAME"
$SUDO apt-get purge -y "$NAME" >"$SCRATCH/apt.log" 2>&1 || { cat "$SCRATCH/apt.log"; fail "apt cannot purge it"; }
if dpkg-query -W -f='${Status}' "$NAME" 2>/dev/null | grep -qv 'not-installed'; then fail "dpkg still knows $NAME"; fi
# Every file must be gone; a folder may stay only while another package owns it.
left=0
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg -S "$path" >/dev/null 2>&1 && continue
    echo "left behind: $path/" >&2
    left=1
  elif [ -e "$path" ] || [ -L "$path" ]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$SCRATCH/files"
[ "$left" -eq 0 ] || fail "files of the package remain after the purge"
echo "PASS: installed, ran and purged without a trace"
