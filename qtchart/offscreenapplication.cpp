#include "qtchart/offscreenapplication.h"

#include "qtchart/chartfont.h"

#include <string>

ApplicationArguments offscreenApplicationArguments(const char *programName)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application keeps references to its arguments for its whole life.
    static std::string program;
    static char *argv[2];
    static int argc;
    program = programName;
    argv[0] = program.data();
    argv[1] = nullptr;
    argc = 1;
    return {argc, argv};
}

std::unique_ptr<QGuiApplication> startOffscreenApplication(const char *programName)
{
    const ApplicationArguments arguments = offscreenApplicationArguments(programName);
    auto application = std::make_unique<QGuiApplication>(arguments.argc, arguments.argv);
    installFontSubstitutions();
    return application;
}
