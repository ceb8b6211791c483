#!/usr/bin/env bash
# mirelka-cli: outputs, messages and exit statuses.
#   tests/cli_test.sh MIRELKA-CLI [SECTION...]
# The checks come in sections, each begun by a `section NAME` line; ctest runs each section as a
# test of its own (cli.NAME), side by side with the others. Without SECTION every section runs.
# An `expect` row belongs to the section above it; any other check goes inside an
# `if selected; then ... fi` block, so that it runs with its section alone. The files the checks
# read are made outside those blocks, where every section finds them.
set -u
cli=$(realpath "$1")
shift
wanted=("$@")
# Qt warns about a missing XDG_RUNTIME_DIR when it draws the chart; none of that may reach stderr.
unset XDG_RUNTIME_DIR
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0
section=""
sections=()

# section NAME: the rows and checks below, up to the next section, are NAME's.
section() {
    section="$1"
    sections+=("$1")
}

# selected: whether the current section's checks run
selected() {
    [ ${#wanted[@]} -eq 0 ] && return 0
    local w
    for w in "${wanted[@]}"; do
        [ "$w" = "$section" ] && return 0
    done
    return 1
}

# matches FILE PATTERN: the file has a line matching the pattern, or is empty for ''
matches() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -qE -- "$2" "$1"; fi
}

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN -- ARGS...
expect() {
    selected || return 0
    local name="$1" status="$2" out="$3" err="$4"
    shift 5
    "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    if [ "$got" -ne "$status" ] || ! matches "$tmp/out" "$out" || ! matches "$tmp/err" "$err"; then
        echo "FAIL $name: status $got (want $status)"
        echo "  stdout: $(head -c 400 "$tmp/out")"
        echo "  stderr: $(head -c 400 "$tmp/err")"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

section run
expect "default figures" 0 '^Voc   0\.65529502  V$' '' --
expect "Isc line" 0 '^Isc   0\.004999  A$' '' --
expect "FF has no unit" 0 '^FF    0\.767313453$' '' --
expect "Rsc line" 0 '^Rsc   50009\.969268534  Ω$' '' --
expect "blanks around a text" 0 '^Voc   0\.65529502  V$' '' -- --S " 0.5 "
expect "json" 0 '^\{"Voc":0\.65529501706[0-9]*,"Isc":.*"points":1000,"unconverged":76\}$' '' -- --json
expect "points to stdout" 0 '^V,I,converged$' '' -- --points -
expect "comma is not the separator" 1 '' "^mirelka-cli: '0,5' は浮動小数点数ではありません\.$" -- --S 0,5
expect "empty text" 1 '' "^mirelka-cli: '' は浮動小数点数ではありません\.$" -- --Jph ""
expect "first failing field wins" 1 '' "^mirelka-cli: 'x' は浮動小数点数ではありません\.$" -- --Rsh 0 --Jo x --T y
expect "Rsh zero" 1 '' '^mirelka-cli: 0 による浮動小数点数除算\.$' -- --Rsh 0
expect "n zero" 1 '' '^mirelka-cli: 0 による浮動小数点数除算\.$' -- --n 0
expect "S zero" 1 '' '^mirelka-cli: 不正な浮動小数点数演算命令\.$' -- --S 0
expect "input beyond a double" 1 '' '^mirelka-cli: 浮動小数点数のオーバーフロー\.$' -- --S 1e500
expect "no convergence" 1 '' '^mirelka-cli: どの電圧でも電流が収束しませんでした\.$' -- --Jph 20e-3
expect "exp overflow reported" 1 '' '^mirelka-cli: exp: OVERFLOW error$' -- --Rs 5000
expect "points file not writable" 1 '' "^mirelka-cli: cannot write '$tmp/none/p\.csv': No such file or directory\.$" -- --points "$tmp/none/p.csv"
expect "unknown option" 2 '' '^usage: mirelka-cli ' -- --bogus
expect "missing value" 2 '' '^mirelka-cli: --S: .*missing' -- --S
expect "help" 0 '^usage: mirelka-cli ' '' -- --help
expect "help tells of a partial run" 0 'fails part-way still writes' '' -- --help
expect "version" 0 '^mirelka-cli 1\.1$' '' -- --version

# The two spellings of an option; the last of a repeated one counts.
expect "--S=TEXT" 0 '^Voc   0\.65529502  V$' '' -- --S=0.5 --Jo=1e-13 --T=300
expect "--S=TEXT is read" 1 '' "^mirelka-cli: '0,5' は浮動小数点数ではありません\.$" -- --S=0,5
expect "last one counts" 0 '^Voc   0\.65529502  V$' '' -- --S 9 --S=0.5

# The run subcommand is the default run.
expect "run" 0 '^Voc   0\.65529502  V$' '' -- run
expect "run --S=TEXT" 1 '' "^mirelka-cli: 'abc' は浮動小数点数ではありません\.$" -- run --S=abc
expect "run, unknown option" 2 '' '^usage: mirelka-cli run ' -- run --bogus
expect "option before run" 2 '' '^usage: mirelka-cli run ' -- --S 1 run
expect "one output on stdout" 2 '' '^usage: mirelka-cli ' -- --points - --png -
expect "empty output name" 2 '' '^usage: mirelka-cli ' -- --points ""

# Nothing reaches standard output before the parameters are read.
expect "refused, points to stdout" 1 '' "^mirelka-cli: 'abc' は" -- --S abc --points -
expect "refused, png to stdout" 1 '' "^mirelka-cli: 'abc' は" -- --S abc --png -
expect "png, no Qt message" 0 '^Voc   0\.65529502  V$' '' -- --png "$tmp/chart.png"
expect "directory as output" 1 '' "^mirelka-cli: cannot write '$tmp': Is a directory\.$" -- --points "$tmp"

# Every output, standard output included, reports a write it cannot complete.
if selected; then
full_cases=(
    "figures|standard output|"
    "json|standard output|--json"
    "points -|standard output|--points -"
    "png -|standard output|--png -"
    "help|standard output|--help"
    "version|standard output|--version"
    "points /dev/full|/dev/full|--points /dev/full"
    "png /dev/full|/dev/full|--png /dev/full"
)
for case in "${full_cases[@]}"; do
    IFS='|' read -r name output args <<<"$case"
    # shellcheck disable=SC2086
    "$cli" $args >/dev/full 2>"$tmp/err"
    got=$?
    if [ "$got" -ne 1 ] || ! grep -qx "mirelka-cli: cannot write '$output': No space left on device\." "$tmp/err"; then
        echo "FAIL full disk, $name: status $got, stderr: $(head -c 400 "$tmp/err")"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
fi

section exact
# The exact mode: figures with 10 significant digits, JSON with the maximum power point, curves
# of any size, and refusals of what it cannot solve. (The numbers themselves are checked in
# exactcell_test against a 50-digit solution; here the default cell's Voc is the grid search's
# within its grid, the real cell's what its data sheet gives.)
cell=(--S 25.52 --Jo 1.2174e-8 --Jph 0.029811 --Rs 0.0365469 --Rsh 52.88979 --n 1.475956 --T 306.15)
module=(--S 243.36 --Jo 4.6e-11 --Jph 0.037 --Rs 0.35 --Rsh 300 --n 72 --T 298.15)
expect "exact Voc" 0 '^Voc   0\.6553[0-9]{6}  V$' '' -- --exact
expect "exact Isc keeps its zeros" 0 '^Isc   0\.004999000[0-9]{3}  A$' '' -- --exact
expect "exact FF" 0 '^FF    0\.767[0-9]{7}$' '' -- --exact
expect "exact Rsc" 0 '^Rsc   5000[0-9]\.[0-9]{5}  Ω$' '' -- --exact
expect "exact, real cell" 0 '^Isc   0\.76[0-9]{8}  A$' '' -- --exact "${cell[@]}"
expect "exact, module" 0 '^Voc   3[0-9]\.[0-9]{8}  V$' '^mirelka-cli: warning: Eff is 1024 %, above 100 %: S is the area of one cell' -- --exact "${module[@]}"
expect "exact json" 0 '^\{"Voc":0\.6553[0-9]*,"Isc":.*,"Vmp":0\.5[0-9]*,"Imp":0\.004[0-9]*,"points":1001,"mode":"exact"\}$' '' -- --exact --json
expect "exact, dark cell" 0 '^FF    -$' '' -- --exact --Jph 0
expect "exact json, dark cell" 0 '^\{"Voc":0,"Isc":0,"Pmax":0,"FF":null,"Eff":0,' '' -- --exact --json --Jph 0
expect "exact as subcommand option" 0 '^Voc   0\.6553[0-9]{6}  V$' '' -- run --exact
expect "exact, Rsh 0" 1 '' '^mirelka-cli: Rsh must be greater than 0\.$' -- --exact --Rsh 0
expect "exact, Jph below 0" 1 '' '^mirelka-cli: Jph must be 0 or greater\.$' -- --exact --Jph -1e-3
expect "exact, unreadable text" 1 '' "^mirelka-cli: 'x' は浮動小数点数ではありません\.$" -- --exact --n x
expect "exact, figures beyond a double" 1 '' '^mirelka-cli: the figures of this cell lie outside the range of a double\.$' -- --exact --Jph 1e-300 --S 1e-10
expect "exact, step 0" 1 '' '^mirelka-cli: --step must be greater than 0\.$' -- --exact --step 0
expect "exact, to below from" 1 '' '^mirelka-cli: --to must not be below --from\.$' -- --exact --from 0.5 --to 0.4
expect "exact, from beyond the end" 1 '' '^mirelka-cli: --from must not lie beyond' -- --exact --from 2
expect "exact, too many points" 1 '' 'at most 10000000 points\.$' -- --exact --step 1e-8
# A second diode: JSON names it only when --Jo2 is given; without it the same bytes as one diode.
expect "exact, second diode" 0 '^Voc   0\.6544861783  V$' '' -- --exact --Jo2 1e-9
expect "exact json, second diode" 0 '"points":1001,"mode":"exact","Jo2":1e-09,"n2":2\}$' '' -- --exact --json --Jo2 1e-9
expect "exact json, no second diode" 0 '"mode":"exact"\}$' '' -- --exact --json --n2 3
expect "exact, Jo2 below 0" 1 '' '^mirelka-cli: Jo2 must be 0 or greater\.$' -- --exact --Jo2 -1e-9
expect "exact, n2 zero" 1 '' '^mirelka-cli: n2 must be greater than 0\.$' -- --exact --Jo2 1e-9 --n2 0
expect "Jo2 needs exact" 2 '' '^mirelka-cli: --Jo2 needs --exact\.$' -- --Jo2 1e-9
if selected; then
if ! cmp -s <("$cli" --exact --points - --Jo2 0) <("$cli" --exact --points -); then
    echo "FAIL exact, Jo2 0 is one diode"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi
expect "exact, unreadable step" 1 '' "^mirelka-cli: '1e-3V' は" -- --exact --step 1e-3V
expect "range needs exact" 2 '' '^mirelka-cli: --to needs --exact\.$' -- --to 0
expect "exact, microampere cell" 0 '^Isc   9\.99[0-9]{7}e-07  A$' '' -- --exact --S 0.01 --Jo 1e-12 --Jph 1e-4 --Rs 100 --Rsh 1e7 --n 1.2
expect "exact points" 0 '^-0\.2,-0\.005003?[0-9]*$' '' -- --exact --points -
expect "exact points header" 0 '^V,I$' '' -- --exact --points - --from 0 --to 0.01 --step 0.005
# A module's curve runs on to the first step at or beyond its Voc.
if selected; then
"$cli" --exact "${module[@]}" --points "$tmp/module.csv" >/dev/null
voc=$("$cli" --exact "${module[@]}" --json | sed 's/^{"Voc":\([^,]*\),.*/\1/')
if ! awk -F, -v voc="$voc" 'NR == 2 && $1 != -0.2 { exit 1 }
        NR > 1 { before = last; last = $1 }
        END { exit !(last >= voc && before < voc) }' "$tmp/module.csv"; then
    echo "FAIL exact module points: $(wc -l <"$tmp/module.csv") lines, ends $(tail -1 "$tmp/module.csv"), Voc $voc"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section conditions
# Conditions and modules: the cell at another irradiance and temperature, N cells in series.
expect "conditions in json" 0 '"mode":"exact","conditions":\{"G":800,"Tcell":320,"cells":36,"Jo":[0-9.e-]+,"Jph":0\.00808,"Rsh":62500\}\}$' '' -- --exact --json --G 800 --Tcell 320 --cells 36
expect "conditions in json, model option alone" 0 '"conditions":\{"G":1000,"Tcell":300,"cells":1,"Jo":1e-13,"Jph":0\.01,"Rsh":50000\}\}$' '' -- --exact --json --Eg 1.5
expect "condition needs exact" 2 '' '^mirelka-cli: --Tcell needs --exact\.$' -- --Tcell 300
expect "model option needs exact" 2 '' '^mirelka-cli: --alpha needs --exact\.$' -- run --alpha 0
for refusal in "G 0|G must be a finite number greater than 0" "G -5|G must be a finite number greater than 0" \
    "Tcell 0|Tcell must be a finite number greater than 0" "cells 0|cells must be a whole number from 1 to 1000000" \
    "cells 2.5|cells must be a whole number from 1 to 1000000" "cells 1e7|cells must be a whole number from 1 to 1000000" \
    "Eg 0|Eg must be a finite number greater than 0" "Eg -1.1|Eg must be a finite number greater than 0" \
    "dEgdT nan|dEgdT: 'nan' は浮動小数点数ではありません" "alpha 1e999|alpha: 浮動小数点数のオーバーフロー" \
    "Tcell x|Tcell: 'x' は浮動小数点数ではありません"; do
    option=${refusal%%|*}
    # shellcheck disable=SC2086
    expect "exact refuses --$option" 1 '' "^mirelka-cli: ${refusal#*|}\\.\$" -- --exact --${option% *} "${option#* }"
done
# At 1000 W/m^2, the cell's own temperature and one cell, the same bytes as without the options.
if selected; then
for output in "--points -" "--json" ""; do
    # shellcheck disable=SC2086
    "$cli" --exact "${cell[@]}" $output >"$tmp/plain" 2>&1
    # shellcheck disable=SC2086
    "$cli" --exact "${cell[@]}" --G 1000 --Tcell 306.15 --cells 1 $output 2>&1 | sed 's/,"conditions":{[^}]*}}$/}/' >"$tmp/reference"
    if ! cmp -s "$tmp/plain" "$tmp/reference"; then
        echo "FAIL reference conditions, output '$output': $(diff "$tmp/plain" "$tmp/reference" | head -4)"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
# A module of 36 cells: Voc 36 times the cell's, Isc the cell's, its curve the cell's at V / 36.
one=$("$cli" --exact "${cell[@]}" --json)
many=$("$cli" --exact "${cell[@]}" --json --cells 36)
"$cli" --exact "${cell[@]}" --cells 36 --points - --from 0 --step 0.36 --to 18 >"$tmp/m36.csv"
"$cli" --exact "${cell[@]}" --points - --from 0 --step 0.01 --to 0.5 >"$tmp/m1.csv"
if ! awk -v one="$one" -v many="$many" 'function get(s, k) { match(s, "\"" k "\":[^,]*"); return substr(s, RSTART + length(k) + 3, RLENGTH - length(k) - 3) }
        BEGIN { r = get(many, "Voc") / get(one, "Voc") / 36 - 1; e = get(many, "Eff") / get(one, "Eff") - 1
                if (r * r > 1e-24 || get(many, "Isc") != get(one, "Isc") || e * e > 1e-24) exit 1 }' ||
    ! paste -d, "$tmp/m1.csv" "$tmp/m36.csv" | awk -F, 'NR > 1 { d = $2 - $4; if (d * d > 1e-24 * $2 * $2 + 1e-30) exit 1 }'; then
    echo "FAIL module of 36 cells: $one / $many"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section matrix
# matrix: the 28 conditions of IEC 61853-1, G ascending outside, Tcell inside.
expect "matrix header" 0 '^G,Tcell,Voc,Isc,Pmax,FF,Eff,Vmp,Imp$' '' -- matrix
expect "matrix json coefficients" 0 '\],"alpha_Isc":0\.000[0-9]*,"beta_Voc":-0\.00[0-9]*,"gamma_Pmax":-0\.00[0-9]*,"alpha_Isc_abs":[0-9.e-]*,"beta_Voc_abs":-[0-9.e-]*,"gamma_Pmax_abs":-[0-9.e-]*\}$' '' -- matrix --json "${cell[@]}" --cells 36
expect "matrix refuses cells 0" 1 '' '^mirelka-cli: cells must be a whole number from 1 to 1000000\.$' -- matrix --cells 0
expect "matrix refuses Eg 0" 1 '' '^mirelka-cli: Eg must be a finite number greater than 0\.$' -- matrix --Eg 0
expect "matrix takes no G" 2 '' '^usage: mirelka-cli matrix' -- matrix --G 800
expect "matrix help names the left-out conditions" 0 '1100 W/m\^2 at 288\.15 K, 100 W/m\^2 at 323\.15 and' '' -- matrix --help
if selected; then
"$cli" matrix "${cell[@]}" --cells 60 --out "$tmp/matrix.csv" --png "$tmp/matrix.png" >"$tmp/out" 2>"$tmp/err"
"$cli" --exact "${cell[@]}" --cells 60 --G 400 --Tcell 323.15 --json >"$tmp/exact400.json"
voc400=$(sed 's/^{"Voc":\([^,]*\),.*/\1/' "$tmp/exact400.json")
if [ "$(wc -l <"$tmp/matrix.csv")" -ne 29 ] || [ -s "$tmp/out" ] || [ -s "$tmp/err" ] ||
    [ "$(cut -d, -f1,2 "$tmp/matrix.csv" | sed -n '2p;5p;6p;29p' | tr '\n' ' ')" != "100,288.15 100,348.15 200,288.15 1100,348.15 " ] ||
    [ "$(grep '^400,323.15,' "$tmp/matrix.csv" | cut -d, -f3)" != "$voc400" ] ||
    [ "$(od -An -tx1 -j12 -N12 "$tmp/matrix.png" | tr -d ' \n')" != 494844520000032000000258 ]; then
    echo "FAIL matrix: $(head -3 "$tmp/matrix.csv") Voc at 400 W/m^2 $voc400, $(head -c 200 "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section study-conditions
# study --exact varies the conditions like the seven parameters; its rows are the single runs'.
expect "study of conditions: header" 0 '^S,Jo,Jph,Rs,Rsh,n,T,G,Tcell,cells,Voc,Isc,' '' -- study --exact --quiet "${cell[@]}" --vary Tcell=273.15:348.15:16
expect "study of Tcell needs exact" 2 '' '^mirelka-cli: --vary Tcell needs --exact\.$' -- study --quiet --vary Tcell=273.15:348.15:16
expect "study --G needs exact" 2 '' '^mirelka-cli: --G needs --exact\.$' -- study --quiet --G 800 --vary Rs=1:2:2
expect "study of cells, not whole" 2 '' 'cells takes whole numbers' -- study --exact --quiet --vary cells=1:60:7
if selected; then
"$cli" study --exact --quiet "${cell[@]}" --G 800 --vary cells=1:60:2 --vary Tcell=273.15:348.15:4 >"$tmp/study-conditions.csv"
single=$("$cli" --exact "${cell[@]}" --G 800 --cells 60 --Tcell 323.15 --json | sed 's/^{"Voc":\([^,]*\),"Isc":\([^,]*\),.*/\1,\2/')
row=$(grep '^25\.52,.*,800,323\.15,60,' "$tmp/study-conditions.csv" | cut -d, -f11,12)
if [ "$(wc -l <"$tmp/study-conditions.csv")" -ne 9 ] || [ -z "$row" ] || [ "$row" != "$single" ]; then
    echo "FAIL study of conditions: row '$row', single run '$single'"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section fit-cells
# fit --cells: a module's curve gives one cell's parameters and the module's figures.
"$cli" --exact --S 156.25 --Jo 1e-12 --Jph 0.035 --Rs 0.004 --Rsh 400 --n 1.3 --T 300 --cells 36 --points "$tmp/m36.csv" --step 0.25 >/dev/null
expect "fit --cells gives the cell's n" 0 '^n     1\.300000000 ' '' -- fit "$tmp/m36.csv" --S 156.25 --T 300 --cells 36
expect "fit --cells, the module's Voc" 0 '^Voc   2[0-9]\.[0-9]{8}  V$' '' -- fit "$tmp/m36.csv" --S 156.25 --T 300 --cells 36
expect "fit --cells in json" 0 '"cells":36,"figures":\{"Voc":2[0-9.]*,' '' -- fit "$tmp/m36.csv" --S 156.25 --T 300 --cells 36 --json
expect "fit without --cells, n of the string" 0 '^n     46\.80000000 ' 'Eff is 831\.8 %, above 100 %' -- fit "$tmp/m36.csv" --S 156.25 --T 300
expect "fit refuses --cells 2.5" 1 '' '^mirelka-cli: cells must be a whole number from 1 to 1000000\.$' -- fit "$tmp/m36.csv" --cells 2.5

section exact-png
# --exact --png: an 800 x 600 PNG (width and height in its IHDR chunk), to a file or standard output.
expect "exact png, figures still printed" 0 '^Voc   3[0-9]\.[0-9]{8}  V$' 'warning: Eff' -- --exact "${module[@]}" --png "$tmp/exact.png"
if selected; then
"$cli" --exact "${cell[@]}" --png "$tmp/exact.png" >/dev/null
"$cli" --exact "${cell[@]}" --png - >"$tmp/exact-stdout.png" 2>"$tmp/err"
if [ "$(od -An -tx1 -j12 -N12 "$tmp/exact.png" | tr -d ' \n')" != 494844520000032000000258 ] ||
    [ "$(head -c 4 "$tmp/exact.png" | tail -c 3)" != PNG ] || ! cmp -s "$tmp/exact.png" "$tmp/exact-stdout.png" ||
    [ -s "$tmp/err" ]; then
    echo "FAIL exact png: $(od -An -tx1 -N24 "$tmp/exact.png" | head -2 | tr '\n' ' ') $(head -c 200 "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section outputs
# A refused run leaves existing outputs as they were and adds no file.
mkdir "$tmp/keep"
if selected; then
refused_cases=("--S abc" "--bogus" "--S" "run --S=abc" "--S 1 run" "--Jo x --points -" "--exact --Rsh 0"
    "--exact --step 0" "--from 0")
for args in "${refused_cases[@]}"; do
    printf 'old points\n' >"$tmp/keep/p.csv"
    printf 'old chart\n' >"$tmp/keep/c.png"
    # shellcheck disable=SC2086
    "$cli" --points "$tmp/keep/p.csv" --png "$tmp/keep/c.png" $args >"$tmp/out" 2>/dev/null
    got=$?
    if [ "$got" -eq 0 ] || [ -s "$tmp/out" ] || [ "$(cat "$tmp/keep/p.csv")" != "old points" ] ||
        [ "$(cat "$tmp/keep/c.png")" != "old chart" ] || [ "$(ls -A "$tmp/keep" | wc -l)" != 2 ]; then
        echo "FAIL refused run '$args': status $got, files: $(ls -A "$tmp/keep" | tr '\n' ' ')"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done

"$cli" --Rs 5000 >/dev/null 2>"$tmp/err"
if [ "$(grep -c 'exp: OVERFLOW error' "$tmp/err")" != 1 ]; then
    echo "FAIL exp overflow: reported $(grep -c 'exp: OVERFLOW error' "$tmp/err") times"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

"$cli" --points "$tmp/points.csv" >"$tmp/out"
if [ "$(wc -l <"$tmp/points.csv")" != 1001 ] || [ "$(sed -n 2p "$tmp/points.csv")" != "-0.2,-0.0050029992020498475,1" ] ||
    ! grep -q '^Voc' "$tmp/out"; then
    echo "FAIL points file: $(head -3 "$tmp/points.csv")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

# --png - writes the same PNG bytes to standard output, and no file called '-'.
(cd "$tmp" && "$cli" --png - >"$tmp/stdout.png" && "$cli" --png "$tmp/file.png" >/dev/null)
if ! cmp -s "$tmp/stdout.png" "$tmp/file.png" || [ "$(head -c 4 "$tmp/stdout.png" | tail -c 3)" != PNG ] ||
    [ -e "$tmp/-" ]; then
    echo "FAIL png to stdout: $(head -c 8 "$tmp/stdout.png" | od -c | head -1)"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

# A replaced file keeps its permissions; through a link the linked file is replaced.
mkdir "$tmp/replace"
printf 'old\n' >"$tmp/replace/real.csv"
chmod 640 "$tmp/replace/real.csv"
ln -s real.csv "$tmp/replace/link.csv"
"$cli" --points "$tmp/replace/link.csv" >/dev/null
if [ "$(stat -c %a "$tmp/replace/real.csv")" != 640 ] || [ ! -L "$tmp/replace/link.csv" ] ||
    [ "$(wc -l <"$tmp/replace/real.csv")" != 1001 ] || [ "$(ls -A "$tmp/replace" | wc -l)" != 2 ]; then
    echo "FAIL replaced file: $(ls -lA "$tmp/replace")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

# A run that fails after its sweep still writes what it swept.
"$cli" --S 0 --points "$tmp/partial.csv" >"$tmp/out" 2>/dev/null
if [ $? -ne 1 ] || [ "$(wc -l <"$tmp/partial.csv")" != 1001 ] || [ -s "$tmp/out" ]; then
    echo "FAIL partial run: $(wc -l <"$tmp/partial.csv") lines"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section fit
# fit: the 26-point benchmark curve of a 57 mm silicon cell at 33 °C, as the equipment gives it.
cat >"$tmp/cell.csv" <<'CURVE'
V,I
-0.2057,0.764
-0.1291,0.762
-0.0588,0.7605
0.0057,0.7605
0.0646,0.76
0.1185,0.759
0.1678,0.757
0.2132,0.757
0.2545,0.7555
0.2924,0.754
0.3269,0.7505
0.3585,0.7465
0.3873,0.7385
0.4137,0.728
0.4373,0.7065
0.459,0.6755
0.4784,0.632
0.496,0.573
0.5119,0.499
0.5265,0.413
0.5398,0.3165
0.5521,0.212
0.5633,0.1035
0.5736,-0.01
0.5833,-0.123
0.59,-0.21
CURVE
sed 's/,/,-/; s/--//; 1s/.*/V,I/' "$tmp/cell.csv" >"$tmp/model.csv"
head -20 "$tmp/cell.csv" >"$tmp/knee.csv"
printf 'V,I\n0,0.5\n0.1,abc\n' >"$tmp/text.csv"
printf 'V,I\n0,0.5\n0.1,0.4\n' >"$tmp/few.csv"
: >"$tmp/empty.csv"
expect "fit RMSE" 0 '^RMSE  0\.000773006269[0-9] +A +\(26 points' '' -- fit "$tmp/cell.csv" --S 25.52 --T 306.15
expect "fit Rs" 0 '^Rs    0\.036546945[0-9]* +Ω +± ' '' -- fit "$tmp/cell.csv" --S 25.52 --T 306.15
expect "fit area" 0 '^Jph   0\.02981144' '' -- fit "$tmp/cell.csv" --T 306.15 --S 25.52
expect "fit sign told" 0 '^sign  generated \(told by its trend against the voltage\)$' '' -- fit "$tmp/cell.csv" --S 25.52
expect "fit model sign told" 0 '^sign  model \(told' '' -- fit "$tmp/model.csv" --S 25.52
expect "fit sign given" 0 '^sign  model \(as given\)$' '' -- fit "$tmp/model.csv" --S 25.52 --current-sign model
expect "fit figures" 0 '^Voc   0\.57278040[0-9]{2}  V$' '' -- fit "$tmp/cell.csv" --S 25.52 --T 306.15
expect "fit json" 0 '^\{"Jo":3\.10684.*"sign":"generated".*"figures":\{"Voc":0\.57278040.*"Imp":[0-9.]+\},"warnings":\["Eff is 310\.7 %, above 100 %: S is the area of one cell[^"]*"\]\}$' 'warning: Eff is 310\.7 %' -- fit "$tmp/cell.csv" --T 306.15 --json
expect "fit held" 0 '"Rs":0\.03,.*"Rs_err":null,.*"held":\["Rs"\]' '' -- fit "$tmp/cell.csv" --fix Rs=0.03 --json --S 25.52
expect "fit no zero crossing" 0 '^RMSE' '^mirelka-cli: warning: the measured current never changes sign; Voc is extrapolated\.$' \
    -- fit "$tmp/knee.csv"
expect "fit missing file" 1 '' "^mirelka-cli: $tmp/none\.csv: cannot open the file: No such file or directory\.$" -- fit "$tmp/none.csv"
expect "fit empty file" 1 '' "^mirelka-cli: $tmp/empty\.csv: the file is empty\.$" -- fit "$tmp/empty.csv"
expect "fit text in a row" 1 '' "^mirelka-cli: $tmp/text\.csv:3: 'abc' in the current column is not a number\.$" -- fit "$tmp/text.csv"
expect "fit few points" 1 '' "^mirelka-cli: $tmp/few\.csv: only 2 points; a fit needs at least 6\.$" -- fit "$tmp/few.csv"
expect "fit held outside the domain" 1 '' '^mirelka-cli: Rsh must be greater than 0\.$' -- fit "$tmp/cell.csv" --fix Rsh=0
expect "fit area text" 1 '' "^mirelka-cli: '0,5' は浮動小数点数ではありません\.$" -- fit "$tmp/cell.csv" --S 0,5
expect "fit unknown held name" 2 '' '^mirelka-cli: --fix: .S=1. is not NAME=VALUE' -- fit "$tmp/cell.csv" --fix S=1
expect "fit bad columns" 2 '' '^usage: mirelka-cli fit ' -- fit "$tmp/cell.csv" --columns 0,1
expect "fit two diodes" 0 '"n2":2,.*"n2_err":[0-9.e-]+,"model":"two-diode",.*"rmse":0\.000732584' 'warning: Jo2 is at the edge' -- fit "$tmp/cell.csv" --T 306.15 --model two-diode --json
expect "fit two diodes, text" 0 '^Jo2   ' 'warning:' -- fit "$tmp/cell.csv" --T 306.15 --model two-diode
expect "fit bounds" 0 '"n":1\.2,' 'warning:' -- fit "$tmp/cell.csv" --T 306.15 --model two-diode --bounds n=1:1.2 --json
expect "fit Jo2 needs two diodes" 2 '' '^mirelka-cli: --fix: Jo2 needs --model two-diode\.$' -- fit "$tmp/cell.csv" --fix Jo2=1e-6
expect "fit bad bounds" 2 '' '^mirelka-cli: --bounds: .n=1. is not NAME=LO:HI' -- fit "$tmp/cell.csv" --bounds n=1
"$cli" --exact --S 25 --Jo 2e-12 --Jph 0 --Rs 0.02 --Rsh 500 --Jo2 5e-8 --from -0.2 --to 0.75 --step 0.025 --points "$tmp/dark.csv" >/dev/null
expect "fit dark" 0 '"Rs":0\.0199999.*"model":"two-diode","dark":true,"log_rmse":' 'warning: n lies at its bound 1\.$' -- fit "$tmp/dark.csv" --S 25 --dark --model two-diode --json
expect "fit dark picture" 0 '^RMSE' '' -- fit "$tmp/dark.csv" --S 25 --dark --png "$tmp/dark.png"
expect "fit bad sign" 2 '' '^usage: mirelka-cli fit ' -- fit "$tmp/cell.csv" --current-sign up
expect "fit without a file" 2 '' '^usage: mirelka-cli fit ' -- fit
expect "fit residuals" 0 '^V,I,I_fit,residual$' '' -- fit "$tmp/cell.csv" --S 25.52 --residuals -
section fit-files
# An instrument's file: metadata, a time column first, the current in mA, decimal commas.
{
    printf 'Instrument: XY-200\nIrradiance: 1000 W/m2\nTemperature: 33 °C\ntime_s;V;I (mA);P\n'
    sed 1d "$tmp/cell.csv" | awk -F, '{ printf "%d;%s;%s;0\n", NR, $1, $2 * 1000 }' | tr . ,
} >"$tmp/instrument.csv"
expect "fit by header names" 0 '^RMSE  0\.000773006269[0-9] +A +\(26 points' '' -- fit "$tmp/instrument.csv" --S 25.52 --T 306.15
expect "fit measured conditions" 0 '^measured conditions: G 1000 W/m\^2, T 306\.15 K$' '' -- fit "$tmp/instrument.csv" --S 25.52
expect "fit measured json" 0 '"measured":\{"G":1000,"T":306\.15\}' '' -- fit "$tmp/instrument.csv" --S 25.52 --json
sed 1d "$tmp/cell.csv" | awk -F, '{ printf "%d,%s,%s,0\n", NR, $1, $2 }' >"$tmp/unnamed.csv"
expect "fit unnamed columns" 1 '' "^mirelka-cli: $tmp/unnamed\.csv:1: 4 columns and no header naming the voltage and the current; choose them with --columns V,I\.\$" -- fit "$tmp/unnamed.csv"
expect "fit unnamed columns chosen" 0 '^RMSE  0\.000773006269' '' -- fit "$tmp/unnamed.csv" --S 25.52 --columns 2,3 --T 306.15
expect "fit units" 0 '^RMSE  0\.000773006269' '' -- fit "$tmp/unnamed.csv" --S 25.52 --columns 2,3 --T 306.15 --units V,A
expect "fit bad units" 2 '' '^mirelka-cli: --units: ' -- fit "$tmp/cell.csv" --units mA,mV
section translate
# translate: the instrument's file to STC, its conditions from its metadata.
expect "translate" 0 '^V,I$' '' -- translate "$tmp/instrument.csv" --to 1000,298.15 --procedure 1 --alpha 4e-4 --beta -2e-3 --Rs 0.036 --kappa 0
expect "translate same conditions" 0 '^0\.0057,0\.7605$' '' -- translate "$tmp/cell.csv" --from 1000,300 --to 1000,300 --procedure 4 --alpha 4e-4 --Rs 0.036 --cells 1
expect "translate missing coefficients" 2 '' '^mirelka-cli: procedure 2 needs --alpha-rel, --beta-rel, --Voc2, --kappa, --B1, --B2\.$' -- translate "$tmp/cell.csv" --from 1000,300 --to 1000,298.15 --procedure 2 --Rs 1
expect "translate zero irradiance" 1 '' '^mirelka-cli: the target irradiance G2 must be greater than 0 \(it is 0\)$' -- translate "$tmp/cell.csv" --from 1000,300 --to 0,300 --procedure 4 --alpha 0 --Rs 0 --cells 1
expect "translate zero temperature" 1 '' '^mirelka-cli: the measured temperature T1 must be greater than 0 \(it is 0\)$' -- translate "$tmp/cell.csv" --from 1000,0 --to 1000,300 --procedure 4 --alpha 0 --Rs 0 --cells 1
expect "translate without conditions" 2 '' '^mirelka-cli: --from is needed' -- translate "$tmp/cell.csv" --to 1000,300 --procedure 4 --alpha 0 --Rs 0 --cells 1
expect "translate upward short of Voc" 0 '^V,I$' '^mirelka-cli: warning: translating to a higher irradiance needs measured points past Voc' -- translate "$tmp/cell.csv" --from 500,300 --to 1000,300 --procedure 1 --alpha 0 --beta 0 --Rs 0.036 --kappa 0
expect "translate bad procedure" 2 '' '^usage: mirelka-cli translate ' -- translate "$tmp/cell.csv" --from 1000,300 --to 1000,300 --procedure 3
section coefficients
# coefficients: three exact curves of one cell (generated by --exact --points) listed in a manifest.
mkdir "$tmp/device"
"$cli" --exact --points "$tmp/device/a.csv" --Jo 1e-12 --Jph 0.02 --Rs 1 --Rsh 1e4 --n 1.1 --T 298.15 >/dev/null 2>&1
"$cli" --exact --points "$tmp/device/b.csv" --Jo 1e-12 --Jph 0.04 --Rs 1 --Rsh 1e4 --n 1.1 --T 298.15 >/dev/null 2>&1
"$cli" --exact --points "$tmp/device/c.csv" --Jo 1.2e-11 --Jph 0.0404 --Rs 1 --Rsh 1e4 --n 1.1 --T 318.15 >/dev/null 2>&1
printf 'file,G,T\na.csv,500,298.15\nb.csv,1000,298.15\nc.csv,1000,318.15\n' >"$tmp/device/m.csv"
expect "coefficients" 0 '^Rs        0\.99[0-9]+ +Ω +\(spread' '' -- coefficients "$tmp/device/m.csv"
expect "coefficients json" 0 '^\{"alpha":[0-9.e-]+,"alpha_spread":.*"B2":null,"B2_spread":null,"notes":\["B2 needs' '' -- coefficients "$tmp/device/m.csv" --json
expect "coefficients missing manifest" 1 '' "^mirelka-cli: $tmp/none\.csv: cannot open the manifest\.$" -- coefficients "$tmp/none.csv"
expect "coefficients bad target" 2 '' '^mirelka-cli: --to: give the irradiance and the temperature as G,T' -- coefficients "$tmp/device/m.csv" --to 1000
section fit-each
# fit --each: the device's curves, one row each, the same as fitting each file with its T.
printf 'file,G,T\nb.csv,1000,298.15\nnone.csv,1000,300\nc.csv,1000,318.15\n' >"$tmp/device/each.csv"
expect "fit each" 0 '^c\.csv,1000,318\.15,1\.[0-9]*e-11,' '' -- fit --each "$tmp/device/each.csv" --S 0.5 --jobs 2
expect "fit each failing row" 0 "^none\.csv,1000,300,,,,,,,,,,,,,$tmp/device/none\.csv: cannot open the file" '' -- fit --each "$tmp/device/each.csv" --S 0.5
if selected; then
"$cli" fit --each "$tmp/device/each.csv" --S 0.5 --out "$tmp/each.csv" --quiet 2>/dev/null
single=$("$cli" fit "$tmp/device/c.csv" --S 0.5 --T 318.15 --json 2>/dev/null | sed 's/^{"Jo":\([^,]*\),"Jph":\([^,]*\),.*"rmse":\([^,]*\),.*/\1,\2,\3/')
row=$(grep '^c\.csv' "$tmp/each.csv" | awk -F, '{ print $4 "," $5 "," $9 }')
if [ "$single" != "$row" ]; then
    echo "FAIL fit each equals the single fit: '$row' against '$single'"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi
expect "fit each and a file" 2 '' '^usage: mirelka-cli fit ' -- fit "$tmp/cell.csv" --each "$tmp/device/each.csv"
expect "fit each json" 2 '' '^mirelka-cli: --each writes CSV rows' -- fit --each "$tmp/device/each.csv" --json
section fit-conditions
# fit --conditions: one cell's exact curves at three conditions (--exact --G --Tcell), fitted at once.
for c in 400,300 800,318 1000,298.15; do
    "$cli" --exact --S 1 --Jo 1e-12 --Jph 0.03 --Rs 0.5 --Rsh 2000 --n 1.2 --T 298.15 --G "${c%,*}" --Tcell "${c#*,}" \
        --from 0 --step 0.012 --points "$tmp/device/g${c%,*}.csv" >/dev/null 2>&1
done
printf 'file,G,T\ng400.csv,400,300\ng800.csv,800,318\ng1000.csv,1000,298.15\n' >"$tmp/device/conditions.csv"
expect "fit conditions" 0 '^Jo    1\.000000000e-12 ' '' -- fit --conditions "$tmp/device/conditions.csv" --T 298.15
expect "fit conditions curve line" 0 '^curve g800\.csv: G 800 W/m\^2, Tcell 318 K, RMSE [0-9.e-]+ A \(67 points\)$' '' -- fit --conditions "$tmp/device/conditions.csv" --T 298.15
expect "fit conditions json" 0 '"n":1\.2(0000000000000[0-9]*)?,.*"reference":\{"G":1000,"T":298\.15\},.*"curves":\[\{"file":"g400\.csv","G":400,"T":300,"rmse":[0-9.e-]+,"max_residual":[0-9.e-]+,"points":67,' '' -- fit --conditions "$tmp/device/conditions.csv" --T 298.15 --json
expect "fit one curve at its conditions" 0 '^Rsh   2000\.000000 ' '' -- fit "$tmp/device/g800.csv" --G 800 --Tcell 318 --T 298.15
expect "fit conditions picture" 0 '^RMSE' '' -- fit --conditions "$tmp/device/conditions.csv" --T 298.15 --png "$tmp/conditions.png"
printf 'file,G,T\ng400.csv,400,300\nnone.csv,800,318\n' >"$tmp/device/missing.csv"
expect "fit conditions missing file" 1 '' "^mirelka-cli: $tmp/device/missing\.csv:3: $tmp/device/none\.csv: cannot open the file" -- fit --conditions "$tmp/device/missing.csv"
printf 'file,G,T\ng400.csv,0,300\n' >"$tmp/device/dim.csv"
expect "fit conditions zero irradiance" 1 '' "^mirelka-cli: $tmp/device/dim\.csv:2: the irradiance G must be a number greater than 0\.$" -- fit --conditions "$tmp/device/dim.csv"
expect "fit conditions and a file" 2 '' '^usage: mirelka-cli fit ' -- fit "$tmp/cell.csv" --conditions "$tmp/device/conditions.csv"
expect "fit conditions two diodes" 1 '' '^mirelka-cli: a fit across conditions .* fits the one-diode model to lit curves; --model two-diode, --dark and --bounds cannot go with it\.$' -- fit --conditions "$tmp/device/conditions.csv" --model two-diode
expect "fit conditions with --G" 2 '' "^mirelka-cli: --conditions: the manifest gives each curve's G and T" -- fit --conditions "$tmp/device/conditions.csv" --G 800
expect "fit band gap alone" 2 '' '^mirelka-cli: --Eg, --dEgdT and --alpha need --conditions, --G or --Tcell\.$' -- fit "$tmp/cell.csv" --Eg 1.4
expect "fit at the given T names it" 0 '^fitted at G 1000 W/m\^2, T 300 K \(--T\); --G and --Tcell fit at other conditions$' '' -- fit "$tmp/instrument.csv" --S 25.52
expect "fit two outputs on stdout" 2 '' '^usage: mirelka-cli fit ' -- fit "$tmp/cell.csv" --residuals - --png -

section fit-outputs
# A curve that cannot be read leaves the outputs as they were.
if selected; then
mkdir "$tmp/fitkeep"
printf 'old\n' >"$tmp/fitkeep/r.csv"
"$cli" fit "$tmp/text.csv" --residuals "$tmp/fitkeep/r.csv" --png "$tmp/fitkeep/f.png" >"$tmp/out" 2>/dev/null
if [ $? -ne 1 ] || [ -s "$tmp/out" ] || [ "$(cat "$tmp/fitkeep/r.csv")" != old ] || [ "$(ls -A "$tmp/fitkeep")" != r.csv ]; then
    echo "FAIL refused fit: files $(ls -A "$tmp/fitkeep" | tr '\n' ' ')"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

"$cli" fit "$tmp/cell.csv" --S 25.52 --png - >"$tmp/fit.png" 2>"$tmp/err"
if [ $? -ne 0 ] || [ "$(head -c 4 "$tmp/fit.png" | tail -c 3)" != PNG ] || [ -s "$tmp/err" ]; then
    echo "FAIL fit png: $(head -c 8 "$tmp/fit.png" | od -c | head -1) $(cat "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

"$cli" fit - --S 25.52 --residuals "$tmp/residuals.csv" <"$tmp/model.csv" >"$tmp/out" 2>"$tmp/err"
if [ $? -ne 0 ] || [ "$(wc -l <"$tmp/residuals.csv")" != 27 ] || ! grep -q '^-0\.2057,-0\.764,-0\.76' "$tmp/residuals.csv" ||
    ! grep -q '^sign  model' "$tmp/out" || [ -s "$tmp/err" ]; then
    echo "FAIL fit from standard input: $(head -3 "$tmp/residuals.csv") $(cat "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section study
# study: a grid or a file of cells, one row per cell in order, the same bytes whatever --jobs.
# The row of a cell holds the figures a run of that cell prints as JSON, in both modes.
if selected; then
for mode in "" --exact; do
    # shellcheck disable=SC2086
    figures=$("$cli" $mode --Rs 28 --json | sed -E 's/.*"Voc":([^,]*),"Isc":([^,]*),"Pmax":([^,]*),"FF":([^,]*),"Eff":([^,]*),"Roc":([^,]*),"Rsc":([^,}]*).*/\1,\2,\3,\4,\5,\6,\7/')
    # shellcheck disable=SC2086
    "$cli" study $mode --vary Rs=1:100:12 --quiet >"$tmp/rows.csv"
    if [ "$(sed -n 5p "$tmp/rows.csv")" != "0.5,1e-13,0.01,28,50000,1,300,$figures," ]; then
        echo "FAIL study $mode row: $(sed -n 5p "$tmp/rows.csv") is not the run's $figures"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
fi
expect "study summary" 0 '^S,Jo,Jph,' '^2 cells, 0 failed$' -- study --vary Rs=1:10:2
expect "study failing cell" 0 '^0\.5,1e-13,0\.01,10,0,1,300,,,,,,,,0 による浮動小数点数除算$' '^3 cells, 1 failed$' \
    -- study --vary Rsh=0:5e4:3
expect "study quiet" 0 '^S,Jo,Jph,Rs,Rsh,n,T,Voc,Isc,Pmax,FF,Eff,Roc,Rsc,error$' '' -- study --vary Rs=1:2:2 --quiet
study_refusals=(
    "--vary Rq=1:2:3|unknown parameter 'Rq'"
    "--vary Rs=1:2:0|COUNT must be at least 1"
    "--vary Jo=0:1e-10:5:log|greater than 0"
    "--vary Rs=1:2|expected NAME=FROM:TO:COUNT"
    "--vary Rs=1:2:10001 --vary Rsh=1:2:10000|more than 100000000 cells"
    "--vary Rs=1:2:3 --cells x.csv|either --vary or --cells"
    "|either --vary or --cells"
    "--vary Rs=1:2:3 --jobs 0|--jobs must be between 1 and 1024"
    "--vary Rs=1:2:3 --png -|cannot both write to standard output"
    "--cells x.csv --png p.png|--png draws a study of --vary"
    "--vary Rs=1:2:1001 --vary Rsh=1:2:1000 --png p.png|--png draws at most 1000000 cells"
)
for case in "${study_refusals[@]}"; do
    IFS='|' read -r args message <<<"$case"
    # shellcheck disable=SC2086
    expect "study refused: $args" 2 '' "^mirelka-cli: .*$message" -- study $args
done
printf 'Rs,Rsh\n1,2\n3,x\n' >"$tmp/cells.csv"
expect "study bad cells file" 1 '' "^mirelka-cli: $tmp/cells\.csv:3: Rsh: 'x' は" -- study --cells "$tmp/cells.csv"

if selected; then
for mode in "" --exact; do
    # shellcheck disable=SC2086
    "$cli" study $mode --vary Rsh=0:5e4:6 --vary Rs=0:60:50 --jobs 1 --quiet >"$tmp/jobs1.csv"
    # shellcheck disable=SC2086
    "$cli" study $mode --vary Rsh=0:5e4:6 --vary Rs=0:60:50 --jobs 2 --quiet --out "$tmp/jobs2.csv"
    if ! cmp -s "$tmp/jobs1.csv" "$tmp/jobs2.csv" || [ "$(wc -l <"$tmp/jobs1.csv")" != 301 ]; then
        echo "FAIL study $mode, 1 and 2 jobs: $(wc -l <"$tmp/jobs1.csv") and $(wc -l <"$tmp/jobs2.csv") lines"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
fi

section study-png
# --png draws the figures beside the table, which stays as it is.
if selected; then
"$cli" study --vary Rs=1:100:4 --vary Rsh=0:5e4:3 --vary T=300:350:2 --quiet --png "$tmp/study.png" >"$tmp/plotted.csv"
if [ $? -ne 0 ] || [ "$(head -c 4 "$tmp/study.png" | tail -c 3)" != PNG ] ||
    ! "$cli" study --vary Rs=1:100:4 --vary Rsh=0:5e4:3 --vary T=300:350:2 --quiet | cmp -s - "$tmp/plotted.csv"; then
    echo "FAIL study --png: $(head -c 8 "$tmp/study.png" | od -c | head -1)"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section study-interrupt
# Ctrl+C once rows are coming: status 130, and the rows written are the study's first rows.
if selected; then
"$cli" study --vary Rs=1:100:100000 --jobs 2 >"$tmp/stopped.csv" 2>"$tmp/err" &
study_pid=$!
for _ in $(seq 600); do
    [ "$(wc -l <"$tmp/stopped.csv")" -ge 4 ] && break
    sleep 0.1
done
kill -INT "$study_pid"
wait "$study_pid"
got=$?
rows=$(wc -l <"$tmp/stopped.csv")
"$cli" study --vary Rs=1:100:100000 --jobs 1 --quiet 2>/dev/null | head -n "$rows" >"$tmp/first.csv"
if [ "$got" -ne 130 ] || [ "$rows" -lt 4 ] || [ "$rows" -ge 100001 ] || ! cmp -s "$tmp/stopped.csv" "$tmp/first.csv" ||
    ! grep -qx "$((rows - 1)) cells, 0 failed" "$tmp/err" || ! grep -qx "mirelka-cli: interrupted\." "$tmp/err"; then
    echo "FAIL study interrupted: status $got, $rows lines, stderr: $(head -c 400 "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section lean
# mirelka-cli itself loads neither Qt nor Ceres nor oneTBB; it hands what needs them over to
# mirelka-cli-full, and says so when that program is missing.
if selected; then
if ldd "$cli" | grep -qiE 'qt6|ceres|glog|tbb'; then
    echo "FAIL lean mirelka-cli links: $(ldd "$cli" | grep -iE 'qt6|ceres|glog|tbb' | tr '\n' ' ')"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
mkdir "$tmp/alone"
cp "$cli" "$tmp/alone/mirelka-cli"
for args in "fit $tmp/cell.csv" "--png $tmp/alone/c.png" "study --vary Rs=1:2:2"; do
    # shellcheck disable=SC2086
    "$tmp/alone/mirelka-cli" $args >"$tmp/out" 2>"$tmp/err"
    got=$?
    if [ "$got" -ne 1 ] || [ -s "$tmp/out" ] || ! grep -qx "mirelka-cli: cannot find mirelka-cli-full, which draws, fits and studies\." "$tmp/err"; then
        echo "FAIL without the full program, '$args': status $got, $(head -c 300 "$tmp/err")"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
"$tmp/alone/mirelka-cli" --exact --json --points "$tmp/alone/p.csv" >"$tmp/out" 2>"$tmp/err"
if [ $? -ne 0 ] || ! grep -q '"mode":"exact"' "$tmp/out" || [ "$(wc -l <"$tmp/alone/p.csv")" != 1002 ] || [ -s "$tmp/err" ]; then
    echo "FAIL lean run alone: $(cat "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

# mirelka-cli-full loads Qt only from its drawing module, for pictures; without the module a
# picture is refused before anything is written and every other command still runs.
if selected; then
full="$(dirname "$cli")/mirelka-cli-full"
if ldd "$full" | grep -qi 'qt6'; then
    echo "FAIL mirelka-cli-full links Qt: $(ldd "$full" | grep -i 'qt6' | tr '\n' ' ')"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
mkdir "$tmp/nodrawing"
cp "$cli" "$full" "$tmp/nodrawing/"
for args in "--png $tmp/nodrawing/c.png" "--exact --points $tmp/nodrawing/p.csv --png -" "matrix --png $tmp/nodrawing/c.png" \
    "fit $tmp/cell.csv --png $tmp/nodrawing/c.png" "study --vary Rs=1:2:2 --png $tmp/nodrawing/c.png"; do
    # shellcheck disable=SC2086
    "$tmp/nodrawing/mirelka-cli" $args >"$tmp/out" 2>"$tmp/err"
    got=$?
    if [ "$got" -ne 1 ] || [ -s "$tmp/out" ] || [ "$(ls "$tmp/nodrawing" | wc -l)" != 2 ] ||
        ! grep -qx "mirelka-cli: cannot load $tmp/nodrawing/mirelka-drawing\.so, which draws the pictures: cannot open shared object file: No such file or directory\." "$tmp/err"; then
        echo "FAIL without the drawing module, '$args': status $got, $(head -c 300 "$tmp/err")"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
for args in "fit $tmp/cell.csv --S 25.52 --T 306.15" "study --vary Rs=1:2:2 --quiet" "--exact --json"; do
    # shellcheck disable=SC2086
    "$tmp/nodrawing/mirelka-cli" $args >"$tmp/out" 2>"$tmp/err"
    got=$?
    # shellcheck disable=SC2086
    if [ "$got" -ne 0 ] || [ -s "$tmp/err" ] || ! "$cli" $args 2>/dev/null | cmp -s - "$tmp/out"; then
        echo "FAIL without the drawing module, '$args': status $got, $(head -c 300 "$tmp/err")"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
fi

section edges
# A cell the grid search cannot reach: its message, then where to turn.
if selected; then
"$cli" --S 1 --Jph 0.035 >"$tmp/out" 2>"$tmp/err"
got=$?
if [ "$got" -ne 1 ] || [ -s "$tmp/out" ] || [ "$(sed -n 1p "$tmp/err")" != "mirelka-cli: どの電圧でも電流が収束しませんでした." ] ||
    ! sed -n 2p "$tmp/err" | grep -q -- '--exact' || [ "$(wc -l <"$tmp/err")" != 2 ]; then
    echo "FAIL unreachable cell: status $got, stderr: $(cat "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

# A curve whose current leaves the range of a double is refused whole: no inf in a CSV.
printf 'old\n' >"$tmp/keep/inf.csv"
expect "exact, current beyond a double" 1 '' '^mirelka-cli: the current at 24\.8 V lies beyond the range of a double; end the curve lower with --to\.$' \
    -- --exact --Rs 0 --to 25 --step 1 --points -
if selected; then
"$cli" --exact --Rs 0 --to 25 --step 1 --points "$tmp/keep/inf.csv" >/dev/null 2>&1
if [ "$(cat "$tmp/keep/inf.csv")" != old ]; then
    echo "FAIL refused curve replaced its file"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi
expect "exact, a module entered as one cell" 0 '"warnings":\["Eff is 11[0-9]{2} %, above 100 %: S is the area of one cell' \
    '^mirelka-cli: warning: Eff is 11[0-9]{2} %.*--cells N\.$' -- --exact --S 243.36 --Jo 5e-13 --Jph 0.038 --Rs 0.3 --Rsh 400 --n 60 --json

section module
# module: a device of unlike cells (the numbers are checked in circuit_test against a 50-digit
# solution). A 60-cell module of 9 A cells, one cell at half the light, breakdown at -18 V.
module60=(--S 243.36 --Jo 1e-12 --Jph 0.037 --Rs 0.005 --Rsh 10 --n 1.1 --T 298.15 --cells 60 --substrings 3
          --breakdown-factor 0.1 --breakdown-voltage -18)
printf 'cell,G\n5,500\n' >"$tmp/shade.csv"
expect "module figures" 0 '^Pmax  186\.29654[0-9]*  W$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv"
expect "module global maximum" 0 '^max   21\.99627[0-9]* V, 8\.46945[0-9]* A, 186\.29654[0-9]* W  global$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv"
expect "module local maximum" 0 '^max   38\.54572[0-9]* V, 4\.47365[0-9]* A, 172\.44044[0-9]* W$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv"
expect "module conducting bypass" 0 '^bypass string 1, module 1, substring 1 conducts from 8\.18394[0-9]* A$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv"
expect "module hottest cell" 0 '^hottest at Pmax: string 1, module 1, cell 5, -11\.4673[0-9]* V, 93\.848[0-9]* W$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv"
expect "module json" 0 '^\{"Voc":41\.26[0-9]*,.*"Imp":8\.469[0-9]*,"maxima":\[\{"V":21\.99[0-9]*,"I":8\.469[0-9]*,"P":186\.29[0-9]*\},.*\],"bypass":\[\{"string":1,"module":1,"substring":1,"on_at":8\.18394[0-9]*,"conducting":true\},\{"string":1,"module":1,"substring":2,"on_at":null,"conducting":false\},.*"hottest":\{"maximum":\{"string":1,"module":1,"cell":5,' '' -- module "${module60[@]}" --shade "$tmp/shade.csv" --json
expect "module shade from standard input" 0 '^Pmax  186\.29654[0-9]*  W$' '' -- module "${module60[@]}" --shade - <"$tmp/shade.csv"
expect "module points" 0 '^V,I$' '' -- module "${module60[@]}" --points -
expect "module hot-spot table" 0 '^1,1,5,500,298\.15,-11\.4673[0-9]*,-8\.18394[0-9]*,93\.848[0-9]*$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv" --operating -
expect "module needs --cells" 2 '' '^mirelka-cli: --cells is needed\.$' -- module --substrings 3
expect "module substrings add up" 1 '' '^mirelka-cli: --substrings must add up to the 60 cells, not 61\.$' -- module --cells 60 --substrings 20,20,21
expect "module substrings not a count" 1 '' '^mirelka-cli: --substrings must be a count or the sizes in series order, such as 24,48,24\.$' -- module --cells 60 --substrings x
expect "module cells 0" 1 '' '^mirelka-cli: --cells must be a whole number from 1 to 1000000\.$' -- module --cells 0 --substrings 1
expect "module Vf below 0" 1 '' '^mirelka-cli: --bypass must be a finite number, 0 or greater\.$' -- module --cells 60 --substrings 3 --bypass -0.1
expect "module Vbr not below 0" 1 '' '^mirelka-cli: --breakdown-voltage must be a finite number below 0\.$' -- module --cells 60 --substrings 3 --breakdown-voltage 0
expect "module m not above 0" 1 '' '^mirelka-cli: --breakdown-exp must be a finite number greater than 0\.$' -- module --cells 60 --substrings 3 --breakdown-exp 0
expect "module a below 0" 1 '' '^mirelka-cli: --breakdown-factor must be a finite number, 0 or greater\.$' -- module --cells 60 --substrings 3 --breakdown-factor -0.1
expect "module IS not above 0" 1 '' '^mirelka-cli: --bypass-diode: IS must be a finite number greater than 0\.$' -- module --cells 60 --substrings 3 --bypass-diode 0,1
expect "module N not above 0" 1 '' '^mirelka-cli: --bypass-diode: N must be a finite number greater than 0\.$' -- module --cells 60 --substrings 3 --bypass-diode 1e-9,0
expect "module bypass kinds exclude each other" 2 '' '^mirelka-cli: --bypass and --bypass-diode exclude each other\.$' -- module --cells 60 --substrings 3 --bypass 0.5 --bypass-diode 1e-9,1
printf 'cell,G\n61,5\n' >"$tmp/shade-outside.csv"
printf 'cell,G\n5,500\n5,400\n' >"$tmp/shade-twice.csv"
printf 'cell,G\n5,-1\n' >"$tmp/shade-negative.csv"
printf 'cell,G,Tcell\n5,500,0\n' >"$tmp/shade-cold.csv"
expect "module shade outside" 1 '' "^mirelka-cli: $tmp/shade-outside\.csv:2: cell 61 lies outside the module of 60 cells\.$" -- module --cells 60 --substrings 3 --shade "$tmp/shade-outside.csv"
expect "module shade twice" 1 '' "^mirelka-cli: $tmp/shade-twice\.csv:3: string 1, module 1, cell 5 is given twice \(also on line 2\)$" -- module --cells 60 --substrings 3 --shade "$tmp/shade-twice.csv"
expect "module shade G below 0" 1 '' "^mirelka-cli: $tmp/shade-negative\.csv:2: G must be a finite number, 0 or greater\.$" -- module --cells 60 --substrings 3 --shade "$tmp/shade-negative.csv"
expect "module shade Tcell 0" 1 '' "^mirelka-cli: $tmp/shade-cold\.csv:2: Tcell must be a finite number greater than 0\.$" -- module --cells 60 --substrings 3 --shade "$tmp/shade-cold.csv"
expect "module shade module column" 1 '' "^mirelka-cli: $tmp/shade\.csv:1: the header names no module column, but each string has 2 modules\.$" -- module --cells 60 --substrings 3 --modules 2 --shade "$tmp/shade.csv"
# Equal cells under one light: the --exact module's seven lines, byte for byte.
uniform_cases=(
    "--cells 1|--substrings 1"
    "--S 243.36 --Jo 1e-12 --Jph 0.037 --Rs 0.005 --Rsh 10 --n 1.1 --T 298.15 --cells 96 --G 800 --Tcell 320|--substrings 24,48,24"
)
if selected; then
for row in "${uniform_cases[@]}"; do
    IFS='|' read -r args layout <<<"$row"
    # shellcheck disable=SC2086
    "$cli" module $args $layout | head -n 7 >"$tmp/module.txt"
    # shellcheck disable=SC2086
    "$cli" --exact $args >"$tmp/exact.txt"
    if ! cmp -s "$tmp/module.txt" "$tmp/exact.txt"; then
        echo "FAIL module uniform, '$args': $(diff "$tmp/module.txt" "$tmp/exact.txt" | head -4)"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done
fi
# --png: an 800 x 600 PNG by the full program, the figures still printed; to standard output the same bytes.
expect "module png" 0 '^Pmax  186\.29654[0-9]*  W$' '' -- module "${module60[@]}" --shade "$tmp/shade.csv" --png "$tmp/module.png"
if selected; then
"$cli" module "${module60[@]}" --shade "$tmp/shade.csv" --png - >"$tmp/module-stdout.png" 2>"$tmp/err"
if [ "$(od -An -tx1 -j12 -N12 "$tmp/module.png" | tr -d ' \n')" != 494844520000032000000258 ] ||
    ! cmp -s "$tmp/module.png" "$tmp/module-stdout.png" || [ -s "$tmp/err" ]; then
    echo "FAIL module png: $(od -An -tx1 -N24 "$tmp/module.png" | head -2 | tr '\n' ' ') $(head -c 200 "$tmp/err")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

section datasheet
# datasheet: the device of a module's datasheet, typed or from a CEC module list.
sheet=(datasheet --Isc 9.6 --Voc 38.2 --Imp 9.1 --Vmp 31.5 --cells 60 --alpha-sc 0.0048 --beta-voc -0.118 --area 1.63)
expect "datasheet figures" 0 '^Pmax  286\.6500000  W$' '' -- "${sheet[@]}"
expect "datasheet n" 0 '^n     0\.95279126[0-9]{2}      $' '' -- "${sheet[@]}"
expect "datasheet json" 0 '^\{"S":271\.666666666666[0-9]*,"Jo":[^,]*,"Jph":[^,]*,"Rs":[^,]*,"Rsh":[^,]*,"n":[^,]*,"T":298\.15,"cells":60,"alpha":5e-04,"Eg":1\.121,"dEgdT":-0\.0002677,"beta_Voc":-0\.11[0-9]*,"figures":\{.*\},"notes":\[\],"command":"mirelka-cli --exact ' '' -- "${sheet[@]}" --json
expect "datasheet without beta" 0 '^note: no --beta-voc: the fifth condition is n = 1 \(beta_Voc then -0\.130208 V/K\)$' '' -- datasheet --Isc 9.6 --Voc 38.2 --Imp 9.1 --Vmp 31.5 --cells 60
expect "datasheet beta out of reach" 0 '^note: no device meets both the four STC conditions and beta_Voc -0\.300000 V/K \(a fill factor too high for that coefficient\): the nearest, -0\.144263 V/K, is reached at n = 1\.05432[0-9]*, where Rsh grows without bound$' '' -- datasheet --Isc 9.6 --Voc 38.2 --Imp 9.1 --Vmp 31.5 --cells 60 --beta-voc -0.3
expect "datasheet Imp above Isc" 1 '' '^mirelka-cli: Imp \(9\.7 A\) must be less than Isc \(9\.6 A\)$' -- datasheet --Isc 9.6 --Voc 38.2 --Imp 9.7 --Vmp 31.5 --cells 60
expect "datasheet fill factor" 1 '' '^mirelka-cli: the fill factor 0\.902400 is above 0\.898022, the largest a diode of n = 0\.5 allows\.$' -- datasheet --Isc 1 --Voc 0.6 --Imp 0.96 --Vmp 0.564 --cells 1
expect "datasheet fill factor, wider bounds" 0 '^Pmax  0\.5414400000  W$' '' -- datasheet --Isc 1 --Voc 0.6 --Imp 0.96 --Vmp 0.564 --cells 1 --bounds n=0.3:3
expect "datasheet negative Isc" 1 '' '^mirelka-cli: --Isc must be a finite number greater than 0\.$' -- datasheet --Isc -1 --Voc 0.6 --Imp 0.5 --Vmp 0.5 --cells 1
expect "datasheet missing Voc" 2 '' '^mirelka-cli: --Voc is needed \(or --library and --name\)$' -- datasheet --Isc 9.6 --Imp 9.1 --Vmp 31.5 --cells 60
expect "datasheet bad bounds" 2 '' "^mirelka-cli: --bounds: 'Rs=0:1' is not n=LO:HI\.$" -- "${sheet[@]}" --bounds Rs=0:1
expect "datasheet picture" 0 '^Pmax  286\.6500000  W$' '' -- "${sheet[@]}" --png "$tmp/datasheet.png"
if selected; then
    [ "$(head -c 8 "$tmp/datasheet.png" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ] && passes=$((passes + 1)) || {
        echo "FAIL datasheet picture is no PNG"; failures=$((failures + 1)); }
    # The command line it prints gives the same module.
    reproduce=$("$cli" "${sheet[@]}" | tail -1)
    if [ "$("$cli" ${reproduce#mirelka-cli } | grep '^Pmax')" = "Pmax  286.6500000  W" ]; then passes=$((passes + 1)); else
        echo "FAIL datasheet command line: $reproduce"; failures=$((failures + 1)); fi
fi
{
    echo 'Name,BIPV,Date,T_NOCT,A_c,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref,alpha_sc,beta_oc,a_ref,I_L_ref,I_o_ref,R_s,R_sh_ref,Adjust,gamma_r,Version,PTC,Technology'
    echo 'Units,,,C,m2,,A,V,A,V,A/K,V/K,V,A,A,Ohm,Ohm,%,%/K,,W,'
    echo '[0],,,,,,,,,,,,,,,,,,,,,'
    echo 'Example Mono 300,N,,45,1.63,60,9.6,38.2,9.1,31.5,0.0048,-0.118,,,,,,,,SAM,,Mono-c-Si'
    echo '"Example CdTe 117, Series 6",N,,45,0.72,154,1.95,88.4,1.75,69.6,0.0008,-0.25,,,,,,,,SAM,,CdTe'
    echo 'Example Broken,N,,45,1.63,60,9.6,38.2,9.7,31.5,0.0048,-0.118,,,,,,,,SAM,,Multi-c-Si'
} >"$tmp/modules.csv"
expect "datasheet library module" 0 '^Pmax  286\.6500000  W$' '' -- datasheet --library "$tmp/modules.csv" --name "Mono"
expect "datasheet library band gap" 0 '"Eg":1\.475,"dEgdT":-3e-04,.*"module":"Example CdTe 117, Series 6"\}$' '' -- datasheet --library "$tmp/modules.csv" --name CdTe --json
expect "datasheet library several" 1 '' "^mirelka-cli: --name 'Example' matches 3 modules; give one of them whole:$" -- datasheet --library "$tmp/modules.csv" --name Example
expect "datasheet library none" 1 '' "^mirelka-cli: no module of $tmp/modules\.csv is named 'HIT' or holds it in its name\.$" -- datasheet --library "$tmp/modules.csv" --name HIT
expect "datasheet library broken module" 1 '' '^mirelka-cli: Example Broken: Imp \(9\.7 A\) must be less than Isc \(9\.6 A\)$' -- datasheet --library "$tmp/modules.csv" --name Broken
expect "datasheet each header" 0 '^Name,Technology,N_s,S,Jo,Jph,Rs,Rsh,n,alpha,Isc,Voc,Pmax,error$' '^3 modules, 1 failed, 0 with beta_Voc as near as the bounds allow$' -- datasheet --each "$tmp/modules.csv"
expect "datasheet each quoted name" 0 '^"Example CdTe 117, Series 6",CdTe,154,46\.753246753246[0-9]*,' '' -- datasheet --each "$tmp/modules.csv" --quiet --jobs 1
expect "datasheet each failed row" 0 '^Example Broken,Multi-c-Si,60,,,,,,,,,,,Imp \(9\.7 A\) must be less than Isc \(9\.6 A\)$' '' -- datasheet --each "$tmp/modules.csv" --quiet
expect "datasheet each with json" 2 '' '^mirelka-cli: --json cannot go with --each\.$' -- datasheet --each "$tmp/modules.csv" --json
expect "datasheet each unreadable" 1 '' "^mirelka-cli: $tmp/none\.csv: cannot be opened\.$" -- datasheet --each "$tmp/none.csv"

# Ctrl+C stops datasheet --each: status 130, and the rows written are the list's first rows.
{
    head -3 "$tmp/modules.csv"
    awk 'BEGIN { for (i = 0; i < 200000; i++) printf "M%d,N,,45,1.63,60,9.6,38.2,9.1,31.5,0.0048,-0.118,,,,,,,,SAM,,Mono-c-Si\n", i }'
} >"$tmp/many.csv"
if selected; then
    "$cli" datasheet --each "$tmp/many.csv" --jobs 2 --out "$tmp/each-stopped.csv" 2>"$tmp/err" &
    each_pid=$!
    # Its output's temporary file appears once the list is read and Ctrl+C is caught.
    for _ in $(seq 600); do
        ls -A "$tmp" | grep -q '^\.each-stopped\.csv\.' && break
        sleep 0.1
    done
    sleep 0.3
    kill -INT "$each_pid"
    wait "$each_pid"
    got=$?
    rows=$(wc -l <"$tmp/each-stopped.csv" 2>/dev/null || echo 0)
    head -n "$((rows + 2))" "$tmp/many.csv" >"$tmp/few.csv"
    "$cli" datasheet --each "$tmp/few.csv" --quiet --out "$tmp/each-first.csv" 2>/dev/null
    if [ "$got" -ne 130 ] || [ "$rows" -lt 1 ] || [ "$rows" -ge 200001 ] || ! cmp -s "$tmp/each-stopped.csv" "$tmp/each-first.csv" ||
        ! grep -qx "mirelka-cli: interrupted\." "$tmp/err"; then
        echo "FAIL datasheet --each interrupted: status $got, $rows lines, stderr: $(head -c 400 "$tmp/err")"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
fi

section locale
# Every text is the same bytes under every locale, drawing or not (Qt takes the locale from the
# environment once it runs).
if selected; then
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    locale_cases=(
        "--json"
        "--exact --Jo 1.2174e-8 --S 25.52"
        "--exact --png $tmp/l.png"
        "fit $tmp/cell.csv --T 306.15 --png $tmp/l.png"
        "fit $tmp/cell.csv --T 306.15 --json --png $tmp/l.png"
        "study --exact --vary Rs=1:100:3 --quiet --png $tmp/l.png"
    )
    for args in "${locale_cases[@]}"; do
        # shellcheck disable=SC2086
        LC_ALL=C "$cli" $args >"$tmp/c.out" 2>"$tmp/c.err"
        # shellcheck disable=SC2086
        LC_ALL=de_DE.UTF-8 "$cli" $args >"$tmp/de.out" 2>"$tmp/de.err"
        if ! cmp -s "$tmp/c.out" "$tmp/de.out" || ! cmp -s "$tmp/c.err" "$tmp/de.err"; then
            echo "FAIL locale, '$args': $(diff "$tmp/c.out" "$tmp/de.out" | head -4)"
            failures=$((failures + 1))
        else
            passes=$((passes + 1))
        fi
    done
else
    echo "FAIL locale: de_DE.UTF-8 is not generated (scripts/setup.sh --test generates it)"
    failures=$((failures + 1))
fi
fi

# README.md shows mirelka-cli --help as the program prints it.
section readme
if selected; then
if ! "$(dirname "$0")/../scripts/readmehelp.sh" --check "$cli" >"$tmp/out" 2>&1; then
    echo "FAIL $(cat "$tmp/out")"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
fi

for w in ${wanted[@]+"${wanted[@]}"}; do
    if ! printf '%s\n' "${sections[@]}" | grep -qx -- "$w"; then
        echo "FAIL no section '$w'"
        failures=$((failures + 1))
    fi
done
if [ $((passes + failures)) -eq 0 ]; then
    echo "FAIL no check ran"
    failures=1
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
