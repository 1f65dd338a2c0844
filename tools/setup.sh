#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Brick Runner need.
# Does nothing when all of them are present; runs `apt-get update` once, only when
# something is missing. Safe to run on every build.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbullet-dev libsdl2-dev libepoxy-dev libsdl2-ttf-dev
  libegl1 libegl-mesa0
  libstb-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev
  desktop-file-utils appstream help2man librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  jq valgrind python3
  chromium chromium-driver
  fluidsynth fluid-soundfont-gm vorbis-tools
  clang libclang-rt-14-dev libtsan2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
