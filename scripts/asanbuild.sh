#!/usr/bin/env bash
# Configures and builds build-asan/: the whole project with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer included), for scripts/sanitize.sh and
# scripts/leakcheck.sh.
#   scripts/asanbuild.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# -O1 -g1: the sanitizers' own advice, and line tables are all their reports need; -O2 -g made
# the Ceres and Qt Charts files take three times as long to compile. The front ends' glue
# (report, plot, ui, cli, python) computes little and builds at -O0, a third faster; gold links.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DMIRELKA_BENCHMARKS=OFF -DMIRELKA_FRONT_END_OPTIONS=-O0 \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers -fuse-ld=gold" -DCMAKE_SHARED_LINKER_FLAGS="-fuse-ld=gold" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-asan -j "$(nproc)" ${targets[@]+"${targets[@]}"}
