#!/usr/bin/env bash
# package_test.sh [BUILD_DIR]: builds the Debian package (tools/package.sh) and checks it
# without installing anything: lintian finds no error, the AppStream metainfo validates, apt
# can resolve its dependencies, and the program unpacked into a scratch folder prints its
# version and exports the packaged default song as a WAV file. CTest runs it as debian_package.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SCRATCH=$(mktemp -d "${QH_TEST_TMP:-${TMPDIR:-/tmp}}/qh_package_XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash tools/package.sh "$BUILD" | tee "$SCRATCH/package.log"
DEB=$(tail -n 1 "$SCRATCH/package.log")
[ -f "$DEB" ] || fail "no package built"
VERSION=$(dpkg-deb -f "$DEB" Version)

echo "== lintian"
command -v lintian >/dev/null || fail "lintian is missing (tools/setup.sh installs it)"
# lintian fails on errors (its default --fail-on); it says it prefers not to run as root,
# which is no finding.
status=0
lintian --color never "$DEB" >"$SCRATCH/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$SCRATCH/lintian.log" || echo "(no errors or warnings)"
if [ "$status" -ne 0 ] || grep -q '^E:' "$SCRATCH/lintian.log"; then fail "lintian reports errors"; fi

echo "== unpacked"
dpkg-deb -x "$DEB" "$SCRATCH/root"
ROOT=$SCRATCH/root
echo "== appstreamcli"
appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml || fail "metainfo does not validate"

echo "== apt-get install --simulate"
# The package's own name in the plan shows that apt took the file and resolved every dependency.
apt-get install --simulate "$DEB" >"$SCRATCH/apt.log" 2>&1 || { cat "$SCRATCH/apt.log"; fail "apt cannot install it"; }
grep -E '^(Inst|Conf) quillharbour ' "$SCRATCH/apt.log" || { cat "$SCRATCH/apt.log"; fail "apt plans no install"; }

echo "== quillharbour --version"
out=$("$ROOT/usr/bin/quillharbour" --version)
echo "$out"
[ "$out" = "quillharbour $VERSION" ] || fail "version '$out' is not the package's $VERSION"

echo "== quillharbour --export-wav"
WAV=$SCRATCH/default.wav
HOME=$SCRATCH XDG_CONFIG_HOME=$SCRATCH/config \
  "$ROOT/usr/bin/quillharbour" --export-wav "$ROOT/usr/share/quillharbour/default.dat" "$WAV"
[ "$(head -c 4 "$WAV")" = RIFF ] && [ "$(head -c 12 "$WAV" | tail -c 4)" = WAVE ] || fail "no WAV file written"
[ "$(stat -c %s "$WAV")" -gt 441000 ] || fail "the WAV file holds less than 2.5 s"
[ "$(tail -c +45 "$WAV" | tr -d '\0' | head -c 64 | wc -c)" -eq 64 ] || fail "the WAV file is silent"
echo "PASS: $DEB"
