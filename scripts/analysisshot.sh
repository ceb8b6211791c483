#!/usr/bin/env bash
# Shows the analysis window on a virtual X server and writes a screenshot of the whole screen:
# with a fitted cell to docs/analysis.png, with `conditions` the cell at other conditions to
# docs/conditions.png (`conditionspage`: its conditions page, to docs/conditionspage.png), with
# `twodiode` a two-diode fit to docs/twodiodewindow.png, with `dark` a dark curve's fit on the
# logarithmic axis to docs/darkwindow.png, with `translated` a curve measured at other
# conditions, shown moved to the window's, to docs/translatedwindow.png, with `english` that one
# in English to docs/analysis-en.png; a second argument names another file. The window is set up
# by scripts/analysispicture.cpp. BUILD_DIR picks the build tree (default: build);
# WINDOW_LANGUAGE=en|ja the window's language.
set -euo pipefail
given="${2:+$(realpath -m "$2")}"
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
picture="${1:-fit}"
case "$picture" in
  fit) file=docs/analysis.png ;;
  conditions) file=docs/conditions.png ;;
  conditionspage) file=docs/conditionspage.png ;;
  twodiode) file=docs/twodiodewindow.png ;;
  dark) file=docs/darkwindow.png ;;
  translated) file=docs/translatedwindow.png ;;
  english) picture=translated; file=docs/analysis-en.png; WINDOW_LANGUAGE=en ;;
  *) echo "usage: analysisshot.sh [fit|conditions|conditionspage|twodiode|dark|translated|english] [FILE]" >&2; exit 2 ;;
esac
file="${given:-$PWD/$file}"
command -v xvfb-run >/dev/null || { echo "analysisshot.sh: xvfb-run is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }
command -v import >/dev/null || { echo "analysisshot.sh: import is missing (Debian imagemagick)" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target mirelka_analysispicture -j "$(nproc)" >/dev/null
mkdir -p "$(dirname "$file")"
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
# The window holds its picture for 20 s; the screenshot is taken once it has settled.
XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x800x24" sh -c \
  "\"$build/scripts/mirelka_analysispicture\" $picture 20 ${WINDOW_LANGUAGE:-ja} & sleep 15; import -window root \"$file\"; wait"
echo "wrote $file"
