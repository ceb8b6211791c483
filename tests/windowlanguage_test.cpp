// The analysis window in one language at a time: Japanese under a Japanese locale, English under
// any other, or as `mirelka --language` chooses; every text it shows (widgets, tooltips, tables,
// menus, plots, the status bar, its error boxes) in that language alone, the libraries' errors
// worded in it, and the main window Japanese in either. The command line of `mirelka` itself.

#include "uitestsupport.h"

#include "dialoganswers.h"
#include "model/characteristicrun.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"
#include "model/figurelist.h"
#include "model/parametertable.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"
#include "platform/version.h"
#include "plot/figureview.h"
#include "plot/plotview.h"
#include "ui/analysiswindow.h"
#include "ui/backgroundtask.h"
#include "ui/chartmenu.h"
#include "ui/measuredpanel.h"
#include "ui/modulepage.h"
#include "ui/parameterspinbox.h"
#include "ui/startoptions.h"
#include "ui/studypanel.h"
#include "ui/wholefile.h"
#include "ui/windowlanguage.h"
#include "ui/windowmessage.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>

#include <functional>
#include <set>

namespace {

constexpr int workTimeout = 120000; // ms: a fit or a study on a busy machine

/// Every text of a chart: title, axis titles and the legend's names.
void chartTexts(const QChart *chart, QStringList &texts)
{
    // A view may have no chart, which adds no texts.
    if (!chart)
        return;
    texts << chart->title();
    for (const QAbstractAxis *axis : chart->axes())
        texts << axis->titleText();
    for (const QAbstractSeries *series : chart->series())
        texts << series->name();
}

// Calls itself for each submenu, so entries at any depth are gathered, along with the submenu's
// own title.
void actionTexts(const QList<QAction *> &actions, QStringList &texts)
{
    for (const QAction *action : actions) {
        texts << action->text() << action->toolTip() << action->statusTip();
        if (action->menu()) {
            texts << action->menu()->title();
            actionTexts(action->menu()->actions(), texts);
        }
    }
}

/// Every text a user can see in a window, shown or on another tab: titles, labels, buttons,
/// fields and their placeholders, tooltips, combo items, tabs, table headers and cells, menus,
/// the status bar, and the plots' titles, axes and legends.
QStringList windowTexts(QWidget &window)
{
    QStringList texts{window.windowTitle()};
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    // findChildren returns descendants at every depth, hidden tabs included, but not the window
    // itself, whose own tooltip and status tip count too.
    widgets.prepend(&window);
    // The casts are separate tests and not a chain, so a widget adds its texts under each type it
    // has. The fields inside spin boxes are children as well and come in as line edits.
    for (QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->statusTip() << widget->whatsThis();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << group->title();
        if (auto *field = qobject_cast<QLineEdit *>(widget))
            texts << field->text() << field->placeholderText();
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        // A table returns null for a header or cell that was never set, hence the check before
        // each text.
        if (auto *table = qobject_cast<QTableWidget *>(widget)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->horizontalHeaderItem(c))
                    texts << table->horizontalHeaderItem(c)->text();
            for (int r = 0; r < table->rowCount(); ++r) {
                if (table->verticalHeaderItem(r))
                    texts << table->verticalHeaderItem(r)->text();
                for (int c = 0; c < table->columnCount(); ++c)
                    if (table->item(r, c))
                        texts << table->item(r, c)->text() << table->item(r, c)->toolTip();
            }
        }
        if (auto *menuBar = qobject_cast<QMenuBar *>(widget))
            actionTexts(menuBar->actions(), texts);
        if (auto *status = qobject_cast<QStatusBar *>(widget))
            texts << status->currentMessage();
        if (auto *view = qobject_cast<QChartView *>(widget))
            chartTexts(view->chart(), texts);
        // A figure can hold several charts, so each one is read.
        if (auto *view = qobject_cast<plot::FigureView *>(widget))
            for (const QChart *chart : view->figure().charts())
                chartTexts(chart, texts);
    }
    // Widgets without a tooltip or status tip left empty strings behind. Removing them keeps the
    // list to real texts.
    texts.removeAll(QString());
    return texts;
}

bool isJapanese(QChar c)
{
    // The ranges are CJK punctuation with hiragana and katakana, the two blocks of common Han
    // characters, and the full-width and half-width forms. Signs such as µ or ² lie outside them,
    // so units in an English window are not flagged.
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30ff) || (u >= 0x3400 && u <= 0x4dbf) || (u >= 0x4e00 && u <= 0x9fff) ||
           (u >= 0xff00 && u <= 0xffef);
}

/// The Latin words that are no language's: the program's names of parameters, conditions and
/// figures, acronyms, and the file-sign keywords of `--sign`. Words of one or two letters are
/// units and symbols (mA, cm, Rs, FF); an English sentence always has longer ones.
const std::set<QString> &symbols()
{
    // Built on the first call and shared by all later ones.
    static const std::set<QString> words = [] {
        std::set<QString> w{"RMSE", "MPP", "IEC", "Soto", "Mirelka", "CSV", "csv", "png", "svg", "generated", "model",
                            // the breakdown's author and voltage, the shade file's command and columns
                            "Bishop", "Vbr", "mirelka", "cli", "module", "shade", "string", "cell"};
        // Names are cut into runs of letters, just as foreignTexts cuts the texts. Jo2 is thus
        // entered as Jo, since the digit ends the run.
        const QRegularExpression letters("[A-Za-z]+");
        const auto add = [&](const char *text) {
            for (const QRegularExpressionMatch &m : letters.globalMatch(QString::fromUtf8(text)))
                w.insert(m.captured());
        };
        for (const model::ParameterField &field : model::parameterFields)
            add(field.name);
        for (const model::SecondDiodeField &field : model::secondDiodeFields)
            add(field.name);
        for (const model::ConditionField &field : model::conditionFields)
            add(field.name);
        for (const model::FigureField &figure : model::figureFields)
            add(figure.name);
        return w;
    }();
    // The lookup minds case: "module" is allowed, while "Module" in a Japanese window would be
    // reported.
    return words;
}

/// The texts that hold something of the other language than `language`.
QStringList foreignTexts(const QStringList &texts, WindowLanguage language)
{
    QStringList foreign;
    // Applies only to Japanese windows. "Fit the curve" is reported because of its words of three
    // letters or more, while "5 mA" has none and passes.
    const QRegularExpression word("[A-Za-z]{3,}");
    for (const QString &text : texts) {
        bool other = false;
        // The two directions differ: one Japanese character makes a text foreign to English, while
        // Japanese texts may hold Latin words as long as symbols() knows them.
        if (language == WindowLanguage::English) {
            other = std::any_of(text.begin(), text.end(), isJapanese);
        } else {
            for (const QRegularExpressionMatch &m : word.globalMatch(text))
                other = other || !symbols().count(m.captured());
        }
        if (other)
            foreign << text;
    }
    return foreign;
}

// A 4 cm^2 cell measured at 800 W/m^2 and 318 K, its file saying so, in the generating sign.
std::string curveAtOtherConditions()
{
    model::DeviceParameters device;
    device.cell = {4, 2e-11, 0.036, 0.03, 300, 1.25, 298.15};
    device.conditions.G = 800;
    device.conditions.Tcell = 318;
    const model::ExactDevice exact(device);
    // The voltage is solved at the conditions set above, so the curve's range fits the cell as
    // measured.
    const double Voc = exact.figures().Voc;
    std::string table = "Irradiance: 800 W/m2\nTemperature: 318 K\nV,I\n";
    // 40 points span 39 steps, from -0.05 V to Voc + 0.10 V, so the table crosses both the
    // short-circuit and the open-circuit point.
    for (const model::CurvePoint &point : exact.curve(-0.05, (Voc + 0.15) / 39, 0, 40))
        table += fp::shortestText(point.V) + "," + fp::shortestText(-point.I) + "\n";
    return table;
}

/// Installs a language for one test and the locale's again afterwards.
class LanguageChoice {
public:
    explicit LanguageChoice(WindowLanguage language) { QVERIFY(installWindowLanguage(language)); }
    // Restoring the locale's language matters to tests that install none, such as
    // windowOpensInTheLocalesLanguage: without it their result would depend on which tests ran
    // before.
    ~LanguageChoice() { installWindowLanguage(languageOf(QLocale::system())); }
    LanguageChoice(const LanguageChoice &) = delete;
    LanguageChoice &operator=(const LanguageChoice &) = delete;
};

} // namespace

using Failure = std::function<void()>;
// Test columns carry their values as Qt meta types, which these macros register. They must stand
// at global scope, hence after the unnamed namespace has closed.
Q_DECLARE_METATYPE(WindowLanguage)
Q_DECLARE_METATYPE(Failure)

class TestWindowLanguage : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this slot before the others. A slot whose name ends in _data is no test itself:
    // it fills the rows for the slot of the same name, which then runs once per row.
    void initTestCase();
    void languageFollowsTheLocale_data();
    void languageFollowsTheLocale();
    void windowOpensInTheLocalesLanguage();
    void windowSpeaksOneLanguage_data();
    void windowSpeaksOneLanguage();
    void qtsOwnTextsFollowTheWindow();
    void mainWindowStaysJapanese();
    void errorsAreWordedInTheWindowsLanguage_data();
    void errorsAreWordedInTheWindowsLanguage();
    void everyDomainRuleHasTheLibrarysEnglish();
    void startOptionsAreReadOrRefused_data();
    void startOptionsAreReadOrRefused();
    void programAnswersWithoutADisplay_data();
    void programAnswersWithoutADisplay();

private:
    // Holds the settings files for the life of the test object and is deleted with it.
    QTemporaryDir m_settings;
};

void TestWindowLanguage::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Must come before any window or QSettings object is made, or the tests would read and write
    // the settings of the user who runs them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    // Every test starts from the locale's language. If its translation cannot be loaded, the
    // failure shows the folder it should lie in.
    QVERIFY2(installWindowLanguage(languageOf(QLocale::system())), qPrintable(translationsFolder()));
}

void TestWindowLanguage::languageFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<WindowLanguage>("language");
    QTest::newRow("ja_JP") << "ja_JP" << WindowLanguage::Japanese;
    QTest::newRow("ja") << "ja" << WindowLanguage::Japanese;
    QTest::newRow("en_US") << "en_US" << WindowLanguage::English;
    QTest::newRow("de_DE") << "de_DE" << WindowLanguage::English;
    // Chinese shares Han characters with Japanese but still gets English: the choice goes by
    // language, not by script.
    QTest::newRow("zh_CN") << "zh_CN" << WindowLanguage::English;
    QTest::newRow("C") << "C" << WindowLanguage::English;
}

void TestWindowLanguage::languageFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(WindowLanguage, language);
    QCOMPARE(languageOf(QLocale(locale)), language);
}

void TestWindowLanguage::windowOpensInTheLocalesLanguage()
{
    // ctest runs this under LC_ALL=ja_JP.UTF-8 and en_US.UTF-8 (and C.UTF-8).
    const bool japanese = qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LANG")).startsWith("ja");
    // The expected language is worked out from the environment, with LC_ALL before LANG, and not
    // from languageOf, so the function is not checked against itself.
    QCOMPARE(languageOf(QLocale::system()), japanese ? WindowLanguage::Japanese : WindowLanguage::English);
    // No language is chosen here; the window takes the one that initTestCase installed.
    AnalysisWindow window;
    QCOMPARE(window.windowTitle(), japanese ? QString("Mirelka 解析") : QString("Mirelka Analysis"));
}

void TestWindowLanguage::windowSpeaksOneLanguage_data()
{
    QTest::addColumn<WindowLanguage>("language");
    QTest::newRow("Japanese") << WindowLanguage::Japanese;
    QTest::newRow("English") << WindowLanguage::English;
}

void TestWindowLanguage::windowSpeaksOneLanguage()
{
    QFETCH(WindowLanguage, language);
    // Declared before the window, so it is installed when the window builds its texts and is
    // replaced only after the window is gone.
    LanguageChoice choice(language);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    AnalysisWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Texts are gathered again after each step, because a later state replaces earlier ones, above
    // all in the status bar. The check at the end covers all of them.
    QStringList seen = windowTexts(window);

    // A kept curve, the grid search, a curve measured at other conditions opened and fitted.
    window.keepCurve();
    window.gridSearchBox->setChecked(true);
    window.openMeasuredFile(writtenFile(directory, "warm.csv", QByteArray::fromStdString(curveAtOtherConditions())));
    // Called directly, so that the texts gathered next already belong to the settings just made.
    window.redraw();
    seen << windowTexts(window);
    window.measuredPanel->diodesBox->setCurrentIndex(1);
    window.measuredPanel->fitButton->click();
    // Taken right after the click, so texts shown during the fit are included; those of the
    // finished fit follow after the wait.
    seen << windowTexts(window);
    // The macro keeps processing events while it waits, which lets the finished task hand its
    // result to the window.
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    seen << windowTexts(window);
    // Without this an empty status bar would pass the language check unnoticed.
    QVERIFY(!window.statusBar()->currentMessage().isEmpty());

    // The study, and the conditions page.
    window.studyPanel->runButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.task->isRunning(), workTimeout);
    QVERIFY(!window.statusBar()->currentMessage().isEmpty());
    seen << windowTexts(window);
    window.plotTabs->setCurrentWidget(window.conditionsPage);
    seen << windowTexts(window);
    // The module page with a shaded module solved, its operating point in the status bar.
    window.conditionBoxes[2]->setValue(60);
    window.plotTabs->setCurrentWidget(window.modulePage);
    window.redraw();
    window.modulePage->presetButtons[0]->click();
    // Both conditions are needed: not computing also holds before the work has begun, and a result
    // alone could belong to a calculation still being replaced.
    QTRY_VERIFY_WITH_TIMEOUT(!window.modulePage->isComputing() && window.modulePage->result(), workTimeout);
    seen << windowTexts(window);
    window.plotTabs->setCurrentIndex(0);

    // Messages: a cell outside the solver's domain, the grid search's refusal, a text that is no
    // number, a condition of the measurement that is none, and the error boxes.
    QVERIFY(window.parameterBoxes[3]->setValueText("-1"));
    window.redraw();
    QVERIFY(!window.statusBar()->currentMessage().isEmpty());
    seen << windowTexts(window);
    // Back to a valid value first; otherwise the message gathered next could still be the one
    // about this parameter.
    QVERIFY(window.parameterBoxes[3]->setValueText("1"));
    QVERIFY(window.conditionBoxes[2]->setValueText("3"));
    window.redraw();
    seen << windowTexts(window);
    window.measuredPanel->irradianceField->setText("x");
    window.redraw();
    seen << window.statusBar()->currentMessage();
    // Setting a field's text from code does not emit editingFinished, so the signal is sent by
    // hand to make the box read the text.
    window.parameterBoxes[0]->findChild<QLineEdit *>()->setText("x");
    emit window.parameterBoxes[0]->editingFinished();
    seen << window.statusBar()->currentMessage();
    {
        // Replaces the hook of the test's main, which treats any box as a failure, and puts it
        // back at the end of the block.
        BoxRecorder recorder;
        // The answers given to the two save dialogs, in order. The folder "m" was never created,
        // so the curve cannot be written there.
        SaveDialogAnswers answers({directory.filePath("p.jp"), directory.filePath("m/c.csv")});
        window.studyPanel->fromField->setText("x");
        window.studyPanel->runButton->click();
        window.measuredPanel->fitButton->click();
        // Menu entries are reached by position, so moving an entry in the first menu means
        // changing these indexes.
        window.findChild<QMenuBar *>()->actions()[0]->menu()->actions()[1]->trigger(); // save the plot
        window.findChild<QMenuBar *>()->actions()[0]->menu()->actions()[2]->trigger(); // export the curve
        // Four actions, four boxes: the study and the fit with "x" in a number field, the plot and
        // the curve with file names that cannot be used.
        QCOMPARE(recorder.boxes.size(), std::size_t(4));
        for (const ShownBox &box : recorder.boxes)
            seen << box.caption << box.text;
        for (const AskedSave &asked : answers.asked)
            seen << asked.caption;
    }

    // The files' own names are the user's.
    seen.replaceInStrings(directory.path(), "");
    // Letters in a file name would count as English words in the Japanese window, as "warm" does
    // here.
    seen.replaceInStrings("warm.csv", "");
    // A failure lists the offending texts themselves, one to a line.
    const QStringList foreign = foreignTexts(seen, language);
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join("\n")));
    // and the texts are the language's own, not the other's left untranslated.
    QVERIFY(!foreignTexts(seen, language == WindowLanguage::English ? WindowLanguage::Japanese : WindowLanguage::English)
                 .isEmpty());
}

// Qt's own buttons and dialogs speak Japanese in a Japanese window, where Debian ships them.
void TestWindowLanguage::qtsOwnTextsFollowTheWindow()
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
        QSKIP("Qt's Japanese (qt6-translations-l10n) is not installed");
    {
        // The block ends this choice, and destroys its buttons, before English is installed below.
        // The buttons are made after the choice because they take their text when created.
        LanguageChoice choice(WindowLanguage::Japanese);
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("キャンセル"));
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QString("OK")); // the main window's boxes keep theirs
    }
    LanguageChoice choice(WindowLanguage::English);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
}

void TestWindowLanguage::mainWindowStaysJapanese()
{
    const auto mainTexts = [] {
        // New windows for each language: windows that had already been built could keep their
        // texts and hide a difference.
        Windows windows;
        QStringList texts = windowTexts(windows.form) + windowTexts(windows.about);
        // windowTexts follows only the menus of a menu bar, so the entries of the popup menu are
        // added here.
        actionTexts(windows.form.PopupMenu1->actions(), texts);
        return texts;
    };
    QStringList japanese, english;
    {
        LanguageChoice choice(WindowLanguage::Japanese);
        japanese = mainTexts();
    }
    {
        LanguageChoice choice(WindowLanguage::English);
        english = mainTexts();
    }
    // Both lists come from the same widgets visited in the same order, so comparing them whole
    // also catches a text that moved or vanished.
    QCOMPARE(english, japanese);
    // Equal lists could both be empty or both be English; one known Japanese entry rules that out.
    QVERIFY(japanese.contains("プログラム終了"));
}

void TestWindowLanguage::errorsAreWordedInTheWindowsLanguage_data()
{
    // Each row carries a function that raises its error. It is called only in the test, so the
    // error arises while the language under test is installed.
    QTest::addColumn<Failure>("fail");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    // The grid search's own messages in the main window's words.
    for (const fp::Fault fault : {fp::Fault::InvalidOperation, fp::Fault::DivisionByZero, fp::Fault::Overflow})
        QTest::addRow("fault %d", int(fault))
            << Failure([fault] { fp::raise(fault); }) << QString::fromUtf8(fp::faultMessage(fault))
            << QString(fault == fp::Fault::InvalidOperation ? "invalid floating-point operation"
                       : fault == fp::Fault::DivisionByZero ? "floating-point division by zero"
                                                            : "floating-point overflow");
    // The Japanese wording is read from the exception itself, so only the English has to be
    // spelled out.
    QTest::newRow("no convergence") << Failure([] { throw model::NoConvergenceError(); })
                                    << QString::fromUtf8(model::NoConvergenceError().what())
                                    << QString("the current converged at no voltage");
    // Two commas with '.' as the decimal sign make this no number. The message must quote the text
    // as it was given.
    QTest::newRow("no number") << Failure([] { fp::textToFloat("1,2,3", '.'); })
                               << QString::fromUtf8(fp::ConversionError("1,2,3").what())
                               << QString("'1,2,3' is not a number");
    // Index 3 has to stay Rs, whose name both messages hold; a new field placed before it would
    // break the row.
    QTest::newRow("Rs") << Failure([] { model::checkParameter(model::parameterFields[3], -1); })
                        << QString("Rs は 0 以上でなければなりません") << QString("Rs must be 0 or greater");
    // 1.5 lies within 1 to 1000000, so it is refused only for not being a whole number.
    QTest::newRow("cells") << Failure([] {
        model::DeviceParameters device;
        model::setCondition(device, model::conditionFields[2], 1.5);
    }) << QString("cells は 1 から 1000000 までの整数でなければなりません")
                           << QString("cells must be a whole number from 1 to 1000000");
    QTest::newRow("file") << Failure([] { throw FileWriteError("/no/such/folder/a.csv"); })
                          << QString("'/no/such/folder/a.csv' に書き込めません")
                          << QString("Cannot write '/no/such/folder/a.csv'");
    // An error without wording of its own passes through unchanged in both languages.
    QTest::newRow("other") << Failure([] { throw std::runtime_error("as it says"); }) << QString("as it says")
                           << QString("as it says");
}

void TestWindowLanguage::errorsAreWordedInTheWindowsLanguage()
{
    QFETCH(Failure, fail);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    // Each row runs in both languages, so its error is raised anew under each.
    for (const WindowLanguage language : {WindowLanguage::Japanese, WindowLanguage::English}) {
        LanguageChoice choice(language);
        try {
            fail();
            QFAIL("no error");
        } catch (const std::exception &error) {
            // The error arrives as a plain std::exception, so windowMessage has to recognise the
            // actual type by itself.
            QCOMPARE(windowMessage(error), language == WindowLanguage::Japanese ? japanese : english);
        }
    }
}

void TestWindowLanguage::everyDomainRuleHasTheLibrarysEnglish()
{
    // The English window says what the command line says.
    LanguageChoice choice(WindowLanguage::English);
    // The rules are listed by hand; a new one is covered only once it is added here.
    for (const char *rule :
         {model::rule::finite, model::rule::nonNegative, model::rule::positive, model::rule::finitePositive,
          model::rule::finiteNonNegative, model::rule::withinDouble, model::cellsRule}) {
        // The name is a product on purpose: it must come through unaltered, like a single
        // parameter's name.
        const model::DomainError error("Jo * S", rule);
        QCOMPARE(windowMessage(error), QString::fromUtf8(error.what()));
    }
    // This error is made from one text, without a parameter name, and so needs a check of its own.
    const model::DomainError figures(model::figuresBeyondDouble);
    QCOMPARE(windowMessage(figures), QString::fromUtf8(figures.what()));
}

void TestWindowLanguage::startOptionsAreReadOrRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");  // -1: the windows start
    QTest::addColumn<QString>("shown"); // the answer holds it; or the options as "analysis language"
    QTest::newRow("none") << QStringList{} << -1 << "0 -";
    QTest::newRow("analysis") << QStringList{"--analysis"} << -1 << "1 -";
    QTest::newRow("English") << QStringList{"--language", "en"} << -1 << "0 en";
    QTest::newRow("Japanese with =") << QStringList{"--analysis", "--language=ja"} << -1 << "1 ja";
    // Options meant for Qt are passed over together with their values. Otherwise "offscreen" and
    // "Fusion" would be refused as unexpected arguments. -reverse takes no value, so it must not
    // swallow the option after it.
    QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "-reverse", "--style", "Fusion"} << -1
                                  << "0 -";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: mirelka [--analysis] [--language ja|en]";
    // A request for help is answered even after a valid option.
    QTest::newRow("-h") << QStringList{"--analysis", "-h"} << 0 << "--language ja|en";
    QTest::newRow("version") << QStringList{"--version"} << 0 << QString("mirelka %1\n").arg(mirelka::version);
    // A refusal has exit code 2, while help and version have 0.
    QTest::newRow("unknown language") << QStringList{"--language", "fr"} << 2 << "--language 'fr' is neither ja nor en";
    QTest::newRow("no language") << QStringList{"--language"} << 2 << "--language needs a value";
    QTest::newRow("unknown option") << QStringList{"--analyse"} << 2 << "unknown option '--analyse'";
    QTest::newRow("short option") << QStringList{"-x"} << 2 << "unknown option '-x'";
    QTest::newRow("a file") << QStringList{"curve.csv"} << 2 << "unexpected argument 'curve.csv'";
}

void TestWindowLanguage::startOptionsAreReadOrRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    // Holds either the options to start with or an answer to print before leaving, never both.
    const std::variant<StartOptions, StartAnswer> read = readStartOptions(arguments);
    if (exitCode < 0) {
        QVERIFY(std::holds_alternative<StartOptions>(read));
        const StartOptions &options = std::get<StartOptions>(read);
        // A dash stands for no language given, which is not the same as English: the row "none"
        // gives "0 -" and "--language en" gives "0 en".
        const QString language = !options.language ? "-" : *options.language == WindowLanguage::English ? "en" : "ja";
        QCOMPARE(QString("%1 %2").arg(int(options.analysis)).arg(language), shown);
        return;
    }
    QVERIFY(std::holds_alternative<StartAnswer>(read));
    const StartAnswer &answer = std::get<StartAnswer>(read);
    QCOMPARE(answer.exitCode, exitCode);
    QVERIFY2(answer.text.contains(shown), qPrintable(answer.text));
    // The answer brings its own line end, so it can be printed as it is.
    QVERIFY(answer.text.endsWith('\n'));
}

void TestWindowLanguage::programAnswersWithoutADisplay_data()
{
    // out and err are the beginnings of the two streams; an empty one means that the stream must
    // stay silent.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: mirelka"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << QString("mirelka %1\n").arg(mirelka::version) << "";
    QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << ""
                             << "mirelka: unknown option '--bogus'";
}

void TestWindowLanguage::programAnswersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // No display and no platform: a window could not open, so an answer shows it never tried.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go too: a value such as offscreen would let a window open without a
    // display and hide the attempt.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(MIRELKA_WINDOW_PROGRAM, arguments);
    // waitForFinished needs no running event loop; the limit of 30 seconds ends the test if the
    // program starts its windows and stays.
    QVERIFY(program.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash. Qt aborts when it finds no
    // usable platform, so an attempted window shows up here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString standardOutput = QString::fromUtf8(program.readAllStandardOutput());
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    // Every text starts with an empty one, so startsWith alone would accept any output where none
    // is expected; an empty expectation is therefore tested separately.
    QVERIFY2(out.isEmpty() ? standardOutput.isEmpty() : standardOutput.startsWith(out), qPrintable(standardOutput));
    QVERIFY2(err.isEmpty() ? standardError.isEmpty() : standardError.startsWith(err), qPrintable(standardError));
}

// The application object gets a fixed program path and no options, while the real arguments go to
// QTest. The .moc file is included below because the Q_OBJECT class is defined in a source file,
// not in a header.
MIRELKA_TEST_MAIN(TestWindowLanguage)
#include "windowlanguage_test.moc"
