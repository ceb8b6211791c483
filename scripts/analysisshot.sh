#!/usr/bin/env bash
# Shows the analysis window on a virtual X server and writes a screenshot of the whole screen:
# with a fitted cell to docs/analysis.png, with `conditions` the cell at other conditions to
# docs/conditions.png, with `twodiode` a two-diode fit to docs/twodiodewindow.png, with `dark` a
# dark curve's fit on the logarithmic axis to docs/darkwindow.png, with `translated` a curve
# measured at other conditions, shown moved to the window's, to docs/translatedwindow.png, with
# `english` that one in English to docs/analysis-en.png; a second argument names another file.
# BUILD_DIR picks the build tree (default: build); WINDOW_LANGUAGE=en|ja the window's language.
set -euo pipefail
given="${2:+$(realpath -m "$2")}"
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
case "${1:-fit}" in
  fit) picture=holdsAFittedCellForAPicture; file=docs/analysis.png ;;
  conditions) picture=holdsCellsAtConditionsForAPicture; file=docs/conditions.png ;;
  twodiode) picture=holdsATwoDiodeFitForAPicture; file=docs/twodiodewindow.png ;;
  dark) picture=holdsADarkFitForAPicture; file=docs/darkwindow.png ;;
  translated) picture=holdsACurveAtOtherConditionsForAPicture; file=docs/translatedwindow.png ;;
  english) picture=holdsACurveAtOtherConditionsForAPicture; file=docs/analysis-en.png; WINDOW_LANGUAGE=en ;;
  *) echo "usage: analysisshot.sh [fit|conditions|twodiode|dark|translated|english] [FILE]" >&2; exit 2 ;;
esac
file="${given:-$PWD/$file}"
command -v xvfb-run >/dev/null || { echo "analysisshot.sh: xvfb-run is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }
command -v import >/dev/null || { echo "analysisshot.sh: import is missing (Debian imagemagick)" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ui_analysiswindow_test -j "$(nproc)" >/dev/null
mkdir -p "$(dirname "$file")"
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
# The window holds its picture for 20 s; the screenshot is taken once it has settled.
XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 MIRELKA_PICTURE_SECONDS=20 \
  MIRELKA_PICTURE_LANGUAGE="${WINDOW_LANGUAGE:-ja}" \
  xvfb-run -a -s "-screen 0 1280x800x24" sh -c \
  "\"$build/tests/ui_analysiswindow_test\" $picture -silent & sleep 15; import -window root \"$file\"; wait"
echo "wrote $file"
