#!/usr/bin/env bash
# setup.sh: installs the Debian 12 packages that building, running and testing need.
# Safe to run again; uses sudo only when not already root.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake pkg-config git
  libglfw3-dev libgl1-mesa-dev libgl1-mesa-dri
  libopenal-dev libopenal1 libmikmod-dev libsdl2-2.0-0
  libstb-dev libgtk-3-dev libx11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb x11-utils xdotool x11-xkb-utils xauth
  sox
  libsndfile1-dev libsamplerate0-dev
  librtmidi-dev libjack-jackd2-dev jackd2
  dpkg-dev lintian appstream
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  # Passed through env: sudo drops the caller's environment, and jackd2 would otherwise stop
  # the install to ask about realtime priority.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
