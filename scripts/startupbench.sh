#!/usr/bin/env bash
# mirelka-cli as whole processes, side by side in one hyperfine run: --version, the default run,
# and a process making the default run's number of bare exponentials (its work at least); then
# the CPU time of each (user + system) from the same run's JSON.
#   scripts/startupbench.sh [hyperfine options]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j "$(nproc)" --target mirelka-cli mirelka_bench mirelka_bareexp >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
build/bench/mirelka_bench --benchmark_filter='^BareExp$' --benchmark_min_time=0.01 --benchmark_out="$out" \
  --benchmark_out_format=json >/dev/null
count=$(python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["benchmarks"][0]["evaluations"]))' "$out")
hyperfine -N --warmup 20 --runs 300 --export-json "$out" "$@" \
  -n "mirelka-cli --version" "build/cli/mirelka-cli --version" \
  -n "mirelka-cli (default run)" "build/cli/mirelka-cli" \
  -n "mirelka-cli --exact --json" "build/cli/mirelka-cli --exact --json" \
  -n "bare exp x $count" "build/bench/mirelka_bareexp $count"
python3 - "$out" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f'{r["command"]:32s} wall {r["mean"]*1e3:7.2f} ms   cpu {(r["user"]+r["system"])*1e3:7.2f} ms')
PY
