#!/usr/bin/env bash
# Checks that the source folders stand in layers, installs what is missing, builds the test
# configuration (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test with ctest;
# then builds the libraries as another project's subdirectory, checks an install into a temporary
# prefix, and fuzzes briefly.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/check-layers.sh
./scripts/deps.sh
./scripts/build.sh build/test -DCMAKE_BUILD_TYPE=Debug -DZEQ_SANITIZE=ON -DZEQ_TESTS=ON -DZEQ_WERROR=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)" --timeout 300
./scripts/subproject.sh
./scripts/install-check.sh
if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null; then
  ./scripts/fuzz.sh 10
fi
