#!/usr/bin/env bash
# Checks that the source folders stand in layers, installs what is missing, builds the test
# configuration (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test with ctest;
# then builds the libraries as another project's subdirectory, checks an install into a temporary
# prefix, and fuzzes briefly. Each stage says how long it took, so a slow one shows in CI's log.
set -euo pipefail
cd "$(dirname "$0")"
stage() {
  local TIMEFORMAT="test.sh: $1 took %0R s (%0U s user, %0S s system)"
  time "$@"
}
stage ./scripts/check-layers.sh
stage ./scripts/deps.sh
# Line tables are all a sanitizer's report needs; full debug information costs a tenth of the build.
stage ./scripts/build.sh build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DZEQ_SANITIZE=ON \
  -DZEQ_TESTS=ON -DZEQ_WERROR=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# Most tests wait on timers more than they compute: two for each core keep the cores busy.
stage ctest --test-dir build/test --output-on-failure --parallel "$(($(nproc) * 2))" --timeout 300
stage ./scripts/subproject.sh
stage ./scripts/install-check.sh
if [ -x scripts/fuzz.sh ] && command -v clang++ >/dev/null; then
  stage ./scripts/fuzz.sh 10
fi
