#pragma once
// Drawing without a display, for the command line and the tests: one Qt application on the
// off-screen platform, with the window font's substitution in place, Qt's own chatter kept off
// standard error and numbers written by the C library in the C locale whatever the environment.

#include <QCoreApplication>

#include <memory>
#include <stdexcept>

/// An application's argc and argv: the program's name alone.
struct ApplicationArguments {
    int &argc;
    char **argv;
};

/// Chooses the off-screen platform unless QT_QPA_PLATFORM names one, drops Qt's debug, info
/// and warning messages (critical and fatal ones go to standard error as "PROGRAM: TEXT") and
/// keeps programName as the arguments of the application to come, alive for its whole life.
ApplicationArguments prepareOffscreenApplication(const char *programName);

/// What every application needs once it runs: the font substitutions, the C numeric locale.
void finishOffscreenApplication();

/// Starts an App (QGuiApplication or QApplication) as prepareOffscreenApplication says; null
/// when one of that kind already runs; throws std::logic_error when another kind runs.
template <class App>
std::unique_ptr<App> startOffscreenApplication(const char *programName)
{
    if (QCoreApplication *running = QCoreApplication::instance()) {
        if (!qobject_cast<App *>(running))
            throw std::logic_error("another kind of Qt application runs");
        return nullptr;
    }
    const ApplicationArguments arguments = prepareOffscreenApplication(programName);
    auto application = std::make_unique<App>(arguments.argc, arguments.argv);
    finishOffscreenApplication();
    return application;
}
