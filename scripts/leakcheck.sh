#!/usr/bin/env bash
# Looks for memory leaks in one whole window session: builds the window program with its
# session driver (tests/windowsession.cpp) under AddressSanitizer in build-asan/, runs the
# session off-screen and, when xvfb-run is there, once more on an X server, and fails on any
# leak LeakSanitizer finds that tests/leak.supp does not list, or on a QObject the session
# leaves behind. The suppressions name only one-time allocations of the libraries below Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/asanbuild.sh mirelka_window_session
session=build-asan/tests/mirelka_window_session
export LC_ALL=C.UTF-8
# The system libraries have no frame pointers: the slow unwinder gives their allocations whole stacks.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=40"
export LSAN_OPTIONS="suppressions=$PWD/tests/leak.supp:print_suppressions=1"

failed=0
echo "== window session, off-screen"
QT_QPA_PLATFORM=offscreen "$session" || failed=1
if command -v xvfb-run >/dev/null; then
    echo "== window session, X server (xvfb)"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$session" || failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "leak check: FAILED (see the report above)" >&2
    exit 1
fi
echo "leak check: no leak beyond the listed library allocations"
