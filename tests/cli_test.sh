#!/usr/bin/env bash
# mirelka-cli: outputs, messages and exit statuses.
set -u
cli="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0

# matches FILE PATTERN: the file has a line matching the pattern, or is empty for ''
matches() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -qE -- "$2" "$1"; fi
}

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN -- ARGS...
expect() {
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
expect "version" 0 '^mirelka-cli 1\.1$' '' -- --version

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

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
