#pragma once
// The open dialog: Qt's own file dialog, asked through a replaceable hook so that a test can
// answer it instead of a user (as savedialog.h does for saving).

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

/// What one kind of file is opened as: dialog caption and name filters (";;" between them).
struct OpenTarget {
    const char *caption;
    const char *filter;
    /// The translation context of both (savedialog.h's targetText); none: shown as written.
    const char *context = nullptr;
};

/// Asks for an existing file for `target`, starting in `folder`; an empty path when cancelled.
using OpenDialogHook = std::function<QString(QWidget *parent, const OpenTarget &target, const QString &folder)>;

/// Asks through the current hook.
QString askOpenFileName(QWidget *parent, const OpenTarget &target, const QString &folder);

/// Replaces the hook (an empty one restores the real dialog) and returns the previous one.
OpenDialogHook setOpenDialogHook(OpenDialogHook hook);
