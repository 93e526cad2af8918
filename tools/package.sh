#!/usr/bin/env bash
# package.sh [BUILD_DIR]: builds the Debian package from the existing build (default build/,
# made by tools/build.sh when it is missing) into BUILD_DIR/package/ and prints the .deb's
# path as its last line. The files are those `cmake --install` puts under /usr; the program
# is stripped as Debian does, the dependencies are computed from it by dpkg-shlibdeps, and
# the version is the project's (CMakeLists.txt), which --version must print too.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE=$PWD
BUILD=${1:-build}
[ -x "$BUILD/quillharbour" ] || bash tools/build.sh
cmake --build "$BUILD" -j"$(nproc)" --target quillharbour qh_icons >/dev/null

NAME=quillharbour
MAINTAINER="Quillharbour maintainers <maintainers@users.noreply.c-seed-57ced71c.example>"
VERSION=$(sed -n 's/^project(Quillharbour VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
ARCH=$(dpkg --print-architecture)
[ -n "$VERSION" ] || { echo "package.sh: no project version in CMakeLists.txt" >&2; exit 1; }
printed=$("$BUILD/quillharbour" --version)
if [ "$printed" != "$NAME $VERSION" ]; then
  echo "package.sh: the program says '$printed', the project is $VERSION" >&2
  exit 1
fi

OUT=$(cd "$BUILD" && pwd)/package
ROOT=$OUT/root
rm -rf "$ROOT"
mkdir -p "$ROOT/DEBIAN"
DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >/dev/null

# The same stripping as dh_strip: no symbols, no comment or note sections.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$ROOT/usr/bin/$NAME"

DOC=$ROOT/usr/share/doc/$NAME
mkdir -p "$DOC"
gzip -9n "$ROOT/usr/share/man/man1/$NAME.1"
# One entry for the version; dated by the last commit so the same tree gives the same package.
STAMP=$(git -C "$SOURCE" log -1 --format=%ct 2>/dev/null || date +%s)
FIRST=$(git -C "$SOURCE" log --format=%cd --date=format:%Y 2>/dev/null | tail -1)
LAST=$(date -u -d "@$STAMP" +%Y)
YEARS=${FIRST:-$LAST}
[ "$YEARS" = "$LAST" ] || YEARS="$YEARS-$LAST"
{
  echo "$NAME ($VERSION) unstable; urgency=medium"
  echo
  echo "  * Release $VERSION."
  echo
  echo " -- $MAINTAINER  $(LC_ALL=C date -u -R -d "@$STAMP")"
} | gzip -9n >"$DOC/changelog.gz"
cat >"$DOC/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quillharbour
Upstream-Contact: $MAINTAINER

Files: *
Copyright: $YEARS the Quillharbour authors
License: none-granted
 No licence has been granted for this software yet: all rights are reserved by
 its authors.
EOF

# dpkg-shlibdeps reads the source package's control file; a two-stanza one is enough.
SHLIBS=$(mktemp -d)
trap 'rm -rf "$SHLIBS"' EXIT
mkdir -p "$SHLIBS/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$NAME" "$NAME" >"$SHLIBS/debian/control"
DEPENDS=$(cd "$SHLIBS" && dpkg-shlibdeps -O "$ROOT/usr/bin/$NAME" 2>"$SHLIBS/warnings" |
  sed -n 's/^shlibs:Depends=//p')
sed 's/^/package.sh: /' "$SHLIBS/warnings" >&2
[ -n "$DEPENDS" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

chmod -R u+rwX,go+rX,go-w "$ROOT"
find "$ROOT" -exec touch -h -d "@$STAMP" {} +
(cd "$ROOT" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$ROOT/DEBIAN/md5sums"
chmod 0644 "$ROOT/DEBIAN/md5sums"
cat >"$ROOT/DEBIAN/control" <<EOF
Package: $NAME
Version: $VERSION
Architecture: $ARCH
Maintainer: $MAINTAINER
Installed-Size: $(du -sk --exclude=DEBIAN "$ROOT" | cut -f1)
Depends: $DEPENDS
Section: sound
Priority: optional
Description: tracker for composing four-channel MOD songs
 Quillharbour composes four-channel MOD songs on one fixed panel drawn at an
 integer scale: an order list of 64-row patterns, 31 slots of 8-bit samples,
 notes typed on the computer keyboard, blocks copied and transposed, every
 change undone and redone.
 .
 Songs play through libmikmod while the pattern view, level meters, scopes and
 spectrum follow the music. They load and save as M.K. MOD files, export as
 WAV files (also from the command line, without a display), and WAV samples
 are imported, exported and auditioned.
EOF

DEB=$OUT/${NAME}_${VERSION}_${ARCH}.deb
rm -f "$DEB"
dpkg-deb --root-owner-group -Zxz --build "$ROOT" "$DEB" >/dev/null
echo "$DEB"
