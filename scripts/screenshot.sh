#!/usr/bin/env bash
# Shows the main window on a virtual X server, presses Start, and writes what the screen shows
# of the window to docs/screenshot.png. BUILD_DIR picks the build tree (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
command -v xvfb-run >/dev/null || { echo "screenshot.sh: xvfb-run is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ui_screen_test -j "$(nproc)" >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 MIRELKA_SCREENSHOT="$PWD/docs/screenshot.png" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/ui_screen_test" -silent
echo "wrote docs/screenshot.png"
