// mirelka_analysispicture PICTURE SECONDS [ja|en]: shows the analysis window in one of the states
// the documentation pictures, in Japanese or English, for SECONDS once it has settled, while
// scripts/analysisshot.sh takes a screenshot of the X server. Not a test: it checks nothing, and
// a box the window would show ends it with its text on standard error.
//   fit            a 25 cm^2 cell fitted to a noisy measured curve, the curve it started from kept
//   conditions     that cell at 1000 W/m^2 and its T kept, at 600 W/m^2 kept, shown at 600 W/m^2, 330 K
//   conditionspage the same on the conditions page (the IEC 61853-1 matrix)
//   twodiode       the noisy 25 cm^2 cell fitted with two diodes
//   dark           a dark curve of a cell with a recombination diode fitted with two diodes
//   translated     a cell measured at 800 W/m^2 and 45 °C, shown moved to 1000 W/m^2 and 25 °C and
//                  fitted back to its reference cell

#include "model/cellparameters.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "model/twodiodecell.h"
#include "platform/numbertext.h"
#include "ui/analysiswindow.h"
#include "ui/backgroundtask.h"
#include "ui/measuredpanel.h"
#include "ui/messageboxhook.h"
#include "ui/mirelkaapplication.h"
#include "ui/parameterspinbox.h"
#include "ui/windowlanguage.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int workTimeout = 120000; // ms: a fit on a busy machine

const std::array<QString, 7> startingTexts{"25.52", "1e-8", "0.03", "0.1", "52", "1.5", "306.15"};

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "mirelka_analysispicture: %s\n", qPrintable(message));
    std::exit(1);
}

/// Lets the event loop run until `done` or the timeout; fails on the timeout.
void waitUntil(const std::function<bool()> &done, const char *what)
{
    const QDeadlineTimer deadline(workTimeout);
    while (!done()) {
        if (deadline.hasExpired())
            fail(QString("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

/// A table "V,I" under `head` of the points, each current as `noisy` makes it.
QString writtenTable(const QTemporaryDir &directory, const QString &name, const std::vector<model::CurvePoint> &points,
                     const std::function<double(double)> &noisy, const std::string &head = "V,I\n")
{
    std::string table = head;
    for (const model::CurvePoint &point : points)
        table += fp::shortestText(point.V) + "," + fp::shortestText(noisy(point.I)) + "\n";
    const QString path = directory.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(table.data(), qint64(table.size())) != qint64(table.size()))
        fail("cannot write " + path);
    return path;
}

/// A two-diode cell's curve at `count` voltages from `from` to `to`, in the model's sign.
std::vector<model::CurvePoint> twoDiodeCurve(const model::CellParameters &cell, const model::SecondDiode &second,
                                             double from, double to, std::size_t count)
{
    return model::TwoDiodeCell(cell, second).curve(from, (to - from) / double(count - 1), count);
}

/// The current off by a relative noise of `noise`.
std::function<double(double)> relativeNoise(double noise)
{
    auto random = std::make_shared<std::mt19937_64>(11);
    return [random, relative = std::normal_distribution<double>(0, noise)](double I) mutable {
        return I * (1 + relative(*random));
    };
}

/// The delivered current (the model's negated) with a noise of `sigma` amperes.
std::function<double(double)> deliveredWithNoise(unsigned seed, double sigma)
{
    auto random = std::make_shared<std::mt19937_64>(seed);
    return
        [random, noise = std::normal_distribution<double>(0, sigma)](double I) mutable { return -I + noise(*random); };
}

void fitMeasured(AnalysisWindow &window, const QString &path, bool twoDiodes)
{
    window.openMeasuredFile(path);
    if (twoDiodes)
        window.measuredPanel->diodesBox->setCurrentIndex(1);
    window.measuredPanel->fitButton->click();
    waitUntil([&window] { return !window.task->isRunning(); }, "the fit");
}

void showPicture(AnalysisWindow &window, const QString &picture, const QTemporaryDir &directory)
{
    if (picture == "fit") {
        const std::array<QString, 7> cell{"25.52",    "1.2174e-8", "0.029811", "0.0365469",
                                          "52.88979", "1.475956",  "306.15"};
        model::CellParameters measured;
        for (std::size_t i = 0; i < cell.size(); ++i)
            measured.*model::parameterFields[i].value = cell[i].toDouble();
        const QString path = writtenTable(directory, "cell.csv", model::ExactCell(measured).curve(-0.1, 0.025, 28),
                                          deliveredWithNoise(7, 2e-3));
        window.takeParameters(startingTexts);
        window.keepButton->click();
        fitMeasured(window, path, false);
    } else if (picture == "conditions" || picture == "conditionspage") {
        window.takeParameters({"25.52", "1.2174e-8", "0.029811", "0.0365469", "52.88979", "1.475956", "306.15"});
        window.keepButton->click();
        window.conditionBoxes[0]->setValueText("600");
        window.keepButton->click();
        window.conditionBoxes[1]->setValueText("330");
        window.redraw();
        if (picture == "conditionspage")
            window.plotTabs->setCurrentWidget(window.conditionsPage);
    } else if (picture == "twodiode") {
        const model::CellParameters cell{25.52, 2e-10, 0.0298, 0.04, 60, 1.2, 306.15};
        const QString path =
            writtenTable(directory, "cell.csv", twoDiodeCurve(cell, {3e-7, 2}, -0.1, 0.6, 36), relativeNoise(3e-4));
        window.takeParameters(startingTexts);
        fitMeasured(window, path, true);
    } else if (picture == "dark") {
        const model::CellParameters cell{model::CellParameters{}.S, 1e-12, 0, 0.05, 2000, 1, 300};
        const QString path =
            writtenTable(directory, "dark.csv", twoDiodeCurve(cell, {1e-8, 2}, 0.02, 0.75, 40), relativeNoise(5e-3));
        fitMeasured(window, path, true);
    } else if (picture == "translated") {
        model::DeviceParameters device;
        device.cell = {25.52, 5e-9, 0.0298, 0.04, 60, 1.4, 298.15};
        device.conditions.G = 800;
        device.conditions.Tcell = 318.15;
        const QString path = writtenTable(
            directory, "warm.csv", model::ExactDevice(device).curve(-0.1, 0.02, 0, 32), deliveredWithNoise(5, 1e-3),
            "Instrument: solar simulator\nIrradiance: 800 W/m2\nTemperature: 45 °C\nV,I\n");
        window.takeParameters({"25.52", "1e-8", "0.03", "0.1", "52", "1.5", "298.15"});
        fitMeasured(window, path, false);
    } else {
        fail("no picture '" + picture + "' (fit, conditions, conditionspage, twodiode, dark, translated)");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 4)
        fail("usage: mirelka_analysispicture PICTURE SECONDS [ja|en]");
    const QString picture = argv[1];
    const int seconds = std::atoi(argv[2]);
    const std::optional<WindowLanguage> language = languageNamed(argc == 4 ? argv[3] : "ja");
    if (!language)
        fail(QString("no language '") + argv[3] + "' (ja, en)");
    // The window program's own name, so that the window shows its own title.
    int applicationArgc = 1;
    char applicationPath[] = "mirelka";
    char *applicationArgv[] = {applicationPath, nullptr};
    MirelkaApplication application(applicationArgc, applicationArgv);
    setMessageBoxHook([](QMessageBox::Icon, const QString &caption, const QString &text) {
        fail("the window showed a box, " + caption + ": " + text);
    });
    // Never the user's own settings.
    const QTemporaryDir settings;
    const QTemporaryDir directory;
    if (!settings.isValid() || !directory.isValid())
        fail("cannot make a temporary folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    if (!installWindowLanguage(*language))
        fail("cannot load the window's translation from " + translationsFolder());

    AnalysisWindow window;
    window.move(0, 0);
    window.resize(1280, 800);
    window.show();
    waitUntil([&window] { return window.windowHandle() && window.windowHandle()->isExposed(); }, "the window");
    showPicture(window, picture, directory);
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return application.exec();
}
