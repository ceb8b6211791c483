#include "ui/messageboxhook.h"

#include "ui/replaceablehook.h"

namespace {

void execMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    // No parent: the box belongs to no window and blocks the whole application while it is up.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
}

ReplaceableHook<MessageBoxHook> &hook()
{
    static ReplaceableHook<MessageBoxHook> hook(execMessageBox);
    return hook;
}

} // namespace

void showMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    hook().current()(icon, caption, text);
}

MessageBoxHook setMessageBoxHook(MessageBoxHook replacement)
{
    return hook().replace(std::move(replacement));
}
