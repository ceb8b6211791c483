// The About box: shown by the main window's heading, hidden by OK and the close box.

#include "uitestsupport.h"

#include "ui/clicklabel.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Drives the main window and the About box through simulated mouse and keyboard input and checks
// visibility, activation, position and the program's exit code. Tests that need the box open go
// through openAboutBox, which clicks the heading only once the main window is active and reports
// failure if either window does not activate. Each test builds its own pair of windows, so a box
// moved or hidden in one does not affect the next.
void clickHeading(TForm1 &form)
{
    QTest::mouseClick(form.Label22, Qt::LeftButton, {}, QPoint(5, 5));
}

// Shows the main window and, by its heading, the About box, and waits until the box is active.
bool openAboutBox(Windows &windows)
{
    windows.form.show();
    if (!QTest::qWaitForWindowActive(&windows.form))
        return false;
    clickHeading(windows.form);
    return windows.about.isVisible() && QTest::qWaitForWindowActive(&windows.about);
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void headingClickShowsTheBoxCentred();
    void pressOnTheHeadingReleasedElsewhereDoesNothing();
    void hiddenByOkAndTheCloseBoxOnly_data();
    void hiddenByOkAndTheCloseBoxOnly();
    void headingClickWhileShownDoesNothing();
    void showsAgainWhereItWasLeft();
    void closingTheMainWindowEndsTheProgramWhileTheBoxShows();
};

void TestAboutBox::headingClickShowsTheBoxCentred()
{
    Windows windows;
    QVERIFY(!windows.about.isVisible());
    QVERIFY(openAboutBox(windows));
    const TAboutBox &box = windows.about;
    QCOMPARE(box.windowTitle(), QString("バージョン情報"));
    QCOMPARE(box.size(), QSize(298, 213));
    QCOMPARE(box.OKButton->geometry(), QRect(111, 180, 75, 25));
    QCOMPARE(box.Comments->width(), 206);
    QCOMPARE(box.ProgramIcon->size(), QSize(65, 57));
    QCOMPARE(box.ProductName->text(), QString("Mirelka"));
    QCOMPARE(box.Version->text(), QString("Version 1.1"));
    // Relies on openAboutBox having waited for activation, since Qt reports a focus widget only
    // for the active window.
    QCOMPARE(QApplication::focusWidget(), box.OKButton);
    QVERIFY(box.OKButton->isDefault());
    // QRect::center rounds to whole pixels, so an odd and an even size can differ by one; the sum
    // of both offsets may therefore reach 1 but not 2.
    const QPoint offCentre = box.frameGeometry().center() - box.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1,
             qPrintable(QString("off by %1, %2").arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY(windows.form.isVisible());
}

void TestAboutBox::pressOnTheHeadingReleasedElsewhereDoesNothing()
{
    Windows windows;
    QVERIFY(windows.showForm());
    QTest::mousePress(windows.form.Label22, Qt::LeftButton, {}, QPoint(5, 5));
    // The release still goes to the label, but 5 pixels below its bottom edge, so the label sees a
    // press without a release inside it.
    QTest::mouseRelease(windows.form.Label22, Qt::LeftButton, {}, QPoint(5, windows.form.Label22->height() + 5));
    QVERIFY(!windows.about.isVisible());
}

void TestAboutBox::hiddenByOkAndTheCloseBoxOnly_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("hides");
    QTest::newRow("OK clicked") << "click" << true;
    QTest::newRow("Return") << "return" << true;
    QTest::newRow("Space") << "space" << true;
    QTest::newRow("close box") << "close" << true;
    // The only row where the box must stay; a QDialog would by default close on Escape.
    QTest::newRow("Escape") << "escape" << false;
}

void TestAboutBox::hiddenByOkAndTheCloseBoxOnly()
{
    QFETCH(QString, action);
    QFETCH(bool, hides);
    Windows windows;
    QVERIFY(openAboutBox(windows));
    QPushButton *ok = windows.about.OKButton;
    if (action == "click")
        QTest::mouseClick(ok, Qt::LeftButton);
    else if (action == "return")
        QTest::keyClick(ok, Qt::Key_Return);
    else if (action == "space")
        QTest::keyClick(ok, Qt::Key_Space);
    else if (action == "escape")
        QTest::keyClick(ok, Qt::Key_Escape);
    else
        windows.about.close();
    QCOMPARE(windows.about.isHidden(), hides);
    QVERIFY(windows.form.isVisible());
}

void TestAboutBox::headingClickWhileShownDoesNothing()
{
    Windows windows;
    QVERIFY(openAboutBox(windows));
    // Opening left the box active; without switching back, the later check that the click did not
    // activate the box would prove nothing.
    windows.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&windows.form));
    const QPoint place = windows.about.pos();

    clickHeading(windows.form);
    // Lets queued events run first, so a late activation or move would show in the checks.
    QCoreApplication::processEvents();
    QVERIFY(windows.about.isVisible());
    QVERIFY(windows.form.isActiveWindow());
    QVERIFY(!windows.about.isActiveWindow());
    QCOMPARE(windows.about.pos(), place);
}

void TestAboutBox::showsAgainWhereItWasLeft()
{
    Windows windows;
    QVERIFY(openAboutBox(windows));
    windows.about.move(40, 30);
    QTest::mouseClick(windows.about.OKButton, Qt::LeftButton);
    QVERIFY(windows.about.isHidden());
    // This second opening would fail the position check below if showing the box centred it again.
    QVERIFY(openAboutBox(windows));
    QCOMPARE(windows.about.pos(), QPoint(40, 30));
}

void TestAboutBox::closingTheMainWindowEndsTheProgramWhileTheBoxShows()
{
    Windows windows;
    QVERIFY(openAboutBox(windows));
    // The program's own event loop, ended by the window's closing or, failing that, by the timer.
    QTimer::singleShot(0, &windows.form, &QWidget::close);
    // Exit code 1 differs from the expected 0, so a loop that the visible box keeps alive fails
    // after 5 seconds instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

MIRELKA_TEST_MAIN(TestAboutBox)
#include "aboutbox_test.moc"
