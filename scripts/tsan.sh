#!/usr/bin/env bash
# Builds the study library and its tests with g++ under ThreadSanitizer in build-tsan/ and runs
# them: any data race report fails the run. oneTBB's own library is not instrumented; see
# tests/tsan.supp for the one suppression that leaves.
#   scripts/tsan.sh [GTEST-OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizer="-fsanitize=thread"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="$sanitizer -fno-omit-frame-pointer" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizer" >/dev/null
cmake --build build-tsan -j "$(nproc)" --target study_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
build-tsan/tests/study_tests "$@"
