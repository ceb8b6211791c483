#!/usr/bin/env bash
# Builds the libraries, the programs and every test with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then runs ctest there: any sanitizer report ends
# its test program and fails it.
#   scripts/sanitize.sh [CTEST-OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/asanbuild.sh

export QT_QPA_PLATFORM=offscreen
# Leaks are looked for in a separate check of a whole window session, not here.
export ASAN_OPTIONS="detect_leaks=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest --output-on-failure -j "$(nproc)" "$@"
