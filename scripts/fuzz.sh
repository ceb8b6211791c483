#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/, runs each for SECONDS
# (default 30) on a scratch copy of its seed corpus, and prints executions, speed and coverage
# per target. Exits non-zero when any target crashes; the input is kept in build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
build=build-fuzz
targets=(texttofloat formatfloat characteristicrun curvereader shadereader)

CXX=clang++ cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

# Each target runs single-threaded: as many run side by side as the machine has cores.
run() {
    local t=$1 corpus="$scratch/$1" artifacts="$build/artifacts/$1/"
    mkdir -p "$corpus" "$artifacts"
    cp fuzz/corpus/"$t"/* "$corpus"/
    local options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=20 -artifact_prefix="$artifacts")
    # The writer's input is one double.
    [ "$t" = formatfloat ] && options+=(-max_len=8)
    local code=0
    "$build/${t}_fuzz" "${options[@]}" "$corpus" >"$build/$t.log" 2>&1 || code=$?
    echo "$code" >"$scratch/$t.status"
}
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n; done
    run "$t" &
done
wait

status=0
printf '%-18s %12s %8s %6s %7s  %s\n' target executions exec/s cov ft result
for t in "${targets[@]}"; do
    log="$build/$t.log"
    result=ok
    if [ "$(cat "$scratch/$t.status")" != 0 ]; then
        result="FAILED, see $log"
        status=1
    fi
    coverage=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1 || true)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$coverage")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$coverage")
    printf '%-18s %12s %8s %6s %7s  %s\n' "$t" "$(stat number_of_executed_units "$log")" \
        "$(stat average_exec_per_sec "$log")" "${cov:-?}" "${ft:-?}" "$result"
    if [ "$result" != ok ]; then
        grep -E '\*\*\* (property|input)|terminate called|what\(\)|ERROR: |SUMMARY: |Test unit written to|runtime error' "$log" | head -n 20 | sed 's/^/    /'
    fi
done
exit "$status"
