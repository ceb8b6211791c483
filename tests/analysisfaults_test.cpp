// Faults of the analysis window a new user met: a number typed with the other decimal separator
// cut short without a word; residuals of a fit at other conditions taken against a translated
// curve; measured points moved with a cell that is not theirs before any fit; a dark curve moved
// by the lit cell's photocurrent; the conditions page's dots cut by the plot's edges.

#include "uitestsupport.h"

#include "model/conditions.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"
#include "ui/analysiscomputation.h"
#include "ui/analysiswindow.h"
#include "ui/backgroundtask.h"
#include "ui/decimalseparator.h"
#include "ui/measuredpanel.h"
#include "ui/parameterspinbox.h"
#include "plot/figureview.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXYSeries>

#include <cmath>
#include <random>

namespace {

constexpr int workTimeout = 120000; // ms: a fit on a busy machine

/// A measured curve of `device` at `count` voltages from `from` to `to`, with a header naming
/// its conditions and the current in `sign`, each current off by `noise` A (normal, fixed seed).
struct Measurement {
    std::string table;
    std::vector<double> V;
    std::vector<double> I; ///< the model's sign, as written before the noise
};

Measurement measurement(const model::DeviceParameters &device, const std::string &header, double from, double to,
                        std::size_t count, double noise, bool generated)
{
    const model::ExactDevice exact(device);
    std::mt19937_64 random(7);
    std::normal_distribution<double> off(0, noise);
    Measurement m{header + "V,I\n", {}, {}};
    for (const model::CurvePoint &point : exact.curve(from, (to - from) / double(count - 1), 0, count)) {
        const double I = point.I + (noise > 0 ? off(random) : 0);
        m.V.push_back(point.V);
        m.I.push_back(I);
        m.table += fp::shortestText(point.V) + "," + fp::shortestText(generated ? -I : I) + "\n";
    }
    return m;
}

// A 4 cm^2 cell (at 25 °C and 1000 W/m^2) measured at 800 W/m^2 and 318 K, as the trial's was.
model::DeviceParameters warmCell()
{
    model::DeviceParameters device;
    device.cell = {4, 2e-11, 0.036, 0.03, 300, 1.25, 298.15};
    device.conditions.G = 800;
    device.conditions.Tcell = 318;
    return device;
}

double rootMeanSquare(const std::vector<plot::FitPoint> &points)
{
    double sum = 0;
    for (const plot::FitPoint &p : points)
        sum += (p.I - p.Ifit) * (p.I - p.Ifit);
    return std::sqrt(sum / double(points.size()));
}

} // namespace

class TestAnalysisFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedNumberTakesEitherSeparator_data();
    void typedNumberTakesEitherSeparator();
    void otherSeparatorIsReadOrRefused_data();
    void otherSeparatorIsReadOrRefused();
    void pointsStayAtTheirOwnConditionsBeforeAFit();
    void residualsAreAtThePointsOwnConditions();
    void darkCurveMovesWithoutThePhotocurrent();
    void matrixDotsAreWholeAtTheEnds();

private:
    QTemporaryDir m_settings;
};

void TestAnalysisFaults::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void TestAnalysisFaults::typedNumberTakesEitherSeparator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<double>("value"); // NaN: refused
    QTest::newRow("Jo with a point under a comma") << "1.2174e-8" << ',' << 1.2174e-8;
    QTest::newRow("S with a point under a comma") << "25.52" << ',' << 25.52;
    QTest::newRow("S with a comma under a point") << "25,52" << '.' << 25.52;
    QTest::newRow("own separator") << "25,52" << ',' << 25.52;
    QTest::newRow("no separator") << "-3e2" << ',' << -300.0;
    QTest::newRow("grouped and decimal") << "1.234,5" << ',' << double(NAN);
    QTest::newRow("decimal and grouped") << "1,234.5" << '.' << double(NAN);
    QTest::newRow("two of the other") << "1.2.3" << ',' << double(NAN);
    QTest::newRow("a word") << "abc" << '.' << double(NAN);
}

void TestAnalysisFaults::typedNumberTakesEitherSeparator()
{
    QFETCH(QString, text);
    QFETCH(char, separator);
    QFETCH(double, value);
    if (std::isnan(value)) {
        QVERIFY_THROWS_EXCEPTION(fp::ConversionError, typedNumber(text, separator));
        return;
    }
    QCOMPARE(typedNumber(text, separator), value);
}

void TestAnalysisFaults::otherSeparatorIsReadOrRefused_data()
{
    // "," and "." stand for the window's own separator and the other one: the test runs under
    // the C locale and under a German one.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value"); // NaN: refused, the value before stays
    QTest::newRow("Jo, the other") << 1 << "1.2174e-8" << 1.2174e-8;
    QTest::newRow("S, the other") << 0 << "25.52" << 25.52;
    QTest::newRow("S, its own") << 0 << "25,52" << 25.52;
    QTest::newRow("both") << 0 << "1.234,5" << double(NAN);
    QTest::newRow("two of the other") << 3 << "1.2.3" << double(NAN);
}

void TestAnalysisFaults::otherSeparatorIsReadOrRefused()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(double, value);
    AnalysisWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ParameterSpinBox *field = window.parameterBoxes[std::size_t(box)];
    const QChar own(field->separator()), other(field->separator() == ',' ? '.' : ',');
    QString text = typed;
    for (QChar &c : text)
        c = c == '.' ? other : c == ',' ? own : c;
    const double before = field->value();
    const QString beforeText = field->text();

    // Typed key by key, as a user does, then Return.
    auto *edit = field->findChild<QLineEdit *>();
    field->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    window.redraw();
    if (!std::isnan(value)) {
        QCOMPARE(field->value(), value);
        QCOMPARE(field->text(), text);
        QCOMPARE(window.parameters().*model::parameterFields[std::size_t(box)].value, value);
        return;
    }
    QCOMPARE(field->value(), before);
    QCOMPARE(field->text(), beforeText);
    const QString message = window.statusBar()->currentMessage();
    QVERIFY2(message.contains(QString("%1 の '%2'").arg(model::parameterFields[std::size_t(box)].name, text)) &&
                 message.contains(beforeText),
             qPrintable(message));
}

void TestAnalysisFaults::pointsStayAtTheirOwnConditionsBeforeAFit()
{
    // The window's cell is not the measured one (its Rs of 10 Ω moved the trial's points to -1.5 V).
    const Measurement m =
        measurement(warmCell(), "Irradiance: 800 W/m2\nTemperature: 318 K\n", -0.05, 0.62, 40, 0, true);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    AnalysisWindow window;
    QVERIFY(window.parameterBoxes[3]->setValueText("10"));
    window.openMeasuredFile(writtenFile(directory, "warm.csv", QByteArray::fromStdString(m.table)));
    const plot::IvPlotData &shown = window.plotData();
    QCOMPARE(shown.names.measured, QString("測定 (800 W/m², 44.85 °C)"));
    QCOMPARE(shown.measuredPoints.size(), m.V.size());
    for (std::size_t i = 0; i < m.V.size(); ++i) {
        QCOMPARE(shown.measuredPoints[i].V, m.V[i]);
        QCOMPARE(shown.measuredPoints[i].I, m.I[i]);
    }
    // At the window's own conditions they are simply the measured points.
    QVERIFY(window.conditionBoxes[0]->setValueText("800"));
    QVERIFY(window.conditionBoxes[1]->setValueText("318"));
    window.redraw();
    QCOMPARE(window.plotData().names.measured, QString("測定"));
}

void TestAnalysisFaults::residualsAreAtThePointsOwnConditions()
{
    // 0.5 mA of noise: the fit's RMSE is about that, and so are the residuals the panel shows,
    // while the window shows the cell at 1000 W/m^2 and 25 °C.
    const model::DeviceParameters device = warmCell();
    const Measurement m = measurement(device, "Irradiance: 800 W/m2\nTemperature: 318 K\n", -0.05, 0.62, 60, 5e-4, true);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    AnalysisWindow window;
    window.takeParameters({"4", "1e-10", "0.03", "0.1", "100", "1.5", "298.15"});
    window.openMeasuredFile(writtenFile(directory, "warm.csv", QByteArray::fromStdString(m.table)));
    window.measuredPanel->fitButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    const QRegularExpressionMatch reported =
        QRegularExpression("RMSE ([-0-9.,e]+) A").match(window.statusBar()->currentMessage());
    QVERIFY2(reported.hasMatch(), qPrintable(window.statusBar()->currentMessage()));
    const double rmse = typedNumber(reported.captured(1), window.parameterBoxes[0]->separator());
    QVERIFY2(rmse > 3e-4 && rmse < 7e-4, qPrintable(QString::number(rmse)));

    // The plot shows the points moved to the window's conditions by the fitted cell ...
    QCOMPARE(window.plotData().names.measured, QString("測定 (→ 1000 W/m², 25 °C)"));
    // ... and the residual panel the points against that cell at their own conditions: the fit's RMSE.
    QCOMPARE(window.residuals().size(), m.V.size());
    for (std::size_t i = 0; i < m.V.size(); ++i)
        QCOMPARE(window.residuals()[i].V, m.V[i]);
    const double shown = rootMeanSquare(window.residuals());
    QVERIFY2(std::fabs(shown - rmse) <= 0.02 * rmse, qPrintable(QString("%1 against %2").arg(shown).arg(rmse)));
}

void TestAnalysisFaults::darkCurveMovesWithoutThePhotocurrent()
{
    // A 1 cm^2 cell in the dark at 318 K, forward currents positive (the model's sign).
    model::DeviceParameters device;
    device.cell = {1, 1e-12, 0, 0.5, 1e4, 1.2, 298.15};
    device.conditions.Tcell = 318;
    const Measurement m = measurement(device, "Temperature: 318 K\n", 0, 0.65, 40, 0, false);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    AnalysisWindow window;
    window.takeParameters({"1", "1e-11", "0.03", "1", "1000", "1.5", "298.15"});
    window.openMeasuredFile(writtenFile(directory, "dark.csv", QByteArray::fromStdString(m.table)));
    QVERIFY(window.measuredPanel->darkBox->isChecked());
    window.measuredPanel->fitButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    QVERIFY2(window.statusBar()->currentMessage().startsWith("フィットしました"),
             qPrintable(window.statusBar()->currentMessage()));

    // Moved from 318 K to 25 °C by the fitted cell: each voltage by its temperature, each current
    // as it was (the lit cell's α Isc ΔT would have added about -0.4 mA to all of them).
    const plot::IvPlotData &shown = window.plotData();
    QVERIFY(shown.names.measured.startsWith("測定 (→"));
    QCOMPARE(shown.measuredPoints.size(), m.V.size());
    for (std::size_t i = 0; i < m.V.size(); ++i) {
        QCOMPARE(shown.measuredPoints[i].I, m.I[i]);
        if (m.V[i] != 0)
            QVERIFY(shown.measuredPoints[i].V != m.V[i]);
    }
    // The residuals stay at the curve's own 318 K: the dark fit's relative residuals are small.
    for (const plot::FitPoint &p : window.residuals())
        if (std::fabs(p.I) > 1e-9)
            QVERIFY2(std::fabs(p.Ifit / p.I - 1) < 1e-3,
                     qPrintable(QString("%1 against %2 at %3 V").arg(p.Ifit).arg(p.I).arg(p.V)));
}

void TestAnalysisFaults::matrixDotsAreWholeAtTheEnds()
{
    // The conditions page's dots at 100 and 1100 W/m^2, and at the highest and lowest figures,
    // lie inside the plot areas by more than their radius.
    AnalysisWindow window;
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.plotTabs->setCurrentWidget(window.conditionsPage);
    QTRY_COMPARE(window.matrixView->figure().charts().size(), std::size_t(2));
    constexpr double radius = 4; // px: a dot of 5 px and its outline
    for (const QChart *chart : window.matrixView->figure().charts()) {
        const auto *x = qobject_cast<const QValueAxis *>(chart->axes(Qt::Horizontal).front());
        const auto *y = qobject_cast<const QValueAxis *>(chart->axes(Qt::Vertical).front());
        QVERIFY(x && y);
        const QRectF area = chart->plotArea();
        QVERIFY(area.width() > 100 && area.height() > 50);
        double low = INFINITY, high = -INFINITY;
        for (const QAbstractSeries *series : chart->series())
            if (const auto *line = qobject_cast<const QXYSeries *>(series))
                for (const QPointF &p : line->points()) {
                    low = std::min(low, p.y());
                    high = std::max(high, p.y());
                }
        const auto inside = [](double value, double min, double max, double pixels) {
            return std::min(value - min, max - value) / (max - min) * pixels;
        };
        QVERIFY2(inside(100, x->min(), x->max(), area.width()) > radius, qPrintable(QString::number(x->min())));
        QVERIFY2(inside(1100, x->min(), x->max(), area.width()) > radius, qPrintable(QString::number(x->max())));
        QVERIFY2(inside(low, y->min(), y->max(), area.height()) > radius, qPrintable(QString::number(y->min())));
        QVERIFY2(inside(high, y->min(), y->max(), area.height()) > radius, qPrintable(QString::number(y->max())));
    }
}

MIRELKA_TEST_MAIN(TestAnalysisFaults)
#include "analysisfaults_test.moc"
