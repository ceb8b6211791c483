#pragma once
// The window program's command line: `mirelka [--analysis] [--language ja|en]`, --help and
// --version answered without a window, Qt's own options (-platform, -style, ...) let through to
// QApplication, anything else refused. Read before the application object exists, so that
// --help needs no display.

#include "ui/windowlanguage.h"

#include <QStringList>

#include <optional>
#include <variant>

/// What the command line asks the window program to do.
struct StartOptions {
    bool analysis = false;                  ///< open the analysis window beside the main window
    std::optional<WindowLanguage> language; ///< the analysis window's language; none: the locale's
};

/// A command line answered without starting the windows: the text and where it goes.
struct StartAnswer {
    QString text;     ///< ends with a line break
    int exitCode = 0; ///< 0 for --help and --version (standard output), 2 for a refusal (standard error)
};

/// Reads the arguments after the program's name; an answer for --help, --version or a command
/// line that is refused, the options otherwise.
std::variant<StartOptions, StartAnswer> readStartOptions(const QStringList &arguments);
