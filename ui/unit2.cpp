#include "ui/unit2.h"

#include "platform/version.h"
#include "ui/mirelkaapplication.h"
#include "ui/placedcontrols.h"
#include "ui/programicon.h"
#include "ui/windowlayout.h"

#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    namespace box = layout::aboutBox;
    setWindowTitle(QString::fromUtf8(box::caption));
    applyWindowLook(this);
    setFixedSize(box::clientSize);
    // Closing the main window ends the program even while this box is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(box::Panel1);
    // A sunken box outline: lowered outer bevel, raised inner bevel.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(box::ProgramIcon);
    ProgramIcon->setPixmap(programIcon());
    ProgramIcon->setScaledContents(true);
    ProductName = placeLabel(Panel1, box::ProductName);
    Version = placeLabel(Panel1, box::Version,
                         QString::fromUtf8(box::Version.caption) + QString::fromLatin1(mirelka::version));
    Copyright = placeLabel(Panel1, box::Copyright);
    Comments = placeLabel(Panel1, box::Comments);
    Comments->setWordWrap(true);
    Comments->resize(box::CommentsWidth, Comments->heightForWidth(box::CommentsWidth));
    OKButton = placeButton(this, box::OKButton);
    OKButton->setDefault(true);

    connect(OKButton, &QPushButton::clicked, this, [this] { runHandler([this] { OKButtonClick(); }); });
}

void TAboutBox::OKButtonClick()
{
    hide();
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // Centred once; later showings come back where the user left the box.
    if (!m_placed) {
        m_placed = true;
        // The frame is known here only when the platform tells it before the window is mapped.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        QRect outer = rect().marginsAdded(frame);
        outer.moveCenter(screen()->availableGeometry().center());
        move(outer.topLeft());
    }
    if (!event->spontaneous())
        m_activeBefore = QApplication::activeWindow();
    QDialog::showEvent(event);
}

void TAboutBox::hideEvent(QHideEvent *event)
{
    // The window that was active before the box, the main window, becomes active again.
    if (m_activeBefore && m_activeBefore->isVisible())
        m_activeBefore->activateWindow();
    QDialog::hideEvent(event);
}

void TAboutBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OKButton->setFocus(Qt::ActiveWindowFocusReason);
    QDialog::changeEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Esc does nothing.
    if (event->matches(QKeySequence::Cancel))
        return;
    QDialog::keyPressEvent(event);
}
