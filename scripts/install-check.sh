#!/usr/bin/env bash
# Builds the release configuration, installs it into a temporary prefix and checks what landed:
# the program and the tools in bin/, the shipped files in share/zeq/data/, nothing else; then the
# installed zeqlink reads a fixture profile from the installed zeqsim.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DZEQ_TESTS=OFF -DZEQ_WERROR=ON
work=$(mktemp -d)
sim=""
cleanup() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install-check: $*" >&2; exit 1; }
prefix=$work/prefix
cmake --install build/release --prefix "$prefix" >/dev/null

expected=(bin/zeqsim bin/zeqlink)
if [ -f app/main.cpp ]; then expected+=(bin/ZEQ); fi
while IFS= read -r file; do expected+=("share/zeq/data/$file"); done < <(cd data && find . -type f | cut -c3-)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | cut -c3- | sort); then
  fail "the prefix does not hold exactly the program, the tools and data/ (< expected, > installed)"
fi
diff -r data "$prefix/share/zeq/data" >/dev/null || fail "the installed data/ differs from the source"

# zeqlink takes ports up to 32767 only, below the system's ephemeral range, so pick one.
export ZEQ_HOME=$work/home
held=tests/fixtures/profile/meter_new_style.tvp
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 12000))
  "$prefix/bin/zeqsim" --tcp "$port" --bus 03 --profile "$held" >"$work/sim.out" 2>"$work/sim.err" &
  sim=$!
  for _ in $(seq 50); do
    if [ -s "$work/sim.out" ] || ! kill -0 "$sim" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ "$(head -n1 "$work/sim.out")" = "$port" ]; then break; fi
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  sim=""
done
[ -n "$sim" ] || fail "zeqsim did not start: $(cat "$work/sim.err")"
"$prefix/bin/zeqlink" read --tcp "127.0.0.1:$port" --bus 03 --timeout 30 --out "$work/read.tvp" \
  || fail "zeqlink could not read the profile from zeqsim"
meters() { grep -o '<MeterSerialNumber>.*</MeterSerialNumber>' "$1"; }
[ "$(meters "$work/read.tvp")" = "$(meters "$held")" ] || fail "the profile read is not the one zeqsim holds"
echo "install-check: ${#expected[@]} files installed; the installed zeqlink read the profile from zeqsim"
