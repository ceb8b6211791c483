#!/usr/bin/env bash
# Line and branch coverage of platform/ and model/ by their GoogleTest suites: builds
# build-cov/ with g++ --coverage, runs platform_tests and model_tests, and sums up gcov's
# per-file counts in a table (only gcov, which comes with g++, is needed).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-cov

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_CXX_FLAGS="--coverage" -DCMAKE_EXE_LINKER_FLAGS="--coverage" >/dev/null
cmake --build "$build" -j "$(nproc)" --target platform_tests model_tests >"$build/build.log" 2>&1 ||
    { cat "$build/build.log"; exit 1; }

find "$build" -name '*.gcda' -delete
for suite in platform_tests model_tests; do
    "$build/tests/$suite" --gtest_brief=1 >"$build/$suite.log" 2>&1 ||
        { cat "$build/$suite.log"; echo "$suite failed"; exit 1; }
done

# gcov runs once per object, the tests' included: an inline function of a header is counted in
# whichever object the linker kept, so a line or branch counts once, as covered if any object
# covered it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
object=0
while IFS= read -r counts; do
    object=$((object + 1))
    mkdir "$work/$object"
    (cd "$work/$object" && gcov -b -c -p "$counts" >/dev/null 2>&1)
done < <(find "$root/$build" -name '*.gcda')

find "$work" -name '*.gcov' -print0 | xargs -0 awk -v root="$root/" '
    FNR == 1 { file = ""; copy = ""; separator = 0 }
    /^ *-: *0:Source:/ {
        source = substr($0, index($0, "Source:") + 7)
        file = index(source, root) == 1 && source ~ /\/(platform|model)\// ? substr(source, length(root) + 1) : ""
        next
    }
    file == "" { next }
    /^------------------$/ { separator = 1; next }
    separator && /^[^ ]+:$/ { copy = $0; separator = 0; next }
    separator { copy = ""; separator = 0 }
    /^ *[-0-9#=]+\*?: *[0-9]+:/ {
        split($0, field, ":")
        count = field[1]; gsub(/[ *]/, "", count)
        line = field[2] + 0
        if (copy == "" && count != "-") {
            key = file SUBSEP line
            if (!(key in executable)) { executable[key] = 1; lines[file]++ }
            if (count ~ /^[0-9]+$/ && count > 0 && !(key in hit)) { hit[key] = 1; linesHit[file]++ }
        }
        next
    }
    /^branch / {
        key = file SUBSEP copy SUBSEP line SUBSEP $2
        if (!(key in branch)) { branch[key] = 1; branches[file]++ }
        if ($3 == "taken" && !(key in run)) { run[key] = 1; branchesRun[file]++ }
        if ($3 == "taken" && $4 > 0 && !(key in taken)) { taken[key] = 1; branchesTaken[file]++ }
    }
    END {
        for (f in lines)
            print f, lines[f] + 0, linesHit[f] + 0, branches[f] + 0, branchesRun[f] + 0, branchesTaken[f] + 0
    }' | sort | awk '
    function row(label, l, lh, b, br, bt) {
        printf "%-28s %6d %8.1f%% %8d %9.1f%% %9.1f%%\n", label, l, 100 * lh / l,
               b, b ? 100 * br / b : 100, b ? 100 * bt / b : 100
    }
    BEGIN { printf "%-28s %6s %9s %8s %10s %10s\n", "file", "lines", "covered", "branches", "executed", "taken" }
    $2 > 0 { row($1, $2, $3, $4, $5, $6); L += $2; LH += $3; B += $4; BR += $5; BT += $6 }
    END { row("total", L, LH, B, BR, BT) }'
