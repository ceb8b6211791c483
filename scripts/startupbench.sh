#!/usr/bin/env bash
# mirelka-cli as whole processes, side by side in one hyperfine run: the smallest C++ program
# (mirelka_oneline: static libstdc++, one line out), --version of both programs, a 26-point fit
# (handed over to mirelka-cli-full, which loads Qt only for pictures), the default run, the exact
# run and a process making the default run's number of bare exponentials (its work at least);
# then the CPU time of each (user + system) from the same run's JSON, and its ratio to the
# smallest program's. On a busy machine every mean grows; the fastest run (min) is then the
# steadier figure.
#   scripts/startupbench.sh [hyperfine options]   (default: --warmup 20 --runs 300)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j "$(nproc)" --target mirelka-cli mirelka-cli-full mirelka_bench mirelka_bareexp mirelka_oneline >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$work/results.json"
build/bench/mirelka_bench --benchmark_filter='^BareExp$' --benchmark_min_time=0.01 --benchmark_out="$out" \
  --benchmark_out_format=json >/dev/null
count=$(python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["benchmarks"][0]["evaluations"]))' "$out")
# A 26-point curve of a 25 cm^2 cell, solved exactly.
build/cli/mirelka-cli --exact --S 25.52 --Jo 1.2174e-8 --Jph 0.029811 --Rs 0.0365469 --Rsh 52.88979 --n 1.475956 \
  --T 306.15 --from -0.2 --step 0.0316 --to 0.59 --points "$work/cell.csv" >/dev/null
options=("$@")
[ $# -gt 0 ] || options=(--warmup 20 --runs 300)
hyperfine -N --export-json "$out" "${options[@]}" \
  -n "mirelka_oneline" "build/bench/mirelka_oneline" \
  -n "mirelka-cli --version" "build/cli/mirelka-cli --version" \
  -n "mirelka-cli-full --version" "build/cli/mirelka-cli-full --version" \
  -n "mirelka-cli fit (26 points)" "build/cli/mirelka-cli fit $work/cell.csv --S 25.52 --T 306.15" \
  -n "mirelka-cli (default run)" "build/cli/mirelka-cli" \
  -n "mirelka-cli --exact --json" "build/cli/mirelka-cli --exact --json" \
  -n "bare exp x $count" "build/bench/mirelka_bareexp $count"
python3 - "$out" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
smallest = results[0]
cpu = lambda r: r["user"] + r["system"]
for r in results:
    print(f'{r["command"]:32s} wall {r["mean"]*1e3:7.2f} ms   cpu {cpu(r)*1e3:7.2f} ms ({cpu(r)/cpu(smallest):5.2f} x)'
          f'   min {r["min"]*1e3:7.2f} ms ({r["min"]/smallest["min"]:5.2f} x)')
PY
