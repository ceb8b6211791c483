#!/usr/bin/env bash
# README.md's help block (the fenced block that begins with "usage: mirelka-cli [OPTIONS]") is
# mirelka-cli's --help, byte for byte: this writes it there, or with --check says whether it is
# (status 1 and the difference when not; tests/cli_test.sh's section readme runs that).
#   scripts/readmehelp.sh [--check] [MIRELKA-CLI]   (default: build/cli/mirelka-cli)
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
    check=true
    shift
fi
cli=$(realpath "${1:-build/cli/mirelka-cli}")
cd "$(dirname "$0")/.."
readme=README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --help >"$work/help"
awk -v help="$work/help" '
    block && /^```$/ { block = 0 }
    block { next }
    fence && /^usage: mirelka-cli \[OPTIONS\]/ {
        while ((getline line < help) > 0) print line
        block = 1; found = 1; fence = 0; next
    }
    { fence = /^```$/; print }
    END { if (!found) { print "readmehelp.sh: no help block in " FILENAME > "/dev/stderr"; exit 1 } }
' "$readme" >"$work/README.md"
if $check; then
    if ! cmp -s "$readme" "$work/README.md"; then
        echo "$readme's help block is not $cli --help (scripts/readmehelp.sh writes it):"
        diff "$readme" "$work/README.md" | head -20
        exit 1
    fi
else
    cat "$work/README.md" >"$readme"
    echo "wrote $cli --help into $readme"
fi
