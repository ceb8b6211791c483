// The Start command as the user sees it: the result fields, the chart area and the boxes.

#include "uitestsupport.h"

#include "ui/decimalseparator.h"

#include <QPushButton>

namespace {

// Before a successful Start the result fields hold their own names. Failed runs are checked
// against this list, which has the same field order as the figures below.
const QStringList initialResults{"Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"};
const QStringList defaultResults{"0.65529502",  "0.004999",    "0.00251358",     "0.767313453",
                                 "5.027161194", "15.17338268", "50009.969268534"};

// Counts from 0, so index 0 is Edit1 and index 6 is Edit7. An index out of range, negative ones
// included, makes at() throw.
QLineEdit *input(TForm1 &form, int index)
{
    const std::array<QLineEdit *, 7> inputs{form.Edit1, form.Edit2, form.Edit3, form.Edit4,
                                            form.Edit5, form.Edit6, form.Edit7};
    return inputs.at(std::size_t(index));
}

// Error boxes come up during the click, so tests that expect one create their BoxRecorder before
// calling this.
void start(TForm1 &form)
{
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

} // namespace

class TestStartCommand : public QObject {
    Q_OBJECT
private slots:
    void defaultStartFillsFiguresAndPlotsTheCurve();
    void laterStartsRepeatWithABlueFrame();
    void failedStartReportsOnceAndKeepsTheFigures_data();
    void failedStartReportsOnceAndKeepsTheFigures();
    void expOverflowIsReportedOncePerStart();
    void chartSurvivesRepaint();
    void startUsesTheLocaleSeparator();
    void untouchedWindowStartsInTheLocale();
    void separatorIsOneAsciiCharacter_data();
    void separatorIsOneAsciiCharacter();
};

void TestStartCommand::defaultStartFillsFiguresAndPlotsTheCurve()
{
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);

    QCOMPARE(resultTexts(windows.form), defaultResults);
    QCOMPARE(windows.form.Edit14->cursorPosition(), 0); // its leading digits show
    const Pixels expected = expectedCurve(model::CellParameters{}, 250, 250);
    // Guards the comparison after it, which two empty sets of pixels would also pass.
    QVERIFY(expected.size() > 200);
    QCOMPARE(redPixels(chartArea(windows.form)), expected);
}

void TestStartCommand::laterStartsRepeatWithABlueFrame()
{
    // The right edge of the frame (x = 249) lies beyond the last grid line inside the area.
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);
    // The first Start draws the frame in black and the second in blue. Curve and figures must not
    // differ between the two, which the rest of the test checks.
    QCOMPARE(chartArea(windows.form).pixel(249, 150), qRgb(0, 0, 0));
    const Pixels firstCurve = redPixels(chartArea(windows.form));

    // A text that no run produces shows that the second Start writes the field again instead of
    // leaving the first figures in place.
    windows.form.Edit8->setText("typed");
    start(windows.form);
    QCOMPARE(chartArea(windows.form).pixel(249, 150), qRgb(0, 0, 255));
    QCOMPARE(resultTexts(windows.form), defaultResults);
    QCOMPARE(redPixels(chartArea(windows.form)), firstCurve);
}

// The field column counts from 0 as in input(), so 2 is Edit3. Rows with whileReading set fail on
// the text itself; in the others the text is a valid number and the failure comes from the run.
void TestStartCommand::failedStartReportsOnceAndKeepsTheFigures_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("whileReading"); // the fields after it are not read

    QTest::newRow("comma for the point") << 0 << "0,5"
                                         << "'0,5' は浮動小数点数ではありません." << true;
    QTest::newRow("empty Jph") << 2 << ""
                               << "'' は浮動小数点数ではありません." << true;
    QTest::newRow("blanks kept in the quote") << 5 << " 1 x "
                                              << "' 1 x ' は浮動小数点数ではありません." << true;
    // The text is well formed, but 1e400 exceeds the largest double of about 1.8e308, so the
    // message speaks of overflow and does not quote the text.
    QTest::newRow("Rs beyond the doubles") << 3 << "1e400"
                                           << "浮動小数点数のオーバーフロー." << true;
    QTest::newRow("zero Rsh") << 4 << "0"
                              << "0 による浮動小数点数除算." << false;
    QTest::newRow("no current converges") << 2 << "20e-3"
                                          << "どの電圧でも電流が収束しませんでした." << false;
}

void TestStartCommand::failedStartReportsOnceAndKeepsTheFigures()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, whileReading);

    Windows windows;
    QVERIFY(windows.showForm());
    input(windows.form, field)->setText(text);
    // "unread" is itself no number. If reading went on past the first bad field, or started at the
    // last one, a box would quote it and the checks on the box would fail. Field 6 is excluded
    // because it is Edit7, whose text is the one under test.
    if (whileReading && field < 6)
        windows.form.Edit7->setText("unread");
    BoxRecorder recorder;
    start(windows.form);

    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(recorder.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(recorder.boxes[0].caption, QString("Mirelka"));
    QCOMPARE(recorder.boxes[0].text, message);
    QCOMPARE(resultTexts(windows.form), initialResults);
    const QImage chart = chartArea(windows.form);
    // One pixel on a grid line and one beside it show that the grid and background are there,
    // while the absence of red shows that no point was plotted.
    QCOMPARE(chart.pixel(25, 100), qRgb(0, 0, 255)); // the empty chart was drawn first
    QCOMPARE(chart.pixel(30, 100), qRgb(255, 255, 255));
    QVERIFY(redPixels(chart).empty());
}

void TestStartCommand::expOverflowIsReportedOncePerStart()
{
    // Some kilo-ohms of series resistance overflow the exponential at the first candidates;
    // the run goes on and later meets an invalid operation.
    Windows windows;
    QVERIFY(windows.showForm());
    windows.form.Edit4->setText("5000");
    // The second round shows that the limit of one overflow box applies to a single Start and not
    // to the life of the window.
    for (int run = 0; run < 2; ++run) {
        BoxRecorder recorder;
        start(windows.form);
        // Order matters: the overflow is reported while the run still goes on, the invalid
        // operation when it ends the run.
        QCOMPARE(recorder.boxes.size(), std::size_t(2));
        QCOMPARE(recorder.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(recorder.boxes[0].caption, QString("MIRELKA.X86"));
        QCOMPARE(recorder.boxes[0].text, QString("exp: OVERFLOW error"));
        QCOMPARE(recorder.boxes[1].caption, QString("Mirelka"));
        QCOMPARE(recorder.boxes[1].text, QString("不正な浮動小数点数演算命令."));
    }
    QCOMPARE(resultTexts(windows.form), initialResults);
}

void TestStartCommand::chartSurvivesRepaint()
{
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);
    const QImage drawn = chartArea(windows.form);

    windows.form.hide();
    windows.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.form));
    windows.form.repaint();
    QCOMPARE(chartArea(windows.form), drawn);
    // Comparing the two images alone would also pass if both had lost the curve, so the curve
    // itself is checked as well.
    QCOMPARE(redPixels(drawn), expectedCurve(model::CellParameters{}, 250, 250));
}

void TestStartCommand::startUsesTheLocaleSeparator()
{
    // Run once more under a locale with a decimal comma (see ui.cmake).
    const QString point = QLocale::system().decimalPoint();
    // Works out the separator here instead of asking decimalSeparator(), so the window is checked
    // against an independent statement of the rule: a single ASCII character is used as it is,
    // anything else becomes a point.
    const QString separator = point.size() == 1 && point[0].unicode() < 0x80 ? point : ".";
    const QString other = separator == "." ? "," : ".";

    Windows windows;
    QVERIFY(windows.showForm());
    windows.form.Edit1->setText("0" + separator + "5");
    start(windows.form);
    QCOMPARE(windows.form.Edit8->text(), "0" + separator + "65529502");
    QCOMPARE(windows.form.Edit14->text(), "50009" + separator + "969268534");

    BoxRecorder recorder;
    // The other separator must be refused, not skipped or accepted as an alternative: where the
    // point is in use, "0,5" is an error that quotes the text unchanged.
    windows.form.Edit1->setText("0" + other + "5");
    start(windows.form);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(recorder.boxes[0].text, "'0" + other + "5' は浮動小数点数ではありません.");
}

void TestStartCommand::untouchedWindowStartsInTheLocale()
{
    // Run once more under a locale with a decimal comma (see ui.cmake): the initial texts are
    // written with the separator they are read with.
    const char separator = decimalSeparator(QLocale::system());
    Windows windows;
    QVERIFY(windows.showForm());
    const QStringList initial{"0.5", "1e-13", "10e-3", "10", "50e3", "1", "300"};
    // The list is written with points, so the point is swapped for the separator in use; among
    // these texts that alters the first alone, for example to "0,5".
    for (int i = 0; i < initial.size(); ++i)
        QCOMPARE(input(windows.form, i)->text(), QString(initial[i]).replace('.', QChar(separator)));
    start(windows.form);
    QCOMPARE(windows.form.Edit8->text(), QString("0") + separator + "65529502");
    QCOMPARE(windows.form.Edit11->text(), QString("0") + separator + "767313453");
    QCOMPARE(redPixels(chartArea(windows.form)), expectedCurve(model::CellParameters{}, 250, 250));
}

void TestStartCommand::separatorIsOneAsciiCharacter_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("point") << "en_US" << '.';
    QTest::newRow("comma") << "de_DE" << ',';
    // This locale's own separator is not an ASCII character, so the point takes its place.
    QTest::newRow("Arabic decimal separator") << "ar_EG" << '.';
    QTest::newRow("C") << "C" << '.';
}

void TestStartCommand::separatorIsOneAsciiCharacter()
{
    QFETCH(QString, locale);
    QFETCH(char, separator);
    QCOMPARE(decimalSeparator(QLocale(locale)), separator);
}

MIRELKA_TEST_MAIN(TestStartCommand)
#include "startcommand_test.moc"
