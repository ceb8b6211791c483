#pragma once
// The save dialog: Qt's own file dialog, asked through a replaceable hook so that a test can
// answer it instead of a user.

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

/// What one kind of file is saved as: dialog caption, name filter, suggested name and the
/// suffix added to a name typed without one.
struct SaveTarget {
    const char *caption;
    const char *filter;
    const char *fileName;
    const char *suffix;
};

/// Asks for the file to save `target` into, starting in `folder`; an empty path when cancelled.
using SaveDialogHook =
    std::function<QString(QWidget *parent, const SaveTarget &target, const QString &folder)>;

/// Asks through the current hook.
QString askSaveFileName(QWidget *parent, const SaveTarget &target, const QString &folder);

/// Replaces the hook (an empty one restores the real dialog) and returns the previous one.
SaveDialogHook setSaveDialogHook(SaveDialogHook hook);

/// Sets up a file dialog as the real hook shows it: Qt's own, saving, in `folder`, suggesting the target's name.
void configureSaveDialog(QFileDialog &dialog, const SaveTarget &target, const QString &folder);
