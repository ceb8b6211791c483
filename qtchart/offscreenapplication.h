#pragma once
// Drawing without a display, for the command line and the tests: a Qt application on the
// off-screen platform with the window font's substitution in place.

#include <QGuiApplication>

#include <memory>

/// Starts the application (off screen unless QT_QPA_PLATFORM names a platform); one at a time.
std::unique_ptr<QGuiApplication> startOffscreenApplication(const char *programName);
