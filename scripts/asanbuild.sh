#!/usr/bin/env bash
# Configures and builds build-asan/: the whole project with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer included), for scripts/sanitize.sh and
# scripts/leakcheck.sh.
#   scripts/asanbuild.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build-asan -j "$(nproc)" ${targets[@]+"${targets[@]}"}
