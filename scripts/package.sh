#!/usr/bin/env bash
# Builds the Debian package of Mirelka: installs what the build and CPack need (like
# scripts/setup.sh, which it runs), builds the Release tree in build/, runs CPack there and prints
# the package's absolute path as its last line (build/mirelka_<version>_<arch>.deb).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --package
log=$(cd build && cpack -G DEB) || { echo "$log" >&2; exit 1; }
echo "$log"
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log")
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "package.sh: CPack named no package" >&2
  exit 1
fi
echo "$deb"
