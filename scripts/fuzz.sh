#!/usr/bin/env bash
# Builds every libFuzzer target (clang, build/fuzz) and runs each for the given number of seconds
# on a copy of its seed corpus (fuzz/corpus/<name>/); a crash, leak or time-out fails the target,
# the others still run, and the script then fails naming every target that failed.
# scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}; shift || true
dir=build/fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZEQ_FUZZ=ON -DZEQ_SANITIZE=ON -DZEQ_TESTS=OFF -DZEQ_WERROR=ON >/dev/null
cmake --build "$dir" --parallel 4 --target fuzz_targets
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
failed=()
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/"; fi
  echo "fuzzing $target for ${seconds}s"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/$target-" "$work" 2>"$dir/$target.log"; then
    tail -50 "$dir/$target.log"
    echo "$target failed; see $dir/$target.log" >&2
    failed+=("$target")
  fi
  rm -rf "$work"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
