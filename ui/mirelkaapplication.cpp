/*
 * Builds the application object and turns exceptions into error boxes. runHandler() catches what a
 * handler throws and notify() what escapes during event delivery; both hand it to showError(),
 * which goes through showErrorText() to the message box hook. The application object must exist
 * before runHandler() is used, since errors are reported through instance().
 */
#include "ui/mirelkaapplication.h"

#include "platform/limitedexp.h"
#include "platform/messagetext.h"
#include "qtchart/chartfont.h"
#include "ui/messageboxhook.h"

MirelkaApplication::MirelkaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_executablePath(argc > 0 ? argv[0] : "")
{
    installFontSubstitutions();
}

MirelkaApplication *MirelkaApplication::instance()
{
    return qobject_cast<MirelkaApplication *>(QCoreApplication::instance());
}

bool MirelkaApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt doesn't support exceptions thrown through its event loop, so they stop here; false
    // reports the event as not handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(error);
        return false;
    }
}

void MirelkaApplication::showError(const std::exception &error) const
{
    showErrorText(QString::fromStdString(error.what()));
}

void MirelkaApplication::showErrorText(const QString &message) const
{
    showMessageBox(QMessageBox::Critical, QString::fromStdString(fp::applicationTitle(m_executablePath)),
                   QString::fromStdString(fp::withFullStop(message.toStdString())));
}

void MirelkaApplication::showExpOverflow() const
{
    showMessageBox(QMessageBox::Critical, QString::fromStdString(fp::fileName(m_executablePath)),
                   QString::fromUtf8(fp::expOverflowMessage));
}

void runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        MirelkaApplication::instance()->showError(error);
    }
}
