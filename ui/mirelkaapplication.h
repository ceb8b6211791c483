#pragma once
// The application object: it owns the event loop and shows what goes wrong in the error box.
// Handlers run through runHandler, so no exception ever travels through Qt's own code;
// notify() catches whatever still slips out of an event.

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

class MirelkaApplication : public QApplication {
    Q_OBJECT
public:
    /// Starts the application and maps the window font to an installed face.
    MirelkaApplication(int &argc, char **argv);

    /// The running application object.
    static MirelkaApplication *instance();

    /// Delivers an event; an exception escaping its handler is shown in the error box.
    bool notify(QObject *receiver, QEvent *event) override;

    /// The error box: stop icon, OK, the application title as caption, the message with its full stop.
    void showError(const std::exception &error) const;
    /// The error box with a message already worded (a full stop appended as showError does).
    void showErrorText(const QString &message) const;
    /// The exponential's overflow report, captioned with the executable's file name.
    void showExpOverflow() const;

private:
    std::string m_executablePath;
};

/// Runs one event handler; an exception it throws goes to the error box and the program goes on.
void runHandler(const std::function<void()> &handler);
