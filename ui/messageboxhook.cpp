#include "ui/messageboxhook.h"

#include <utility>

namespace {

void execMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // No parent: the box belongs to no window and blocks the whole application while it is up.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
}

MessageBoxHook &currentHook()
{
    static MessageBoxHook hook = execMessageBox;
    return hook;
}

} // namespace

void showMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    currentHook()(icon, caption, text);
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(currentHook(), hook ? std::move(hook) : MessageBoxHook(execMessageBox));
}
