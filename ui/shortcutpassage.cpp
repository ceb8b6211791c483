/*
 * Filters the key events of a window's text fields so that its enabled shortcuts win over the
 * fields' editing keys. Qt first offers such a key to the focused field as a ShortcutOverride
 * event, and a field that accepts it keeps the key. The filter swallows that event unaccepted when
 * an action matches.
 */
#include "ui/shortcutpassage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

bool hasSelectedText(QObject *field)
{
    // A spin box is no QLineEdit itself, so the selection is looked up in the line edit inside it.
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit)
        edit = field->findChild<QLineEdit *>();
    return edit && edit->hasSelectedText();
}

} // namespace

ShortcutPassage::ShortcutPassage(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    for (QAbstractSpinBox *box : window.findChildren<QAbstractSpinBox *>())
        box->installEventFilter(this);
}

bool ShortcutPassage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    if (key.matches(QKeySequence::Copy) && hasSelectedText(watched))
        return false;
    const QKeySequence pressed(key.keyCombination());
    // Looked up at each key press, so actions added or disabled later are taken into account.
    const QList<QAction *> actions = m_window.findChildren<QAction *>();
    const bool windowShortcut = std::any_of(actions.begin(), actions.end(), [&pressed](const QAction *action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
    if (!windowShortcut)
        return false;
    // Left unaccepted, the key goes on to the window's shortcut.
    event->ignore();
    return true;
}
