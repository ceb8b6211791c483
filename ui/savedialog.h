#pragma once
// The save dialog: Qt's own file dialog, asked through a replaceable hook so that a test can
// answer it instead of a user.

#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

/// What one kind of file is saved as: dialog caption, name filter, suggested name and the
/// suffix added to a name typed without one.
struct SaveTarget {
    const char *caption;
    const char *filter;
    const char *fileName;
    const char *suffix;
    /// The translation context of caption and filter; none: they are shown as written (the main window's).
    const char *context = nullptr;
};

/// A text of a dialog target in the application's language: translated in `context`, when it has one.
QString targetText(const char *context, const char *text);

/// Asks for the file to save `target` into, starting in `folder`; an empty path when cancelled.
using SaveDialogHook = std::function<QString(QWidget *parent, const SaveTarget &target, const QString &folder)>;

/// Asks through the current hook.
QString askSaveFileName(QWidget *parent, const SaveTarget &target, const QString &folder);

/// Replaces the hook (an empty one restores the real dialog) and returns the previous one.
SaveDialogHook setSaveDialogHook(SaveDialogHook hook);

/// Sets up a file dialog as the real hook shows it: Qt's own, saving, in `folder`, suggesting the target's name.
void configureSaveDialog(QFileDialog &dialog, const SaveTarget &target, const QString &folder);

/// Sets up Qt's own file dialog for opening or saving, with a caption and name filters, in `folder`.
void configureFileDialog(QFileDialog &dialog, QFileDialog::AcceptMode acceptMode, const QString &caption,
                         const QString &filter, const QString &folder);

/// Shows a file dialog until it is answered; the chosen file, or an empty path when cancelled.
QString execFileDialog(QFileDialog &dialog);
