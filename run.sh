#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DZEQ_TESTS=OFF
if [ -x build/release/app/ZEQ ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "ZEQ needs a display: no DISPLAY or WAYLAND_DISPLAY is set (try: xvfb-run -a ./run.sh)." >&2
    exit 2
  fi
  exec build/release/app/ZEQ "$@"
fi
echo "Built the libraries and tools in build/release (the program itself is not built yet):"
find build/release -maxdepth 3 -type f \( -name '*.a' -o -perm -u+x \) ! -name '*.sh' \
  ! -path '*/CMakeFiles/*' | sort
