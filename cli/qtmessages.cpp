#include "cli/qtmessages.h"

#include "cli/clierror.h"

#include <QString>
#include <QtGlobal>

namespace cli {

namespace {

void handleQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Qt aborts after a fatal message; its text is then the only clue.
    if (type == QtFatalMsg)
        printNote(message.toStdString());
}

} // namespace

void dropQtMessages()
{
    qInstallMessageHandler(handleQtMessage);
}

} // namespace cli
