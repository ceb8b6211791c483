#pragma once
// Every modal box of the program goes through one hook, so that a test can watch the boxes
// instead of answering them.

#include <QMessageBox>
#include <QString>

#include <functional>

/// Shows one modal box with an OK button and returns when it has been answered.
using MessageBoxHook = std::function<void(QMessageBox::Icon icon, const QString &caption, const QString &text)>;

/// Shows a modal box through the current hook.
void showMessageBox(QMessageBox::Icon icon, const QString &caption, const QString &text);

/// Replaces the hook (an empty one restores the real box) and returns the previous one.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
