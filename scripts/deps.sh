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
  qtkeychain-qt6-dev libxlsxwriter-dev poppler-utils libxml2-utils locales
)
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq </dev/null
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
# The tests of typed numbers and dates run again under LC_ALL=de_DE.UTF-8 (decimal comma, short
# dates with two-digit years), and the entry tests under fr_FR.UTF-8 (decimal comma, a no-break
# space between thousands): the C library needs those locales generated.
for loc in de_DE fr_FR; do
  if ! locale -a 2>/dev/null | grep -qix "${loc}\.utf-\?8"; then
    $sudo_cmd sed -i "s/^# *\(${loc}\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -qx "${loc}.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" | $sudo_cmd tee -a /etc/locale.gen >/dev/null
    $sudo_cmd locale-gen >/dev/null
  fi
done
