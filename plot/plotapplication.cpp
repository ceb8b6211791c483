/*
 * Provides the QApplication that charts need: a running one is left in place, otherwise one is
 * started after Qt's messages have been put behind a filter.
 */
#include "plot/plotapplication.h"

#include "qtchart/offscreenapplication.h"

#include <stdexcept>

namespace plot {

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt's debug, info and warning messages are its own chatter, not the program's output.
void dropQtChatter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
    }
}

} // namespace

std::unique_ptr<QApplication> startOffscreenPlotApplication(const char *programName)
{
    if (QCoreApplication *running = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication *>(running))
            throw std::logic_error("plots need a QApplication, and another kind of application runs");
        return nullptr;
    }
    // Installed first so that messages from the application's start are filtered too.
    QtMessageHandler before = qInstallMessageHandler(dropQtChatter);
    // After an earlier call the returned handler can be dropQtChatter itself; storing it would
    // make the filter call itself without end.
    if (before != dropQtChatter)
        previousHandler = before;
    const ApplicationArguments arguments = offscreenApplicationArguments(programName);
    return std::make_unique<QApplication>(arguments.argc, arguments.argv);
}

} // namespace plot
