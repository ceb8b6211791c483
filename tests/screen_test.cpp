// The real window on an X server: Start draws the chart where the screen shows it. With
// MIRELKA_SCREENSHOT naming a file, the grabbed window is also written there.

#include "uitestsupport.h"

#include <QPushButton>
#include <QScreen>

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void startDrawsTheChartOnTheScreen();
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

MIRELKA_TEST_MAIN(TestScreen)
#include "screen_test.moc"
