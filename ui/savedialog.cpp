#include "ui/savedialog.h"

#include <QFileDialog>

#include <utility>

namespace {

QString execSaveDialog(QWidget *parent, const SaveTarget &target, const QString &folder)
{
    QFileDialog dialog(parent);
    configureSaveDialog(dialog, target, folder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

SaveDialogHook &currentHook()
{
    static SaveDialogHook hook = execSaveDialog;
    return hook;
}

} // namespace

QString askSaveFileName(QWidget *parent, const SaveTarget &target, const QString &folder)
{
    return currentHook()(parent, target, folder);
}

SaveDialogHook setSaveDialogHook(SaveDialogHook hook)
{
    return std::exchange(currentHook(), hook ? std::move(hook) : SaveDialogHook(execSaveDialog));
}

void configureSaveDialog(QFileDialog &dialog, const SaveTarget &target, const QString &folder)
{
    // The same dialog on every desktop, and one a test on an X server can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QString::fromUtf8(target.caption));
    dialog.setNameFilter(QString::fromUtf8(target.filter));
    dialog.setDefaultSuffix(QString::fromLatin1(target.suffix));
    dialog.setDirectory(folder);
    dialog.selectFile(QString::fromUtf8(target.fileName));
}
