/*
 * Sends each request for a file name through one shared hook, which starts out as the real dialog,
 * so a replacement set by setOpenDialogHook() answers the later calls of askOpenFileName().
 */
#include "ui/opendialog.h"

#include "ui/replaceablehook.h"
#include "ui/savedialog.h"

#include <QFileDialog>

namespace {

QString execOpenDialog(QWidget *parent, const OpenTarget &target, const QString &folder)
{
    QFileDialog dialog(parent);
    configureFileDialog(dialog, QFileDialog::AcceptOpen, targetText(target.context, target.caption),
                        targetText(target.context, target.filter), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return execFileDialog(dialog);
}

ReplaceableHook<OpenDialogHook> &hook()
{
    // Built on first use, so a call made during another file's static initialisation still finds
    // it ready.
    static ReplaceableHook<OpenDialogHook> hook(execOpenDialog);
    return hook;
}

} // namespace

QString askOpenFileName(QWidget *parent, const OpenTarget &target, const QString &folder)
{
    return hook().current()(parent, target, folder);
}

OpenDialogHook setOpenDialogHook(OpenDialogHook replacement)
{
    return hook().replace(std::move(replacement));
}
