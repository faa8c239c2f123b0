#!/usr/bin/env bash
# Builds tests/subproject, a project that takes this checkout in with add_subdirectory() and links
# the profile library and the link control: only the targets it needs, Release, no sanitizers,
# warnings as errors; then runs it on a fixture profile.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/subproject
cmake -S tests/subproject -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEQ_WERROR=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target profile_summary
summary=$("$dir/profile_summary" tests/fixtures/profile/meter_new_style.tvp)
expected="bus 03, 1 meters"
if [ "$summary" != "$expected" ]; then
  echo "subproject: profile_summary printed '$summary', expected '$expected'" >&2
  exit 1
fi
echo "subproject: $summary"
