#include "ui/opendialog.h"

#include <QFileDialog>

#include <utility>

namespace {

QString execOpenDialog(QWidget *parent, const OpenTarget &target, const QString &folder)
{
    QFileDialog dialog(parent);
    // The same dialog on every desktop, as for saving.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowTitle(QString::fromUtf8(target.caption));
    dialog.setNameFilter(QString::fromUtf8(target.filter));
    dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

OpenDialogHook &currentHook()
{
    static OpenDialogHook hook = execOpenDialog;
    return hook;
}

} // namespace

QString askOpenFileName(QWidget *parent, const OpenTarget &target, const QString &folder)
{
    return currentHook()(parent, target, folder);
}

OpenDialogHook setOpenDialogHook(OpenDialogHook hook)
{
    return std::exchange(currentHook(), hook ? std::move(hook) : OpenDialogHook(execOpenDialog));
}
