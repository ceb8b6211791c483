#pragma once
// Text fields take some of the window's shortcuts for their own editing keys (Ctrl+E end of
// line, Ctrl+K cut to the end, ...). The passage lets a window's shortcuts through its fields.

#include <QObject>

class QWidget;

class ShortcutPassage : public QObject {
    Q_OBJECT
public:
    /// Watches every line edit and spin box of `window` as it is now (the passage is its child).
    explicit ShortcutPassage(QWidget &window);

protected:
    /// A key that is one of the window's enabled shortcuts goes to the window; Ctrl+C over
    /// selected text stays with the field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};
