#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh (reusing build/) and checks it: its file list
# and control fields (dpkg-deb), the desktop entry (desktop-file-validate) and the metainfo
# (appstreamcli, where installed), and an installation into a staging folder (DESTDIR) whose
# file list must be the package's, whose files must not name the source or build folder, and
# whose mirelka-cli must run from there. Installing for real is checked by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

# Paths below the prefix /usr: everything the package and `cmake --install` put there.
expected="bin/mirelka
bin/mirelka-cli
lib/mirelka/mirelka-cli-full
lib/mirelka/mirelka-drawing.so
share/applications/mirelka.desktop
share/icons/hicolor/32x32/apps/mirelka.png
share/icons/hicolor/64x64/apps/mirelka.png
share/icons/hicolor/scalable/apps/mirelka.svg
share/man/man1/mirelka-cli.1.gz
share/metainfo/org.mirelka.Mirelka.metainfo.xml
share/mirelka/translations/mirelka_en.qm"
# The Python package, its extension module named for the system's python3.
python=/usr/bin/python3
extension=$("$python" -c "import sysconfig; print(sysconfig.get_config_var('EXT_SUFFIX'))")
expected+="
lib/python3/dist-packages/mirelka/__init__.py
lib/python3/dist-packages/mirelka/datasheet.py
lib/python3/dist-packages/mirelka/_mirelka$extension
lib/python3/dist-packages/mirelka/lab.py
lib/python3/dist-packages/mirelka/pvlibfunctions.py
lib/python3/dist-packages/mirelka/translation.py"

stage=$(mktemp -d)
packages="$stage/root/usr/lib/python3/dist-packages"
trap 'rm -rf "$stage"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# sameList NAME WANT GOT: the two lists of paths are equal, or the difference is shown.
sameList() {
  if [ "$2" != "$3" ]; then
    fail "$1 differs from the expected list (- expected, + found):"
    diff <(echo "$2") <(echo "$3") | grep '^[<>]' | sed 's/^</  -/; s/^>/  +/' || true
  fi
}

scripts/package.sh >"$stage/package.log" 2>&1 || { cat "$stage/package.log"; exit 1; }
deb=$(tail -n 1 "$stage/package.log")
echo "package: $deb"

# The version from the one project(VERSION), in the package's three parts.
projectVersion=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
IFS=. read -r major minor patch <<<"$projectVersion"
version="$major.${minor:-0}.${patch:-0}"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "mirelka_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"

# Contents and control fields.
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
sameList "package contents" "$(sed 's|^|usr/|' <<<"$expected" | sort)" "$contents"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mirelka ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version) (project $projectVersion)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" == "Mirelka developers <"*@*">" ]] || fail "Maintainer: $(field Maintainer)"
dependNames=$(field Depends | sed 's/ *([^)]*)//g; s/ *[,|] */\n/g')
for d in fonts-ipafont-gothic fonts-dejavu-core qt6-qpa-plugins python3 python3-numpy libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
  grep -qxF "$d" <<<"$dependNames" || fail "Depends lacks $d: $(field Depends)"
done
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description has no long text"

# The staged installation: the same files, and nothing that points into this tree.
DESTDIR="$stage/root" cmake --install build --prefix /usr >/dev/null
installed=$(cd "$stage/root/usr" && find . ! -type d | sed 's|^\./||' | sort)
sameList "installed files" "$(sort <<<"$expected")" "$installed"
if grep -rlF -e "$PWD" "$stage/root" >"$stage/tree-paths"; then
  fail "installed files name $PWD: $(tr '\n' ' ' <"$stage/tree-paths")"
fi
for f in "$stage"/root/usr/bin/* "$stage"/root/usr/lib/mirelka/* "$packages"/mirelka/*.so; do
  if readelf -d "$f" | grep -qE 'RPATH|RUNPATH'; then fail "$(basename "$f") has a run path"; fi
done
icons="$stage/root/usr/share/icons/hicolor"
file "$icons/32x32/apps/mirelka.png" | grep -q 'PNG image data, 32 x 32' || fail "32x32 icon: $(file -b "$icons/32x32/apps/mirelka.png")"
file "$icons/64x64/apps/mirelka.png" | grep -q 'PNG image data, 64 x 64' || fail "64x64 icon: $(file -b "$icons/64x64/apps/mirelka.png")"

cli="$stage/root/usr/bin/mirelka-cli"
cliVersion=$("$cli" --version) || fail "staged mirelka-cli --version: status $?"
echo "staged mirelka-cli --version: $cliVersion"
grep -qF "$projectVersion" <<<"$cliVersion" || fail "mirelka-cli --version does not show $projectVersion"
"$cli" >"$stage/figures" || fail "staged mirelka-cli: status $?"
grep -q '^Voc ' "$stage/figures" || fail "staged mirelka-cli printed no figures"
# mirelka-cli finds the full program in lib/mirelka for what it hands over.
"$cli" --exact --png "$stage/exact.png" >/dev/null || fail "staged mirelka-cli --exact --png: status $?"
[ "$(head -c 4 "$stage/exact.png" | tail -c 3)" = PNG ] || fail "staged mirelka-cli --exact --png drew no PNG"
if ldd "$cli" | grep -qiE 'qt6|ceres|tbb'; then fail "staged mirelka-cli loads Qt, Ceres or oneTBB"; fi
# The staged Python package imports from there and solves a cell.
pythonCheck=$(cd "$stage" && PYTHONPATH="$packages" "$python" -c "import mirelka; print(mirelka.__file__); print(mirelka.exact()['mode'], mirelka.singlediode(6.0, 1e-10, 0.35, 400.0, 1.6)['p_mp'] > 0)") ||
  fail "staged Python package: status $?"
[ "$(sed -n 1p <<<"$pythonCheck")" = "$packages/mirelka/__init__.py" ] || fail "mirelka imported from $(sed -n 1p <<<"$pythonCheck")"
[ "$(sed -n 2p <<<"$pythonCheck")" = "exact True" ] || fail "staged Python package computed: $pythonCheck"
man=$stage/root/usr/share/man/man1/mirelka-cli.1.gz
zcat "$man" | grep -qF "$cliVersion" || fail "the man page is not of mirelka-cli $projectVersion"

# Validators: a hint of desktop-file-validate passes, its warnings and errors do not.
desktop="$stage/root/usr/share/applications/mirelka.desktop"
if ! desktop-file-validate "$desktop" >"$stage/desktop.log" 2>&1 || grep -qE ': (warning|error):' "$stage/desktop.log"; then
  fail "desktop-file-validate:"; cat "$stage/desktop.log"
fi
if command -v appstreamcli >/dev/null; then
  if ! appstreamcli validate --no-net "$stage"/root/usr/share/metainfo/*.metainfo.xml >"$stage/appstream.log" 2>&1; then
    fail "appstreamcli validate:"; cat "$stage/appstream.log"
  fi
else
  echo "appstreamcli not installed: metainfo not validated"
fi

if [ "$failures" -gt 0 ]; then
  echo "package check: $failures failures"
  exit 1
fi
echo "package check: all passed"
