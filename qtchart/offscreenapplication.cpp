#include "qtchart/offscreenapplication.h"

#include "qtchart/chartfont.h"

#include <clocale>
#include <cstdio>
#include <string>

namespace {

std::string program;

// Qt's debug, info and warning messages (XDG_RUNTIME_DIR and the like) are its own chatter,
// not the program's output; a critical or fatal one is the only clue to what went wrong.
void keepSeriousMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    const std::string line = program + ": " + message.toStdString() + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

ApplicationArguments prepareOffscreenApplication(const char *programName)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepSeriousMessages);
    // The application keeps references to its arguments for its whole life.
    static char *argv[2];
    static int argc;
    program = programName;
    argv[0] = program.data();
    argv[1] = nullptr;
    argc = 1;
    return {argc, argv};
}

void finishOffscreenApplication()
{
    installFontSubstitutions();
    // Qt takes the C library's locale from the environment; printf and strtod must not follow.
    std::setlocale(LC_NUMERIC, "C");
}
