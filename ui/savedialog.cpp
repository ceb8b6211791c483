/*
 * Asks for a save path through a replaceable hook whose standard function builds, configures and
 * runs a Qt file dialog. Callers go through askSaveFileName, so a replaced hook answers without
 * that dialog being built. The configuring steps stand apart from the hook, so a dialog can also
 * be prepared without being run.
 */
#include "ui/savedialog.h"

#include "ui/replaceablehook.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {

QString execSaveDialog(QWidget *parent, const SaveTarget &target, const QString &folder)
{
    QFileDialog dialog(parent);
    configureSaveDialog(dialog, target, folder);
    return execFileDialog(dialog);
}

// One hook for the whole program, built on first use, so callers do not depend on the order in
// which globals are initialised.
ReplaceableHook<SaveDialogHook> &hook()
{
    static ReplaceableHook<SaveDialogHook> hook(execSaveDialog);
    return hook;
}

} // namespace

QString askSaveFileName(QWidget *parent, const SaveTarget &target, const QString &folder)
{
    return hook().current()(parent, target, folder);
}

SaveDialogHook setSaveDialogHook(SaveDialogHook replacement)
{
    return hook().replace(std::move(replacement));
}

QString targetText(const char *context, const char *text)
{
    return context ? QCoreApplication::translate(context, text) : QString::fromUtf8(text);
}

QString execFileDialog(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Should the list be empty, value(0) gives an empty string, the same answer as a cancelled
    // dialog.
    return dialog.selectedFiles().value(0);
}

void configureSaveDialog(QFileDialog &dialog, const SaveTarget &target, const QString &folder)
{
    configureFileDialog(dialog, QFileDialog::AcceptSave, targetText(target.context, target.caption),
                        targetText(target.context, target.filter), folder);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromLatin1(target.suffix));
    dialog.selectFile(QString::fromUtf8(target.fileName));
}

void configureFileDialog(QFileDialog &dialog, QFileDialog::AcceptMode acceptMode, const QString &caption,
                         const QString &filter, const QString &folder)
{
    // The same dialog on every desktop, and one a test on an X server can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt wants the native-dialog option settled before other properties are set, so these follow
    // it.
    dialog.setAcceptMode(acceptMode);
    dialog.setWindowTitle(caption);
    dialog.setNameFilter(filter);
    dialog.setDirectory(folder);
}
