#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; apt-get update only when one is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev qt6-charts-dev
  libqt6opengl6-dev libgl-dev libxkbcommon-dev libqt6svg6
  libpugixml-dev libgsl-dev libmuparser-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  socat xvfb xauth clang libclang-rt-dev ccache
  qtkeychain-qt6-dev libxlsxwriter-dev poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq </dev/null
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
