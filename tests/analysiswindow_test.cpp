// The analysis window: opening it from the main window's chart menu, the parameters and the
// figures, kept curves, a measured curve fitted on the worker thread, the study plot's data,
// the exports against what mirelka-cli writes, and the settings it keeps.

#include "uitestsupport.h"

#include "clirun.h"
#include "dialoganswers.h"
#include "model/conditiontable.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"
#include "plot/plotview.h"
#include "ui/analysiswindow.h"
#include "ui/backgroundtask.h"
#include "ui/chartmenu.h"
#include "ui/figurespane.h"
#include "ui/measuredpanel.h"
#include "ui/opendialog.h"
#include "ui/parameterspinbox.h"
#include "ui/savedialog.h"
#include "ui/studypanel.h"

#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

#include <cmath>
#include <random>

namespace {

constexpr int workTimeout = 120000; // ms: a fit or a study on a busy machine

// The command line for the parameters the window shows, as their texts.
QStringList cliArguments(const AnalysisWindow &window)
{
    // "--exact" has to stay the first element: conditionsMoveTheCurveAndFillTheMatrix overwrites
    // arguments[0] with "matrix" to reuse the rest of the list for that subcommand.
    QStringList arguments{"--exact"};
    // Box i belongs to parameterFields[i], so the two must keep the same order. The box's text is
    // passed instead of its value, so that the command line starts from the same digits the window
    // shows.
    for (std::size_t i = 0; i < window.parameterBoxes.size(); ++i)
        arguments << QString("--") + model::parameterFields[i].name << window.parameterBoxes[i]->text();
    // The conditions only when set apart from the reference, as a user would type them.
    const QStringList reference{"1000", window.parameterBoxes[6]->text(), "1"};
    // The comparison is on texts, and the cell temperature's reference is whatever the T box
    // (index 6) reads. With T at "310" a Tcell of "310" adds nothing, while "320" adds --Tcell
    // 320. A G typed as "1e3" would count as set apart.
    for (std::size_t i = 0; i < window.conditionBoxes.size(); ++i) {
        if (window.conditionBoxes[i]->text() != reference[qsizetype(i)])
            arguments << QString("--") + model::conditionFields[i].name << window.conditionBoxes[i]->text();
    }
    return arguments;
}

// Sets the box whose field has this name and leaves the redraw to the caller. The name has to be
// spelled as in parameterFields, since one that matches nothing changes nothing. A failing QVERIFY
// here returns from this helper only; the calling test runs on with the failure recorded.
void setParameter(AnalysisWindow &window, const char *name, const QString &text)
{
    for (std::size_t i = 0; i < model::parameterFields.size(); ++i) {
        if (QString(model::parameterFields[i].name) == name)
            QVERIFY(window.parameterBoxes[i]->setValueText(text));
    }
}

// The tolerance is relative to `expected`, not to `value`: near(98, 100, 0.03) holds because 2 <=
// 3. An expected value of 0 leaves no tolerance at all, and a NaN fails because the comparison is
// false.
bool near(double value, double expected, double relative)
{
    return std::fabs(value - expected) <= relative * std::fabs(expected);
}

// Box 0 takes Jo2 and box 1 takes n2. Only the texts are set, so a test that reads the figures
// directly afterwards calls redraw() first.
void setSecondDiode(AnalysisWindow &window, const QString &Jo2, const QString &n2)
{
    QVERIFY(window.secondDiodeBoxes[0]->setValueText(Jo2));
    QVERIFY(window.secondDiodeBoxes[1]->setValueText(n2));
}

// A curve of a two-diode cell at `count` voltages from `from` to `to`, as a table "V,I" with
// the current in the model's sign, each current off by a relative noise of `noise`.
std::string twoDiodeTable(const model::CellParameters &cell, const model::SecondDiode &second, double from, double to,
                          std::size_t count, double noise)
{
    const model::TwoDiodeCell exact(cell, second);
    // The fixed seed gives the same noise on each run, so the fit tolerances in the tests are
    // checked against one unchanging table and not against luck.
    std::mt19937_64 random(11);
    std::normal_distribution<double> relative(0, noise);
    std::string table = "V,I\n";
    // Dividing by count - 1 puts a point on both ends, so count must be at least 2. For 0.02 to
    // 0.75 V at 40 points the step is 0.73 / 39, about 18.7 mV, and the fortieth point falls on
    // 0.75 V.
    for (const model::CurvePoint &point : exact.curve(from, (to - from) / double(count - 1), count))
        table += fp::shortestText(point.V) + "," + fp::shortestText(point.I * (1 + relative(random))) + "\n";
    return table;
}

// Looks through the vertical axes and not just the first one, so the answer does not depend on the
// order in which the chart lists them.
bool logarithmicCurrentAxis(const QChart &chart)
{
    for (QAbstractAxis *axis : chart.axes(Qt::Vertical))
        if (qobject_cast<QLogValueAxis *>(axis))
            return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The tests build their own windows; what they
// share is the settings directory, so sizes and folders kept by one window can be met by a later
// one.
class TestAnalysisWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuOpensTheWindowWithTheMainWindowsParameters();
    void textThatIsNoNumberKeepsTheWindowsValue();
    void parameterChangeUpdatesTheFigures();
    void windowShortcutsWorkFromAParameterBox();
    void boxesShowTheirWholeText_data();
    void boxesShowTheirWholeText();
    void boxesStepByDecadesOrLeadingDigits_data();
    void boxesStepByDecadesOrLeadingDigits();
    void keptCurvesAreNamedByTheirDifferences();
    void conditionsMoveTheCurveAndFillTheMatrix();
    void gridSearchShowsBesideTheExactFigures();
    void syntheticCurveIsFittedOnTheWorkerThread();
    void secondDiodeBoxesReachTheSolver_data();
    void secondDiodeBoxesReachTheSolver();
    void darkCurveIsFittedOnALogarithmicAxis();
    void twoDiodeFitFillsTheSecondDiode();
    void curveAtItsOwnConditionsIsTranslatedAndFittedBack();
    void residualPanelStandsUnderThePlot();
    void unreadableCurveShowsTheReadersMessage();
    void workCanBeCancelled();
    void studyPlotsTheChosenFigure();
    void studyVariesTheSecondDiode();
    void curveExportIsTheCommandLinesCurve_data();
    void curveExportIsTheCommandLinesCurve();
    void plotIsSavedByItsSuffix();
    void sizeSplittersAndFolderAreKept();

private:
    // A member, not a local of initTestCase, because the directory is deleted with this object and
    // the windows of all the tests need it until then.
    QTemporaryDir m_settings;
};

void TestAnalysisWindow::initTestCase()
{
    // Never the user's own settings.
    QVERIFY(m_settings.isValid());
    // QSettings::setPath affects only QSettings objects created after the call. It therefore
    // belongs in initTestCase, which Qt Test runs before the first test function has built a
    // window.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void TestAnalysisWindow::menuOpensTheWindowWithTheMainWindowsParameters()
{
    Windows windows;
    QVERIFY(windows.showForm());
    ChartMenu *menu = windows.form.PopupMenu1;
    const QList<QAction *> items = menu->actions();
    // Fixes the positions the next lines index: the separator is at 4 and the analysis item at 5.
    // A new menu entry means changing these numbers too.
    QCOMPARE(items.size(), 6);
    QVERIFY(items[4]->isSeparator());
    QCOMPARE(items[5]->text(), QString("解析ウィンドウ(&A)..."));
    QVERIFY(items[5]->isEnabled()); // before any Start

    // Edit4 feeds Rs and Edit6 feeds n, as the expected cell below has it. The other fields are
    // left alone, so the remaining five parameters must come out as the defaults of
    // CellParameters.
    windows.form.Edit4->setText("20");
    windows.form.Edit6->setText("1.5");
    menu->AnalysisItem->trigger();
    AnalysisWindow *window = windows.form.analysisWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QString("Mirelka 解析"));
    model::CellParameters expected;
    expected.Rs = 20;
    expected.n = 1.5;
    const model::CellParameters shown = window->parameters();
    // field.value is a pointer to member, so this one loop compares all the parameters, including
    // the five that were not touched. A value that landed in the wrong box would show up here.
    for (const model::ParameterField &field : model::parameterFields)
        QCOMPARE(shown.*field.value, expected.*field.value);
    QCOMPARE(window->parameterBoxes[3]->text(), QString("20"));

    // Once open, the item raises the same window with the fields as they read now.
    windows.form.Edit4->setText("5");
    menu->AnalysisItem->trigger();
    QCOMPARE(windows.form.analysisWindow(), window);
    QCOMPARE(window->parameters().Rs, 5.0);
}

void TestAnalysisWindow::textThatIsNoNumberKeepsTheWindowsValue()
{
    AnalysisWindow window;
    // Jph gets a value chosen by the test first, so the 0.02 found after the unreadable "abc" can
    // only be the one that was kept.
    setParameter(window, "Jph", "0.02");
    // The texts come in the order of the boxes: S, Jo, Jph, Rs, Rsh, n, T. Two of them are no
    // numbers, Jph's "abc" and Rsh's empty text; the other five have to be taken over all the
    // same.
    window.takeParameters({"1", "1e-12", "abc", "5", "", "1.2", "310"});
    const model::CellParameters shown = window.parameters();
    QCOMPARE(shown.S, 1.0);
    QCOMPARE(shown.Jo, 1e-12);
    QCOMPARE(shown.Jph, 0.02);
    QCOMPARE(shown.Rs, 5.0);
    QCOMPARE(shown.Rsh, 50e3);
    QCOMPARE(shown.T, 310.0);
    // One message has to name both refused texts with their fields, so a second refusal must not
    // replace the first.
    const QString message = window.statusBar()->currentMessage();
    QVERIFY2(message.contains("Jph の 'abc'") && message.contains("Rsh の ''") &&
                 message.contains("解析ウィンドウの値のまま"),
             qPrintable(message));
}

void TestAnalysisWindow::parameterChangeUpdatesTheFigures()
{
    AnalysisWindow window;
    window.show();
    const QString before = window.figuresPane->tableText();
    window.parameterBoxes[3]->setValueText("20");
    // Polls, because setValueText may leave the redraw to the event loop. Where a test needs the
    // new figures at once it calls window.redraw() itself.
    QTRY_VERIFY(window.figuresPane->tableText() != before);

    // Ctrl+C in a box with no selection copies the figures, which are the command line's for
    // the same texts.
    QApplication::clipboard()->clear();
    // Key events and focus need an active window, so the test waits for activation before it sets
    // the focus and sends Ctrl+C.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.parameterBoxes[3]->setFocus();
    // A box may select its text when it gets the focus, and with a selection Ctrl+C copies that
    // text and not the figures. windowShortcutsWorkFromAParameterBox covers the other case.
    window.parameterBoxes[3]->findChild<QLineEdit *>()->deselect();
    QTest::keyClick(window.parameterBoxes[3], Qt::Key_C, Qt::ControlModifier);
    const CliRun cli = runCli(cliArguments(window));
    QVERIFY(cli.finished);
    QCOMPARE(cli.exitCode, 0);
    QCOMPARE(QApplication::clipboard()->text(), cliFiguresAsTable(cli.out));

    // A cell outside the solver's domain shows no figures and says why.
    window.parameterBoxes[4]->setValueText("0");
    // Redraws directly, so the checks below see the result of Rsh = 0 and not the figures of the
    // cell before it.
    window.redraw();
    // Each figure keeps its line when there is nothing to show: a name, a dash in place of the
    // number and the unit, separated by tabs.
    QVERIFY(window.figuresPane->tableText().startsWith("Voc\t-\tV\n"));
    QVERIFY(window.plotData().curve.empty());
    QVERIFY2(window.statusBar()->currentMessage().contains("Rsh"), qPrintable(window.statusBar()->currentMessage()));
}

void TestAnalysisWindow::windowShortcutsWorkFromAParameterBox()
{
    AnalysisWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The fields' own keys (Ctrl+E end of line, Ctrl+K cut to the end) give way to the
    // window's, in the parameter and condition boxes and the study's fields; a box has the
    // focus when the window opens.
    QVERIFY(qobject_cast<ParameterSpinBox *>(QApplication::focusWidget()));
    // One of each kind of editor is tried: parameter boxes (Jo and T), a condition box (Tcell), a
    // plain line edit and an integer spin box. Each may handle the editing keys in its own way.
    const std::vector<QWidget *> fields{window.parameterBoxes[1], window.parameterBoxes[6], window.conditionBoxes[1],
                                        window.studyPanel->fromField, window.studyPanel->countBox};
    for (QWidget *field : fields) {
        // The study's fields on their tab, shown.
        for (QWidget *w = field; w; w = w->parentWidget()) {
            // A page sits in the tab widget's inner stack, so the tab widget is the page's
            // grandparent. Walking up from the field, w is the page exactly when its grandparent
            // casts to a QTabWidget. The parent is tested first because the top-level window has
            // none.
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(w);
        }
        field->setFocus();
        // A field with a focus proxy passes the focus on, and then it is the proxy that has to be
        // the focus widget.
        QTRY_COMPARE(QApplication::focusWidget(), field->focusProxy() ? field->focusProxy() : field);
        QLineEdit *edit = qobject_cast<QLineEdit *>(field);
        // The plain field is its own line edit; a spin box keeps one as a child.
        if (!edit)
            edit = field->findChild<QLineEdit *>();
        const QString before = edit->text();
        // Position 0 is where the editing keys would show: Ctrl+E would move the cursor to the end
        // and Ctrl+K would cut the whole text. The cursor still at 0 and the unchanged text at the
        // end of the loop prove that neither happened.
        edit->setCursorPosition(0);
        {
            // Two answers for two shortcuts. The order of the recorded captions tells that Ctrl+E
            // asked for the curve file and Ctrl+S for the plot file. The block limits the prepared
            // answers to these two dialogs.
            SaveDialogAnswers answers({QString(), QString()});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(answers.asked.size(), std::size_t(2));
            QCOMPARE(answers.asked[0].caption, QString(analysiswindow::curveFile.caption));
            QCOMPARE(answers.asked[1].caption, QString(analysiswindow::plotFile.caption));
        }
        // The curves pile up over the passes of the loop, so the count is compared with the one
        // just before the key: 0 to 1 for the first field, 4 to 5 for the last.
        const std::size_t kept = window.plotData().references.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(window.plotData().references.size(), kept + 1);
        QCOMPARE(edit->cursorPosition(), 0);
        QCOMPARE(edit->text(), before);
    }

    // Ctrl+C over selected text still copies that text.
    window.parameterBoxes[6]->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.parameterBoxes[6]));
    QLineEdit *edit = window.parameterBoxes[6]->findChild<QLineEdit *>();
    // Selects the first two characters of the T box, "30" of the opening "300". The clipboard is
    // cleared afterwards so that old contents cannot pass for the copy.
    edit->setSelection(0, 2);
    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), edit->selectedText());
}

void TestAnalysisWindow::boxesShowTheirWholeText_data()
{
    QTest::addColumn<int>("parameter");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A fitted value has ten significant digits, as the figures and `mirelka-cli fit` show it.
    QTest::newRow("Jo of a fit") << 1 << 1.2174161212385312e-08 << "1.217416121e-08";
    // At ten digits 0.029804239295423 rounds up to 0.02980423930, and the trailing zero is
    // dropped, which leaves nine digits in the text.
    QTest::newRow("Jph of a fit") << 2 << 0.029804239295423 << "0.0298042393";
    QTest::newRow("Rsh of a fit") << 4 << 54.653383688092917 << "54.65338369";
    QTest::newRow("large Rsh") << 4 << 1.2345678901234567e+123 << "1.23456789e+123";
    // The value has eleven nines, one more than is shown, so rounding carries through all the
    // digits and moves the exponent from -300 to -299.
    QTest::newRow("tiny Jo") << 1 << 9.9999999999e-300 << "1e-299";
    QTest::newRow("short text stays") << 1 << 1.26e-13 << "1.26e-13";
}

void TestAnalysisWindow::boxesShowTheirWholeText()
{
    QFETCH(int, parameter);
    QFETCH(double, value);
    QFETCH(QString, text);
    AnalysisWindow window;
    // The window has to be shown before the widths mean anything, since the layout gives the line
    // edit its final size only then.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ParameterSpinBox *box = window.parameterBoxes[std::size_t(parameter)];
    // setValue goes through the rounded text, so the box ends up holding the number its text reads
    // as and not the double passed in. The check on value() below rests on this.
    box->setValue(value);
    QCOMPARE(box->text(), text);
    // The value is what the text reads as, and the whole text fits the box.
    QCOMPARE(box->value(), fp::textToFloat(text.toStdString(), '.'));
    QLineEdit *edit = box->findChild<QLineEdit *>();
    QVERIFY2(edit->fontMetrics().horizontalAdvance(text) < edit->contentsRect().width(),
             qPrintable(QString("%1 px for %2 px").arg(edit->fontMetrics().horizontalAdvance(text)).arg(edit->width())));
}

void TestAnalysisWindow::boxesStepByDecadesOrLeadingDigits_data()
{
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("stepped");
    // A current density moves by tenths of a decade at three digits: 1e-13 times 10^0.1 = 1.2589
    // shows as 1.26e-13. Ten steps make the whole decade of the next row without the rounding
    // adding up.
    QTest::newRow("Jo a tenth of a decade up") << 1 << "1e-13" << 1 << "1.26e-13";
    QTest::newRow("Jo a decade up") << 1 << "1e-13" << 10 << "1e-12";
    // Rsh also steps by tenths of a decade: 50000 / 1.2589 is 39716, which at three digits is
    // 39700.
    QTest::newRow("Rsh down") << 4 << "50e3" << -1 << "39700";
    // The other boxes move the third leading digit by one: 0.5 is 0.500, so one step gives 0.501.
    QTest::newRow("S up") << 0 << "0.5" << 1 << "0.501";
    // Going down from a power of ten the step is that of the decade below, 0.001 and not 0.01, so
    // 1 goes to 0.999 and not to 0.99.
    QTest::newRow("n down from a power of ten") << 5 << "1" << -1 << "0.999";
    // The third leading digit of 306.15 is the units digit, so the step is 1 K, and the digits
    // behind it stay as they were.
    QTest::newRow("T keeps its digits") << 6 << "306.15" << 1 << "307.15";
    // Zero has no leading digit and no decade, so the first step up needs a fixed place to start.
    // A step down from it stays at 0.
    QTest::newRow("Rs from 0") << 3 << "0" << 1 << "0.001";
    QTest::newRow("Rs stays at 0") << 3 << "0" << -1 << "0";
    QTest::newRow("Jo2 up from 0 (absent)") << 7 << "0" << 1 << "1e-10";
    // The first of the eleven steps goes from 0 to 1e-10, and the other ten are tenths of a
    // decade, which ends at 1e-9.
    QTest::newRow("Jo2 on by decades") << 7 << "0" << 11 << "1e-09";
    QTest::newRow("Jo2 stays at 0") << 7 << "0" << -1 << "0";
    QTest::newRow("n2 down") << 8 << "2" << -1 << "1.99";
}

void TestAnalysisWindow::boxesStepByDecadesOrLeadingDigits()
{
    QFETCH(int, parameter);
    QFETCH(QString, text);
    QFETCH(int, steps);
    QFETCH(QString, stepped);
    AnalysisWindow window;
    // The rows number the boxes straight through: 0 to 6 are the parameter boxes, and 7 and 8
    // become boxes 0 and 1 of the second diode.
    const std::size_t seven = window.parameterBoxes.size();
    ParameterSpinBox *box = std::size_t(parameter) < seven ? window.parameterBoxes[std::size_t(parameter)]
                                                           : window.secondDiodeBoxes[std::size_t(parameter) - seven];
    QVERIFY(box->setValueText(text));
    box->stepBy(steps);
    QCOMPARE(box->text(), stepped);
}

void TestAnalysisWindow::keptCurvesAreNamedByTheirDifferences()
{
    AnalysisWindow window;
    window.keepButton->click();
    QCOMPARE(window.plotData().references.size(), std::size_t(1));
    QCOMPARE(window.plotData().references[0].name, QString("現在と同じ"));
    // Nothing has changed since the button was pressed, so the kept curve has as many points as
    // the present one.
    QCOMPARE(window.plotData().references[0].points.size(), window.plotData().curve.size());

    // The name of a kept curve lists what sets it apart from the present cell, with the kept
    // curve's own values. After Rs goes from 10 to 20 and n from 1 to 1.5, the older curve is
    // called by its 10 and 1. Names therefore change on a redraw, not only when a curve is kept.
    setParameter(window, "Rs", "20");
    setParameter(window, "n", "1.5");
    window.redraw();
    QCOMPARE(window.plotData().references[0].name, QString("Rs=10 Ω, n=1"));
    window.keepButton->click();
    QCOMPARE(window.plotData().references.size(), std::size_t(2));
    QCOMPARE(window.plotData().references[1].name, QString("現在と同じ"));

    window.clearButton->click();
    QVERIFY(window.plotData().references.empty());
}

void TestAnalysisWindow::conditionsMoveTheCurveAndFillTheMatrix()
{
    AnalysisWindow window;
    // The window opens at the reference conditions, Tcell following T.
    QCOMPARE(window.conditionBoxes[0]->text(), QString("1000"));
    QCOMPARE(window.conditionBoxes[1]->text(), QString("300"));
    QCOMPARE(window.conditionBoxes[2]->text(), QString("1"));
    setParameter(window, "T", "310");
    // Tcell has not been edited yet, so it follows T from 300 to 310. Once it has been set to 330
    // below, further changes of T leave it alone.
    QCOMPARE(window.conditionBoxes[1]->text(), QString("310"));
    window.keepButton->click();

    // A warmer cell under less light: a lower Voc and Isc; once set apart, Tcell stays.
    const model::ExactFigures reference = model::ExactCell(window.parameters()).figures();
    QVERIFY(window.conditionBoxes[0]->setValueText("500"));
    QVERIFY(window.conditionBoxes[1]->setValueText("330"));
    setParameter(window, "T", "300");
    QCOMPARE(window.conditionBoxes[1]->text(), QString("330"));
    // T goes back to the 310 of the kept curve, so that only G and Tcell differ and the name
    // checked below lists nothing else.
    setParameter(window, "T", "310");
    window.redraw();
    const plot::IvPlotData &data = window.plotData();
    // Half the light gives about half the short-circuit current; the bound of 0.55 leaves room for
    // what the warmer cell changes.
    QVERIFY(data.figures && data.figures->Voc < reference.Voc && data.figures->Isc < 0.55 * reference.Isc);
    QCOMPARE(data.references.size(), std::size_t(1));
    QCOMPARE(data.references[0].name, QString("G=1000 W/m^2, Tcell=310 K"));

    // A cell count that is no whole number is refused by name.
    QVERIFY(window.conditionBoxes[2]->setValueText("1.5"));
    window.redraw();
    QVERIFY(window.plotData().curve.empty());
    QVERIFY2(window.statusBar()->currentMessage().contains("cells"), qPrintable(window.statusBar()->currentMessage()));
    // One step up from 1.5 lands on 3, a whole number again. The present device has three cells
    // from here on, which the matrix and the study below both take in.
    window.conditionBoxes[2]->stepBy(1);
    QCOMPARE(window.conditionBoxes[2]->text(), QString("3"));

    // The matrix page holds what `mirelka-cli matrix` writes for the device.
    window.plotTabs->setCurrentWidget(window.conditionsPage);
    QCOMPARE(window.matrixTable->rowCount(), 28);
    QStringList arguments = cliArguments(window);
    // Turns the list into a call of the matrix subcommand. G and Tcell are taken out because the
    // matrix runs over them itself, while --cells 3 stays in.
    arguments[0] = "matrix";
    arguments.removeAll("--G");
    // removeAll drops each element with this text, so the values chosen for G and Tcell must not
    // also be the text of a parameter box.
    arguments.removeAll("500");
    arguments.removeAll("--Tcell");
    arguments.removeAll("330");
    const CliRun cli = runCli(arguments);
    QVERIFY(cli.finished);
    QCOMPARE(cli.exitCode, 0);
    const QStringList lines = QString::fromUtf8(cli.out).split('\n', Qt::SkipEmptyParts);
    // The 28 rows of the table and one header line.
    QCOMPARE(lines.size(), 29);
    QVERIFY(lines[0].startsWith("G,Tcell,Voc,Isc,Pmax,FF,Eff"));
    for (int r = 0; r < 28; ++r) {
        const QStringList fields = lines[r + 1].split(',');
        for (int c = 0; c < 7; ++c) {
            const double shown = fp::textToFloat(window.matrixTable->item(r, c)->text().toStdString(), '.');
            // The table holds figures as displayed text, so they are compared within 1e-6 and not
            // digit for digit.
            QVERIFY2(near(shown, fields[c].toDouble(), 1e-6), qPrintable(lines[r + 1]));
        }
    }
    QVERIFY(window.coefficientsLabel->text().contains("γ(Pmax)"));

    // The study varies the cell at the conditions shown: its row at the present Rs holds the
    // figures the window shows.
    window.redraw();
    QVERIFY(window.plotData().figures);
    // A copy, because the study that follows and any redraw may replace the window's own plot
    // data.
    const model::ExactFigures shown = *window.plotData().figures;
    StudyPanel &panel = *window.studyPanel;
    panel.parameterBox->setCurrentIndex(3); // Rs
    // Starting the range at the text of the Rs box makes the first row of the study the very cell
    // the window shows, so its figures can be compared with those on display.
    panel.fromField->setText(window.parameterBoxes[3]->text());
    panel.toField->setText("50");
    panel.countBox->setValue(3);
    panel.logarithmicBox->setChecked(false);
    panel.runButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    const plot::StudyLine &line = window.studyData().lines.at(0);
    QCOMPARE(line.x.front(), window.parameters().Rs);
    // The first index is the row of the study and the second the figure: 0 is Voc, 2 is Pmax and 3
    // is FF. The tolerance of 1e-14 allows for rounding only, since both sides solve the same
    // device.
    QVERIFY(near(*line.figures[0][0], shown.Voc, 1e-14));
    QVERIFY(near(*line.figures[0][2], shown.Pmax, 1e-14));
}

void TestAnalysisWindow::gridSearchShowsBesideTheExactFigures()
{
    Windows windows;
    QVERIFY(windows.showForm());
    // Runs the main window's own calculation first, which fills the result fields that the
    // grid-search column is compared with.
    QTest::mouseClick(windows.form.Button1, Qt::LeftButton);
    windows.form.PopupMenu1->AnalysisItem->trigger();
    AnalysisWindow &window = *windows.form.analysisWindow();
    window.gridSearchBox->setChecked(true);
    window.redraw();
    // The grid-search column holds the main window's result fields.
    const QStringList lines = window.figuresPane->tableText().split('\n', Qt::SkipEmptyParts);
    // One line for each of the seven figures. With the grid search on, the fields of a line are
    // name, exact value, grid-search value and unit, so the wanted one has index 2.
    QCOMPARE(lines.size(), 7);
    const QStringList results = resultTexts(windows.form);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(lines[i].split('\t').value(2), results[i]);
    QVERIFY(window.plotData().gridSearchPoints.size() > 900);

    window.gridSearchBox->setChecked(false);
    window.redraw();
    QVERIFY(window.plotData().gridSearchPoints.empty());
    // Two tabs mean three fields, name, value and unit: the grid-search column is gone and not
    // just empty.
    QCOMPARE(window.figuresPane->tableText().split('\n').first().count('\t'), 2);
}

void TestAnalysisWindow::syntheticCurveIsFittedOnTheWorkerThread()
{
    // A cell of 2 cm^2 at 310 K measured at 40 voltages, in the generating sign.
    model::CellParameters cell;
    cell.S = 2;
    cell.T = 310;
    cell.Jo = 3e-9;
    cell.Jph = 0.035;
    cell.Rs = 0.2;
    cell.Rsh = 400;
    cell.n = 1.4;
    const model::ExactCell exact(cell);
    std::string table = "V;I\n";
    const double Voc = exact.figures().Voc;
    // The 40 points run from -0.05 V to Voc in 39 equal steps. The current is negated because the
    // model counts the generated current as negative, while this file gives it as positive.
    for (const model::CurvePoint &point : exact.curve(-0.05, (Voc + 0.05) / 39, 40))
        table += fp::shortestText(point.V) + ";" + fp::shortestText(-point.I) + "\n";
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = writtenFile(directory, "measured.csv", QByteArray::fromStdString(table));

    AnalysisWindow window;
    window.show();
    // The fit does not change S and T but takes them from the boxes, so they have to match the
    // measured cell before it starts. The checks after the fit confirm that both stayed put.
    setParameter(window, "S", "2");
    setParameter(window, "T", "310");
    const OpenDialogHook previous =
        setOpenDialogHook([&path](QWidget *, const OpenTarget &, const QString &) { return path; });
    // The hook answers the file dialog with the path, and the earlier hook is put back straight
    // afterwards. The lambda holds `path` by reference, so it must not stay installed beyond this
    // test.
    window.openMeasured();
    setOpenDialogHook(previous);
    QVERIFY2(window.measuredPanel->curveLabel->text().contains("40 点"),
             qPrintable(window.measuredPanel->curveLabel->text()));
    QCOMPARE(window.plotData().measuredPoints.size(), std::size_t(40));
    // Residuals exist as soon as a curve is open, here against the cell in the boxes. The fit only
    // makes them small.
    QCOMPARE(window.residuals().size(), std::size_t(40));
    QVERIFY(window.residualView->isVisible());
    QCOMPARE(window.folder(), directory.path());

    QTest::mouseClick(window.measuredPanel->fitButton, Qt::LeftButton);
    // These three checks need no waiting: the click itself starts the task, shows the progress bar
    // and locks the button against a second fit.
    QVERIFY(window.task->isRunning());
    QVERIFY(window.progressBar->isVisible());
    QVERIFY(!window.measuredPanel->fitButton->isEnabled());
    // The macro processes events while it waits, which lets the worker's result reach the window's
    // thread. A plain blocking wait would not.
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    QVERIFY(!window.progressBar->isVisible());

    const model::CellParameters fitted = window.parameters();
    QCOMPARE(fitted.S, 2.0);
    QCOMPARE(fitted.T, 310.0);
    // The tolerances follow how firmly the curve fixes each value. Jph is read almost directly
    // from the flat part near 0 V, while Jo and n trade off against each other in the exponential.
    QVERIFY2(near(fitted.Jo, cell.Jo, 1e-4), qPrintable(QString::number(fitted.Jo)));
    QVERIFY2(near(fitted.Jph, cell.Jph, 1e-6), qPrintable(QString::number(fitted.Jph)));
    QVERIFY2(near(fitted.Rs, cell.Rs, 1e-4), qPrintable(QString::number(fitted.Rs)));
    QVERIFY2(near(fitted.Rsh, cell.Rsh, 1e-4), qPrintable(QString::number(fitted.Rsh)));
    QVERIFY2(near(fitted.n, cell.n, 1e-5), qPrintable(QString::number(fitted.n)));
    QTableWidget *results = window.measuredPanel->resultTable;
    // Counted from the end of the table, so that the row is found whatever parameter rows come
    // before it.
    const int rmseRow = results->rowCount() - 2;
    QTRY_VERIFY(results->item(rmseRow, 0) && !results->item(rmseRow, 0)->text().isEmpty());
    // A one-diode fit has no second diode to list.
    QVERIFY(results->isRowHidden(5) && results->isRowHidden(6));
    QVERIFY(window.statusBar()->currentMessage().startsWith("フィットしました"));
    // The table has no noise, so what remains after a good fit is only numerical error.
    for (const plot::FitPoint &point : window.residuals())
        QVERIFY(std::fabs(point.I - point.Ifit) < 1e-9);
    // The fitted figures carry their uncertainties after the units until a parameter changes.
    const auto pmaxLine = [&window] {
        return window.figuresPane->tableText().split('\n').filter(QRegularExpression("^Pmax\t")).value(0);
    };
    QVERIFY2(pmaxLine().contains(QRegularExpression("^Pmax\t[0-9.]+\tW\t± [0-9.e-]+$")), qPrintable(pmaxLine()));
    setParameter(window, "Rs", "0.3");
    // Two tabs are left, for name, value and unit. The uncertainty belongs to the fitted cell and
    // must go once Rs is no longer the fitted one.
    QTRY_VERIFY2(pmaxLine().count('\t') == 2, qPrintable(pmaxLine()));

    window.closeMeasured();
    QVERIFY(window.residuals().empty());
    QVERIFY(!window.residualView->isVisible());
    QVERIFY(!window.measuredPanel->fitButton->isEnabled());
}

void TestAnalysisWindow::secondDiodeBoxesReachTheSolver_data()
{
    QTest::addColumn<QString>("Jo2");
    QTest::addColumn<QString>("n2");
    QTest::addColumn<QString>("G");
    QTest::addColumn<QString>("refused"); // the name the status bar gives, or empty
    QTest::newRow("no second diode") << "0"
                                     << "2"
                                     << "1000"
                                     << "";
    QTest::newRow("recombination diode") << "1e-9"
                                         << "2"
                                         << "1000"
                                         << "";
    QTest::newRow("strong second diode") << "1e-7"
                                         << "2.5"
                                         << "1000"
                                         << "";
    QTest::newRow("at 600 W/m^2") << "1e-8"
                                  << "1.8"
                                  << "600"
                                  << "";
    // The box takes this text, as setSecondDiode verifies; the refusal comes only when the device
    // is solved, and the message has to name the field at fault.
    QTest::newRow("Jo2 below 0") << "-1e-9"
                                 << "2"
                                 << "1000"
                                 << "Jo2";
    QTest::newRow("n2 of 0") << "1e-9"
                             << "0"
                             << "1000"
                             << "n2";
}

void TestAnalysisWindow::secondDiodeBoxesReachTheSolver()
{
    QFETCH(QString, Jo2);
    QFETCH(QString, n2);
    QFETCH(QString, G);
    QFETCH(QString, refused);
    AnalysisWindow window;
    // The window opens without a second diode: the one-diode cell's figures, bit for bit.
    QCOMPARE(window.secondDiodeBoxes[0]->text(), QString("0"));
    QCOMPARE(window.secondDiodeBoxes[1]->text(), QString("2"));
    // A cell unlike the default one, in the boxes' order S, Jo, Jph, Rs, Rsh, n, T.
    window.takeParameters({"25.52", "1.2174e-8", "0.029811", "0.0365469", "52.88979", "1.475956", "306.15"});
    window.redraw();
    const model::ExactFigures oneDiode = model::ExactCell(window.parameters()).figures();
    QVERIFY(window.plotData().figures);
    QCOMPARE(window.plotData().figures->Voc, oneDiode.Voc);
    QCOMPARE(window.plotData().figures->Pmax, oneDiode.Pmax);
    // Kept while Jo2 is still 0, so that after the change the curve has a difference to be named
    // by.
    window.keepButton->click();

    setSecondDiode(window, Jo2, n2);
    QVERIFY(window.conditionBoxes[0]->setValueText(G));
    window.redraw();
    // A refused device leaves neither figures nor curve, so nothing of the previous cell stays on
    // the plot. There is nothing further to compare for these rows.
    if (!refused.isEmpty()) {
        QVERIFY(!window.plotData().figures && window.plotData().curve.empty());
        const QString message = window.statusBar()->currentMessage();
        QVERIFY2(message.contains(refused), qPrintable(message));
        return;
    }
    // The figures, the curve and the kept curve's name are those of the device with its second diode.
    model::DeviceParameters device;
    device.cell = window.parameters();
    device.second = {Jo2.toDouble(), n2.toDouble()};
    device.conditions.G = G.toDouble();
    const model::ExactDevice exact(device);
    const model::ExactFigures expected = exact.figures();
    const plot::IvPlotData &data = window.plotData();
    QVERIFY(data.figures);
    for (const auto &[shown, wanted] : {std::pair{data.figures->Voc, expected.Voc},
                                        {data.figures->Isc, expected.Isc},
                                        {data.figures->Pmax, expected.Pmax},
                                        {data.figures->Roc, expected.Roc}})
        QCOMPARE(shown, wanted);
    QVERIFY(!data.curve.empty());
    // Takes a point in the middle of the curve and solves for the current at its voltage, which
    // shows that the plotted curve has the second diode too and not just the figures.
    QCOMPARE(data.curve[data.curve.size() / 2].I, exact.current(data.curve[data.curve.size() / 2].V));
    // Without a second diode the kept curve does not differ in Jo2 and the grid search is not
    // refused, so the checks below do not apply to this row.
    if (Jo2 == "0")
        return;
    QVERIFY2(data.references[0].name.contains("Jo2=0"), qPrintable(data.references[0].name));
    // The grid search has one diode: it is not set beside a second.
    window.gridSearchBox->setChecked(true);
    window.redraw();
    QVERIFY(window.plotData().gridSearchPoints.empty());
    QVERIFY2(window.statusBar()->currentMessage().contains("1 ダイオード"),
             qPrintable(window.statusBar()->currentMessage()));
}

void TestAnalysisWindow::darkCurveIsFittedOnALogarithmicAxis()
{
    // A 1 cm^2 cell in the dark with a recombination diode, the forward current positive (as
    // the model's sign has it), 0.3 % noise.
    model::CellParameters cell;
    // No light current. The table starts at 0.02 V and not at 0, because the current of a dark
    // cell is 0 at 0 V and has no logarithm there.
    cell.Jph = 0;
    cell.Jo = 1e-12;
    cell.n = 1;
    cell.Rs = 0.05;
    cell.Rsh = 2000;
    cell.T = 300;
    const model::SecondDiode second{1e-8, 2};
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // Its file says it was taken in the dark at 27 °C: a G of 0 is no irradiance to move it by.
    const QString path = writtenFile(directory, "dark.csv",
                                     "Irradiance: 0 W/m2\nTemperature: 26.85 °C\n" +
                                         QByteArray::fromStdString(twoDiodeTable(cell, second, 0.02, 0.75, 40, 3e-3)));

    AnalysisWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A window opens for lit curves on a linear axis. Checking this first shows that the file is
    // what switches both settings.
    QVERIFY(!window.measuredPanel->fitModel().dark && !window.logCurrentBox->isChecked());
    window.openMeasuredFile(path);
    QVERIFY(window.measuredPanel->fitModel().dark);
    QVERIFY(window.logCurrentBox->isChecked());
    window.redraw();
    QVERIFY(logarithmicCurrentAxis(*window.plotView->chart()));
    QCOMPARE(window.plotData().names.measured, QString("測定"));
    // By hand the axis goes back to linear.
    window.logCurrentBox->setChecked(false);
    window.redraw();
    QVERIFY(!logarithmicCurrentAxis(*window.plotView->chart()));
    window.logCurrentBox->setChecked(true);

    // Index 1 of the box is the two-diode model and index 0 the one-diode model, as
    // twoDiodeFitFillsTheSecondDiode also uses them.
    window.measuredPanel->diodesBox->setCurrentIndex(1);
    QCOMPARE(window.measuredPanel->fitModel().diodes, fit::DiodeModel::Two);
    window.measuredPanel->fitButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    QVERIFY2(window.statusBar()->currentMessage().startsWith("フィットしました"),
             qPrintable(window.statusBar()->currentMessage()));
    const model::CellParameters fitted = window.parameters();
    // A dark fit has no light current to find, so Jph stays at 0.
    QCOMPARE(fitted.Jph, 0.0);
    QVERIFY2(near(fitted.Rs, cell.Rs, 0.03), qPrintable(QString::number(fitted.Rs)));
    QVERIFY2(near(fitted.Rsh, cell.Rsh, 0.03), qPrintable(QString::number(fitted.Rsh)));
    // Jo2 has the widest tolerance, 15 % against 3 % for the resistances: its current mixes with
    // those of the first diode and the shunt, and the noise carries over to it.
    QVERIFY2(near(window.secondDiode().Jo2, second.Jo2, 0.15), qPrintable(QString::number(window.secondDiode().Jo2)));
    QVERIFY(window.logCurrentBox->isChecked());
    QVERIFY(logarithmicCurrentAxis(*window.plotView->chart()));
    // The residual panel shows what the dark fit compares, the currents' difference of
    // logarithms in %: a few times the 0.3 % noise. The saved picture shows the same panel; a
    // lit fit's residuals are currents again.
    const auto residualAxis = [&window] {
        return qobject_cast<QValueAxis *>(window.residualView->chart()->axes(Qt::Vertical).front());
    };
    QCOMPARE(residualAxis()->titleText(), QString("ΔI/|I| [%]"));
    QVERIFY2(residualAxis()->max() <= 5, qPrintable(QString::number(residualAxis()->max())));
    {
        SaveDialogAnswers answer({directory.filePath("dark.svg")});
        window.savePlot();
    }
    QFile saved(directory.filePath("dark.svg"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains("/|I| [%]"));
    // With the dark setting off, the same points are shown as a lit curve's, and the residuals
    // return to differences in current. Setting it again has to bring the logarithmic axis back
    // with it.
    window.measuredPanel->darkBox->setChecked(false);
    window.redraw();
    QVERIFY2(residualAxis()->titleText().startsWith("ΔI ["), qPrintable(residualAxis()->titleText()));
    window.measuredPanel->darkBox->setChecked(true);
    window.redraw();
    QVERIFY(window.logCurrentBox->isChecked());
    // Kept curves stay on the logarithmic axis.
    window.keepButton->click();
    // The names of the chart's series show what is really drawn; a curve can be in the plot data
    // and still be left out of the chart.
    QStringList series;
    for (const QAbstractSeries *line : window.plotView->chart()->series())
        series << line->name();
    QVERIFY2(series.contains("現在と同じ"), qPrintable(series.join(", ")));

    // A lit curve opened next is fitted as lit again, on the linear axis, though it reaches far
    // into forward bias (the window's own exported curve).
    const model::CellParameters lit{};
    window.openMeasuredFile(
        writtenFile(directory, "lit.csv", QByteArray::fromStdString(twoDiodeTable(lit, {}, -0.2, 0.8, 1001, 0))));
    // Both settings left over from the dark curve have to be reset by the file, although the
    // window still holds the dark cell's fitted values.
    QVERIFY(!window.measuredPanel->fitModel().dark);
    QVERIFY(!window.logCurrentBox->isChecked());
}

void TestAnalysisWindow::twoDiodeFitFillsTheSecondDiode()
{
    // A lit 4 cm^2 cell whose recombination diode shows at low voltage; no noise.
    model::CellParameters cell;
    cell.S = 4;
    cell.T = 300;
    cell.Jo = 1e-12;
    cell.n = 1.05;
    cell.Jph = 0.035;
    cell.Rs = 0.05;
    cell.Rsh = 500;
    const model::SecondDiode second{5e-8, 1.9};
    // The table goes 20 mV beyond Voc, so that the change of sign of the current lies inside the
    // measured range.
    const double Voc = model::TwoDiodeCell(cell, second).figures().Voc;
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = writtenFile(directory, "lit.csv",
                                     QByteArray::fromStdString(twoDiodeTable(cell, second, -0.1, Voc + 0.02, 60, 0)));

    AnalysisWindow window;
    // Only the area has to be set: T opens at 300, which is already the temperature of this cell.
    setParameter(window, "S", "4");
    window.openMeasuredFile(path);
    QVERIFY(!window.measuredPanel->fitModel().dark);
    window.measuredPanel->diodesBox->setCurrentIndex(1);
    window.measuredPanel->fitButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    const model::SecondDiode fitted = window.secondDiode();
    QVERIFY2(near(fitted.Jo2, second.Jo2, 0.05), qPrintable(QString::number(fitted.Jo2)));
    QVERIFY2(near(fitted.n2, second.n2, 0.01), qPrintable(QString::number(fitted.n2)));
    QVERIFY2(near(window.parameters().Rs, cell.Rs, 0.02), qPrintable(QString::number(window.parameters().Rs)));
    // The table lists Jo2 and n2 with their standard errors.
    QTableWidget *results = window.measuredPanel->resultTable;
    // Rows 5 and 6 are Jo2 and n2, the two that stay hidden after a one-diode fit. Column 1 holds
    // the standard error.
    for (int row : {5, 6}) {
        QVERIFY(!results->isRowHidden(row));
        QVERIFY(results->item(row, 1)->text().startsWith("± "));
    }
    QCOMPARE(results->verticalHeaderItem(5)->text(), QString("Jo2 [A/cm^2]"));

    // A one-diode fit's cell has no second diode: Jo2 goes back to 0 and n2 stays as it was.
    const double n2 = window.secondDiode().n2;
    window.measuredPanel->diodesBox->setCurrentIndex(0);
    window.measuredPanel->fitButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    QCOMPARE(window.secondDiode().Jo2, 0.0);
    QCOMPARE(window.secondDiode().n2, n2);
    QVERIFY(results->isRowHidden(5));
}

void TestAnalysisWindow::curveAtItsOwnConditionsIsTranslatedAndFittedBack()
{
    // A 4 cm^2 cell at 25 °C and 1000 W/m^2, measured at 800 W/m^2 and 318 K; the file says so.
    model::DeviceParameters measuredDevice;
    // An alias: the lines below set the cell inside measuredDevice, which therefore has to be
    // complete before ExactDevice is built from it.
    model::CellParameters &reference = measuredDevice.cell;
    reference.S = 4;
    reference.T = 298.15;
    reference.Jo = 2e-11;
    reference.Jph = 0.036;
    reference.Rs = 0.03;
    reference.Rsh = 300;
    reference.n = 1.25;
    measuredDevice.conditions.G = 800;
    measuredDevice.conditions.Tcell = 318;
    const model::ExactDevice measured(measuredDevice);
    const double Voc = measured.figures().Voc;
    std::string table = "Irradiance: 800 W/m2\nTemperature: 318 K\nV,I\n";
    // 50 points in 49 steps from -0.05 V to 20 mV past Voc: the span is Voc + 0.02 + 0.05. The
    // crossing of the axis is needed further down, where Voc is read from the translated points.
    for (const model::CurvePoint &point : measured.curve(-0.05, (Voc + 0.02 + 0.05) / 49, 0, 50))
        table += fp::shortestText(point.V) + "," + fp::shortestText(-point.I) + "\n";
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = writtenFile(directory, "warm.csv", QByteArray::fromStdString(table));

    AnalysisWindow window;
    window.show();
    // S and T are those of the measured cell, as the fit keeps them. The other five start well
    // away from it, so a fit that did nothing could not pass.
    window.takeParameters({"4", "1e-10", "0.03", "0.1", "100", "1.5", "298.15"});
    window.openMeasuredFile(path);
    QCOMPARE(window.measuredPanel->irradianceField->text(), QString("800"));
    QCOMPARE(window.measuredPanel->temperatureField->text(), QString("318"));
    // Before the fit the boxes' cell is not the measured one: the points stay as measured,
    // named by their conditions.
    QCOMPARE(window.plotData().names.measured, QString("測定 (800 W/m², 44.85 °C)"));
    QCOMPARE(window.plotData().measuredPoints.size(), std::size_t(50));
    QCOMPARE(window.plotData().measuredPoints[0].V, -0.05);

    window.measuredPanel->fitButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    QVERIFY2(window.statusBar()->currentMessage().startsWith("フィットしました"),
             qPrintable(window.statusBar()->currentMessage()));
    // Fitted, they are shown at the window's conditions, translated by the fitted cell, and named so.
    QCOMPARE(window.plotData().names.measured, QString("測定 (→ 1000 W/m², 25 °C)"));
    QVERIFY(window.plotData().measuredPoints[0].V != -0.05);
    const model::CellParameters fitted = window.parameters();
    QCOMPARE(fitted.T, 298.15);
    // The fitted values have to be those of the cell at 1000 W/m² and 298.15 K, although the
    // points were taken at 800 W/m² and 318 K: the fit works on the cell at its reference and
    // applies the measured conditions itself.
    for (const model::ParameterField &field : model::parameterFields)
        QVERIFY2(near(fitted.*field.value, reference.*field.value, 1e-4),
                 qPrintable(QString("%1 %2").arg(field.name).arg(fitted.*field.value)));
    // The reference cell's own curve at the reference conditions: the translated points lie on it
    // as far as procedure 4 carries them (its Isc within 1 %).
    const double Isc = window.plotData().figures->Isc;
    const auto &points = window.plotData().measuredPoints;
    // The translation shifts the voltages, so no point need lie at exactly 0 V. The one closest to
    // it stands for Isc, with its sign turned because the model's current is negative there.
    const auto atZero = std::min_element(points.begin(), points.end(),
                                         [](const auto &a, const auto &b) { return std::fabs(a.V) < std::fabs(b.V); });
    QVERIFY2(near(-atZero->I, Isc, 0.01),
             qPrintable(QString("%1 at %2 V for %3").arg(-atZero->I).arg(atZero->V).arg(Isc)));
    // and its Voc within 1 %: the voltage moves with the temperature as the cell's own n and band gap have it.
    const auto past = std::find_if(points.begin(), points.end(), [](const auto &p) { return p.I > 0; });
    // There has to be a point on either side of the crossing; without this check `past - 1` or
    // `past->V` could reach outside the points.
    QVERIFY(past != points.begin() && past != points.end());
    const auto before = past - 1;
    // Linear interpolation to I = 0 between the two neighbours. Points at 0.60 V with -0.01 A and
    // 0.62 V with 0.03 A would give 0.60 + 0.01 * 0.02 / 0.04 = 0.605 V.
    const double crossing = before->V - before->I * (past->V - before->V) / (past->I - before->I);
    const double Voc0 = window.plotData().figures->Voc;
    QVERIFY2(near(crossing, Voc0, 0.01), qPrintable(QString("Voc %1 for %2").arg(crossing).arg(Voc0)));

    // At the curve's own conditions it is shown as measured.
    QVERIFY(window.conditionBoxes[0]->setValueText("800"));
    QVERIFY(window.conditionBoxes[1]->setValueText("318"));
    window.redraw();
    QCOMPARE(window.plotData().names.measured, QString("測定"));
    QCOMPARE(window.plotData().measuredPoints[0].V, -0.05);
    for (const plot::FitPoint &point : window.residuals())
        QVERIFY(std::fabs(point.I - point.Ifit) < 1e-3 * Isc);

    // A condition that is not a number is named; without conditions the fit keeps to the reference.
    window.measuredPanel->irradianceField->setText("abc");
    window.redraw();
    QVERIFY2(window.statusBar()->currentMessage().contains("'abc'"), qPrintable(window.statusBar()->currentMessage()));
    // Both fields are emptied, so the curve has no conditions of its own. Pressing the button must
    // then bring up one box that speaks of the reference conditions.
    window.measuredPanel->irradianceField->clear();
    window.measuredPanel->temperatureField->clear();
    BoxRecorder recorder;
    window.measuredPanel->fitButton->click();
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QVERIFY2(recorder.boxes[0].text.contains("基準条件"), qPrintable(recorder.boxes[0].text));
}

void TestAnalysisWindow::residualPanelStandsUnderThePlot()
{
    // Points at the ends of the voltage range, and a residual panel under the plot in the window
    // and in the saved picture.
    std::string table = "V,I\n";
    const model::ExactCell exact{model::CellParameters{}};
    // Even points are lowered by 1 % and odd ones raised by 1 %, which spreads the residuals to
    // both sides of zero. The search for red dots in the picture needs that spread.
    int k = 0;
    for (const model::CurvePoint &point : exact.curve(-0.2, 0.08, 11))
        table += fp::shortestText(point.V) + "," + fp::shortestText(-point.I * (k++ % 2 ? 1.01 : 0.99)) + "\n";
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    AnalysisWindow window;
    window.resize(1100, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openMeasuredFile(writtenFile(directory, "ends.csv", QByteArray::fromStdString(table)));
    QChart &curve = *window.plotView->chart();
    // The chart gets its plot area only when it has been laid out, so the test waits for a width
    // before comparing edges.
    QTRY_VERIFY(window.residualView->chart()->plotArea().width() > 0);
    QChart &residuals = *window.residualView->chart();
    // The panels match when the left and right edges of their plot areas agree to a pixel and
    // their voltage axes have equal ranges. Both are needed for a residual to stand right below
    // its point.
    const auto sameVoltages = [&] {
        const QRectF top = curve.plotArea(), bottom = residuals.plotArea();
        const auto *v = qobject_cast<QValueAxis *>(curve.axes(Qt::Horizontal).front());
        const auto *r = qobject_cast<QValueAxis *>(residuals.axes(Qt::Horizontal).front());
        return std::fabs(top.left() - bottom.left()) <= 1 && std::fabs(top.right() - bottom.right()) <= 1 &&
               v->min() == r->min() && v->max() == r->max();
    };
    QTRY_VERIFY(sameVoltages());
    // Zooming moves the residual panel along.
    qobject_cast<QValueAxis *>(curve.axes(Qt::Horizontal).front())->setRange(0.1, 0.5);
    QTRY_VERIFY(sameVoltages());

    // The saved picture shows the residual panel as `mirelka-cli fit --png` draws it: below
    // the plot's bottom axis, red residual dots over a band of its height.
    {
        SaveDialogAnswers answer({directory.filePath("plot.png")});
        window.savePlot();
    }
    const QImage picture = QImage(directory.filePath("plot.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), plot::ivPlotSize);
    // The starting values are the wrong way round on purpose: if no red pixel is found, high - low
    // is negative and the check fails.
    int low = picture.height(), high = 0;
    // The scan starts at 72 % of the height, to keep red drawn in the main plot above from being
    // counted as a residual.
    for (int y = picture.height() * 72 / 100; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
    }
    QVERIFY2(high - low > 40, qPrintable(QString("residuals from %1 to %2 px").arg(low).arg(high)));
}

void TestAnalysisWindow::unreadableCurveShowsTheReadersMessage()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // The file has only two points, which is too few for the reader.
    const QString path = writtenFile(directory, "short.csv", "0,1\n0.1,0.9\n");
    AnalysisWindow window;
    BoxRecorder recorder;
    const OpenDialogHook previous =
        setOpenDialogHook([&path](QWidget *, const OpenTarget &, const QString &) { return path; });
    // Goes through the panel's button, whereas syntheticCurveIsFittedOnTheWorkerThread calls
    // openMeasured() directly.
    window.measuredPanel->openButton->click();
    setOpenDialogHook(previous);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QVERIFY2(recorder.boxes[0].text.startsWith(path + ":"), qPrintable(recorder.boxes[0].text));
    QVERIFY(!window.measuredPanel->fitButton->isEnabled());
}

void TestAnalysisWindow::workCanBeCancelled()
{
    BackgroundTask task;
    // Atomic because the worker sets it while the test's thread is polling it.
    std::atomic<bool> started{false};
    bool ended = false;
    std::exception_ptr error;
    QObject::connect(&task, &BackgroundTask::ended, [&](std::exception_ptr e) {
        ended = true;
        error = e;
    });
    QVERIFY(task.start([&started](TaskControl &control) {
        started = true;
        while (!control.cancelled())
            control.report(0.5);
    }));
    QVERIFY(!task.start([](TaskControl &) {})); // one at a time
    // Waits until the work is really running, so that cancel() meets a loop in progress and not a
    // task that has yet to begin.
    QTRY_VERIFY(started.load());
    task.cancel();
    QTRY_VERIFY(ended);
    // A cancelled run ends like a finished one, without an exception; wasCancelled() is what tells
    // the two apart.
    QVERIFY(!error);
    QVERIFY(task.wasCancelled());
    QVERIFY(!task.isRunning());

    // What the work throws reaches the window's thread.
    ended = false;
    QVERIFY(task.start([](TaskControl &) { throw std::runtime_error("failed"); }));
    QTRY_VERIFY(ended);
    QVERIFY(error);
}

void TestAnalysisWindow::studyPlotsTheChosenFigure()
{
    AnalysisWindow window;
    StudyPanel &panel = *window.studyPanel;
    panel.parameterBox->setCurrentIndex(3); // Rs
    panel.fromField->setText("1");
    panel.toField->setText("100");
    panel.countBox->setValue(12);
    panel.logarithmicBox->setChecked(true);
    panel.figureBox->setCurrentIndex(3); // FF
    panel.runButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    // The study brings its own page to the front when it is done.
    QCOMPARE(window.plotTabs->currentWidget(), static_cast<QWidget *>(window.studyView));

    const plot::StudyPlotData &data = window.studyData();
    QCOMPARE(data.x.name, QString("Rs"));
    QVERIFY(data.x.logarithmic);
    QCOMPARE(data.lines.size(), std::size_t(1));
    const plot::StudyLine &line = data.lines[0];
    QCOMPARE(line.x.size(), std::size_t(12));
    QCOMPARE(line.x.front(), 1.0);
    QCOMPARE(line.x.back(), 100.0);
    for (std::size_t i = 0; i < line.x.size(); ++i) {
        // Evenly spaced in the logarithm, each row the exact solution of its cell.
        QVERIFY(near(line.x[i], std::pow(10.0, 2.0 * double(i) / 11), 1e-12));
        model::CellParameters cell = window.parameters();
        // Only Rs is replaced; the other parameters of a row are those the window shows.
        cell.Rs = line.x[i];
        const model::ExactFigures figures = model::ExactCell(cell).figures();
        // A figure of a row can be missing, so its presence is checked before it is dereferenced.
        QVERIFY(line.figures[i][3].has_value());
        QVERIFY(near(*line.figures[i][0], figures.Voc, 1e-14));
        QVERIFY(near(*line.figures[i][3], *figures.FF, 1e-14));
    }
    QVERIFY2(window.statusBar()->currentMessage().startsWith("12 / 12"),
             qPrintable(window.statusBar()->currentMessage()));

    // A start below 0 must be refused with a single box and without starting any work.
    panel.countBox->setValue(5);
    panel.fromField->setText("-1");
    BoxRecorder recorder;
    panel.runButton->click();
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QVERIFY(!window.task->isRunning());
}

void TestAnalysisWindow::studyVariesTheSecondDiode()
{
    AnalysisWindow window;
    StudyPanel &panel = *window.studyPanel;
    // Jo2 follows the seven; from 0 it is offered over the decades of a recombination diode.
    QCOMPARE(panel.parameterBox->itemText(7), QString("Jo2 [A/cm^2]"));
    QCOMPARE(panel.parameterBox->itemText(8), QString("n2"));
    // Choosing the parameter fills in the range and the spacing by itself; the checks below read
    // the fields before the test has typed anything into them.
    panel.parameterBox->setCurrentIndex(7);
    QCOMPARE(panel.fromField->text(), QString("1e-10"));
    QCOMPARE(panel.toField->text(), QString("1e-06"));
    QVERIFY(panel.logarithmicBox->isChecked());
    setSecondDiode(window, "0", "2.5");
    // Five points over the four decades from 1e-10 to 1e-6 fall one on each power of ten, which is
    // the -10 + i in the loop below.
    panel.countBox->setValue(5);
    panel.figureBox->setCurrentIndex(2); // Pmax
    panel.runButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    const plot::StudyPlotData &data = window.studyData();
    QCOMPARE(data.x.name, QString("Jo2"));
    QCOMPARE(data.lines.size(), std::size_t(1));
    const plot::StudyLine &line = data.lines[0];
    QCOMPARE(line.x.size(), std::size_t(5));
    for (std::size_t i = 0; i < line.x.size(); ++i) {
        QVERIFY(near(line.x[i], std::pow(10.0, -10 + double(i)), 1e-12));
        // Each row is solved with its own Jo2 and with the n2 of 2.5 from the box, so a study that
        // ignored the box would be noticed.
        const model::ExactFigures figures = model::TwoDiodeCell(window.parameters(), {line.x[i], 2.5}).figures();
        QVERIFY(near(*line.figures[i][2], figures.Pmax, 1e-14));
    }
    // More recombination, less power.
    QVERIFY(*line.figures.back()[2] < *line.figures.front()[2]);
}

void TestAnalysisWindow::curveExportIsTheCommandLinesCurve_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("default cell") << QStringList{};
    // A 25 cm^2 cell and a 36-cell module: the curve goes on to Voc.
    QTest::newRow("real cell") << QStringList{"25.52",    "1.2174e-8", "0.029811", "0.0365469",
                                              "52.88979", "1.475956",  "306.15"};
    QTest::newRow("module") << QStringList{"156", "3e-10", "0.035", "0.4", "300", "36", "298"};
    // The conditions after the seven: G, Tcell, cells.
    QTest::newRow("cell at 800 W/m^2 and 320 K")
        << QStringList{"25.52", "1.2174e-8", "0.029811", "0.0365469", "52.88979", "1.475956", "306.15", "800", "320"};
    QTest::newRow("module of 60 cells, dim and cold")
        << QStringList{"156", "3e-10", "0.035", "0.004", "3000", "1.1", "298.15", "200", "268.15", "60"};
}

void TestAnalysisWindow::curveExportIsTheCommandLinesCurve()
{
    QFETCH(QStringList, texts);
    AnalysisWindow window;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const std::size_t k = std::size_t(i);
        // The first seven texts go to the parameter boxes and the rest to G, Tcell and cells. A
        // shorter list leaves the remaining boxes as they opened, with Tcell following T, and
        // cliArguments then passes no condition for them.
        QVERIFY(k < 7 ? window.parameterBoxes[k]->setValueText(texts[i])
                      : window.conditionBoxes[k - 7]->setValueText(texts[i]));
    }
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    {
        SaveDialogAnswers answer({directory.filePath("window.csv")});
        window.exportCurve();
    }
    const CliRun cli = runCli(cliArguments(window) + QStringList{"--points", directory.filePath("cli.csv")});
    QVERIFY(cli.finished);
    QCOMPARE(cli.exitCode, 0);
    const QByteArray csv = fileBytes(directory.filePath("cli.csv"));
    QVERIFY(csv.startsWith("V,I\n"));
    // Compares the bytes of the two files, so the number of points, the digits and the line ends
    // all have to agree.
    QCOMPARE(fileBytes(directory.filePath("window.csv")), csv);
}

void TestAnalysisWindow::plotIsSavedByItsSuffix()
{
    AnalysisWindow window;
    // The window gets a size of its own to show that the saved picture does not depend on it: the
    // PNG has to measure plot::ivPlotSize.
    window.resize(1000, 700);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    {
        SaveDialogAnswers answer({directory.filePath("plot.png")});
        window.savePlot();
    }
    const QImage picture(directory.filePath("plot.png"));
    QCOMPARE(picture.size(), plot::ivPlotSize);
    {
        // The upper-case suffix is deliberate, as the format must be chosen without regard to
        // case.
        SaveDialogAnswers answer({directory.filePath("plot.SVG")});
        window.savePlot();
    }
    const QByteArray svg = fileBytes(directory.filePath("plot.SVG"));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains("Voc"));

    // The same cell on the command line: the same picture.
    const CliRun cli = runCli(cliArguments(window) + QStringList{"--png", directory.filePath("cli.png")});
    QVERIFY(cli.finished);
    QCOMPARE(cli.exitCode, 0);
    // Both pictures are brought to one pixel format first, so that only the pixels count and not
    // how the file stored them.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
             QImage(directory.filePath("cli.png")).convertToFormat(QImage::Format_RGB32));

    // Another suffix is refused without writing anything.
    BoxRecorder recorder;
    {
        SaveDialogAnswers answer({directory.filePath("plot.jpg")});
        runHandler([&window] { window.savePlot(); });
    }
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QVERIFY(recorder.boxes[0].text.contains(".png"));
    QVERIFY(!QFile::exists(directory.filePath("plot.jpg")));
}

void TestAnalysisWindow::sizeSplittersAndFolderAreKept()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QList<int> sizes;
    {
        // The inner block destroys the first window before the second one is built, so the second
        // can know the size, splitters and folder only from the settings.
        AnalysisWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(900, 640);
        auto *splitter = qobject_cast<QSplitter *>(window.centralWidget());
        QVERIFY(splitter);
        splitter->setSizes({200, 450, 250});
        // Read back after setting, because the splitter adjusts what it is asked for: 200 + 450 +
        // 250 is the full 900 px and leaves no room for the handles.
        sizes = splitter->sizes();
        SaveDialogAnswers answer({directory.filePath("kept.csv")});
        // Saving a file is what sets the folder; the second window has to start from the directory
        // of kept.csv.
        window.exportCurve();
    }
    AnalysisWindow again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), QSize(900, 640));
    QCOMPARE(qobject_cast<QSplitter *>(again.centralWidget())->sizes(), sizes);
    QCOMPARE(again.folder(), directory.path());
}

// The .moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header; its code needs the full class definition above it.
MIRELKA_TEST_MAIN(TestAnalysisWindow)
#include "analysiswindow_test.moc"
