#pragma once
// Drawing without a display, for the command line and the tests: a Qt application on the
// off-screen platform with the window font's substitution in place.

#include <QGuiApplication>

#include <memory>

/// An application's argc and argv: the program's name alone.
struct ApplicationArguments {
    int &argc;
    char **argv;
};

/// Chooses the off-screen platform unless QT_QPA_PLATFORM names one, and keeps programName as
/// the arguments of the application to come, alive for its whole life; one at a time.
ApplicationArguments offscreenApplicationArguments(const char *programName);

/// Starts the application (off screen unless QT_QPA_PLATFORM names a platform); one at a time.
std::unique_ptr<QGuiApplication> startOffscreenApplication(const char *programName);
