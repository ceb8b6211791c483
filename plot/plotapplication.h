#pragma once
// Plots from the command line: Qt Charts draws with Qt Widgets, so it needs a QApplication even
// off screen. This starts one on the off-screen platform when none runs, and keeps Qt's own
// diagnostics (e.g. about XDG_RUNTIME_DIR) off the program's standard error.

#include <QApplication>

#include <memory>

namespace plot {

/// Starts an off-screen QApplication when none runs and returns it (null when a QApplication
/// already runs); throws std::logic_error when a non-widget application runs.
std::unique_ptr<QApplication> startOffscreenPlotApplication(const char *programName);

} // namespace plot
