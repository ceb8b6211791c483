// The real window on an X server: Start draws the chart where the screen shows it, and the
// chart's context menu saves the points through Qt's file dialog. With MIRELKA_SCREENSHOT naming
// a file, the grabbed window is also written there.

#include "uitestsupport.h"

#include "clirun.h"
#include "ui/chartmenu.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

/// Plays the user at the next save dialog: waits for it, types `name` over the suggested name and
/// accepts it, noting the folder and name the dialog started with. A dialog that cannot be
/// answered is rejected after a while, so that the test fails instead of waiting forever.
class DialogUser : public QObject {
public:
    explicit DialogUser(QString name)
        : m_name(std::move(name))
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &DialogUser::look);
        m_timer.start();
    }

    QString startFolder;
    QString suggestedName;
    bool answered = false;

private:
    void look()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *nameEdit = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!dialog || !nameEdit || !dialog->isActiveWindow() || !nameEdit->hasFocus()) {
            if (++m_looks > 400) {
                m_timer.stop();
                if (dialog)
                    dialog->reject();
            }
            return;
        }
        m_timer.stop();
        startFolder = dialog->directory().absolutePath();
        suggestedName = nameEdit->text();
        nameEdit->selectAll();
        QTest::keyClicks(nameEdit, m_name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
        answered = true;
    }

    QString m_name;
    QTimer m_timer;
    int m_looks = 0;
};

} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void startDrawsTheChartOnTheScreen();
    void chartMenuSavesThePointsThroughTheDialog();
};

void TestScreen::startDrawsTheChartOnTheScreen()
{
    Windows windows;
    TForm1 &form = windows.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.Edit8->text(), QString("0.65529502"));

    const QPoint chartCorner = form.PaintBox1->mapTo(&form, QPoint(0, 0));
    QCOMPARE(chartCorner, QPoint(400, 40));
    const Pixels curve = expectedCurve(model::CellParameters{}, 250, 250);
    QImage shot;
    auto gridOnScreen = [&] {
        shot = form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        return shot.width() >= 665 && shot.pixel(400 + 25, 40 + 100) == qRgb(0, 0, 255);
    };
    QTRY_VERIFY(gridOnScreen());
    QVERIFY(curve.size() > 200);
    QCOMPARE(redPixels(shot.copy(400, 40, 250, 250)), curve);

    const QString screenshot = qEnvironmentVariable("MIRELKA_SCREENSHOT");
    if (!screenshot.isEmpty())
        QVERIFY(shot.save(screenshot));
}

void TestScreen::chartMenuSavesThePointsThroughTheDialog()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const auto restoreHome = qScopeGuard([oldHome = qgetenv("HOME")] { qputenv("HOME", oldHome); });
    qputenv("HOME", QFile::encodeName(home.path()));
    Windows windows;
    TForm1 &form = windows.form;
    form.show();
    form.activateWindow(); // Xvfb has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    // The right button pressed on the chart, as the window system reports it.
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, form.PaintBox1->mapTo(&form, QPoint(125, 125)));
    ChartMenu *menu = form.PopupMenu1;
    QTRY_VERIFY(menu->isVisible() && QApplication::activePopupWidget() == menu);
    QVERIFY(menu->geometry().contains(form.PaintBox1->mapToGlobal(QPoint(126, 126))));
    DialogUser user("points"); // no extension typed
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->SavePointsItem).center());

    QVERIFY(user.answered);
    QCOMPARE(user.startFolder, QDir(home.path()).absolutePath());
    QCOMPARE(user.suggestedName, QString("iv.csv"));
    const QString saved = QDir(home.path()).filePath("points.csv");
    const CliRun cli = runCli({"--points", "-"});
    QVERIFY(cli.finished);
    QVERIFY(cli.out.startsWith("V,I,converged\n"));
    QCOMPARE(fileBytes(saved), cli.out);
}

MIRELKA_TEST_MAIN(TestScreen)
#include "screen_test.moc"
