// The chart's context menu: its items, and every save and copy against what mirelka-cli writes
// for the same inputs.

#include "uitestsupport.h"

#include "clirun.h"
#include "dialoganswers.h"
#include "model/parametertable.h"
#include "ui/chartmenu.h"
#include "ui/savedialog.h"
#include "ui/wholefile.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

namespace {

// The click goes straight to the button and returns after its slots have run, so callers read the
// results on the next line. Inputs that fail bring a message box, so such callers need a
// BoxRecorder alive beforehand.
void start(TForm1 &form)
{
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

// The order is that of model::parameterFields: cliArguments pairs entry i with name i, and
// FieldTexts keys are the same indexes, so key 2 means Edit3. Reordering one without the other
// would hand the command line swapped values.
std::array<QLineEdit *, 7> inputs(TForm1 &form)
{
    return {form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6, form.Edit7};
}

// The command line for the inputs the window shows.
QStringList cliArguments(TForm1 &form)
{
    QStringList arguments;
    const auto fields = inputs(form);
    // Name and text alternate, giving 14 arguments. The text is passed as typed, even one that is
    // not a number, so the command line judges the same input as the window.
    for (std::size_t i = 0; i < fields.size(); ++i)
        arguments << QString("--") + model::parameterFields[i].name << fields[i]->text();
    return arguments;
}

QStringList menuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts << (action->isSeparator() ? "-" : action->text());
    return texts;
}

// Through the window, as the window system delivers a click (a widget's own mouse events would
// not bring the context menu).
void rightClickChart(TForm1 &form)
{
    // The event is sent to the window, so the point must be in the form's coordinates; (125, 125)
    // is the middle of the 250 x 250 chart. The menu may open later, which is why callers wait
    // with QTRY_COMPARE.
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, form.PaintBox1->mapTo(&form, QPoint(125, 125)));
}

/// Input texts typed over the initial ones, by field index.
using FieldTexts = std::map<int, QString>;

/// How many points of the sweep a run leaves.
enum class Points { All, Some, None };

// Types `texts` over the initial ones, presses Start (any box answered), then saves the picture
// and the points through the menu as window.png and window.csv in `directory`.
void startAndSave(TForm1 &form, const FieldTexts &texts, const QTemporaryDir &directory)
{
    for (const auto &[field, text] : texts)
        inputs(form).at(std::size_t(field))->setText(text);
    {
        BoxRecorder recorder;
        start(form);
    }
    // The answers are used up in order, so the picture must be triggered before the points or each
    // file would get the other's name.
    SaveDialogAnswers answers({directory.filePath("window.png"), directory.filePath("window.csv")});
    form.PopupMenu1->SavePictureItem->trigger();
    form.PopupMenu1->SavePointsItem->trigger();
}

// mirelka-cli for the inputs the window shows, writing cli.csv and cli.png in `directory`.
CliRun runCliSaving(TForm1 &form, const QTemporaryDir &directory)
{
    return runCli(cliArguments(form) +
                  QStringList{"--points", directory.filePath("cli.csv"), "--png", directory.filePath("cli.png")});
}

} // namespace

// Qt Test runs the private slots in order of declaration; one ending in _data only fills the rows
// for the slot it is named after. Tests that need the window build their own Windows, but the
// clipboard belongs to the application and carries over from test to test.
class TestChartMenu : public QObject {
    Q_OBJECT
private slots:
    void rightClickOpensTheMenuWaitingForTheFirstStart();
    void savesAndCopiesMatchTheCommandLine_data();
    void savesAndCopiesMatchTheCommandLine();
    void unreadableTextKeepsAnEmptyTable();
    void pictureIsTheChartAsShown();
    void copiedFiguresAreTheFieldsAsShown();
    void dialogStartsAtHomeThenInTheLastFolder();
    void dialogIsQtsOwnSaveDialog();
    void failedSaveShowsOneBoxAndChangesNothing_data();
    void failedSaveShowsOneBoxAndChangesNothing();
    void failedWriteKeepsTheOldFile();
};

// Before the first Start there is nothing to save or copy, so the four items above the separator
// are disabled while the analysis item is not; after a Start, even a failed one, all are enabled.
void TestChartMenu::rightClickOpensTheMenuWaitingForTheFirstStart()
{
    Windows windows;
    QVERIFY(windows.showForm());
    ChartMenu *menu = windows.form.PopupMenu1;
    rightClickChart(windows.form);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    QCOMPARE(menuTexts(*menu), QStringList({"画像として保存(&P)...", "CSV で保存(&C)...", "点列をコピー(&D)",
                                            "結果をコピー(&R)", "-", "解析ウィンドウ(&A)..."}));
    for (const QAction *action : menu->actions().first(4))
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(menu->AnalysisItem->isEnabled());
    // The menu is closed so that the second QTRY_COMPARE below can only be met by a newly opened
    // one.
    menu->close();

    // A Start that fails at once still counts: its points are none, its picture the empty chart.
    windows.form.Edit1->setText("abc");
    {
        BoxRecorder recorder;
        start(windows.form);
        QCOMPARE(recorder.boxes.size(), std::size_t(1));
    }
    rightClickChart(windows.form);
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    for (const QAction *action : menu->actions())
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    // Emptied first, so that the text compared below can only come from the key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(menu, Qt::Key_D); // the accelerator of 点列をコピー
    QVERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), QString("V\tI\tconverged\n"));
}

void TestChartMenu::savesAndCopiesMatchTheCommandLine_data()
{
    // The second column states how many of the sweep's 1000 points the run should leave, which
    // shows that a row still reaches the kind of failure it is named for.
    QTest::addColumn<FieldTexts>("texts");
    QTest::addColumn<Points>("points");
    QTest::newRow("defaults") << FieldTexts{} << Points::All;
    // No diode current, and the exponential overflows part-way: an invalid operation ends it there.
    QTest::newRow("fails part-way") << FieldTexts{{1, "0"}, {5, "0.01"}} << Points::Some;
    QTest::newRow("fails after the sweep") << FieldTexts{{0, "0"}} << Points::All;
    QTest::newRow("fails at the first point") << FieldTexts{{4, "0"}} << Points::None;
}

// A text that is not a number stops the Start before any point: the window keeps an empty table
// and the empty grid, while mirelka-cli refuses the run without writing any file.
void TestChartMenu::unreadableTextKeepsAnEmptyTable()
{
    Windows windows;
    QVERIFY(windows.showForm());
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    startAndSave(windows.form, FieldTexts{{2, "abc"}}, directory);
    QCOMPARE(fileBytes(directory.filePath("window.csv")), QByteArray("V,I,converged\n"));
    // QImage compares images of different formats as unequal, so the loaded PNG is converted
    // before the comparison.
    QCOMPARE(QImage(directory.filePath("window.png")).convertToFormat(QImage::Format_RGB32), chartArea(windows.form));

    const CliRun cli = runCliSaving(windows.form, directory);
    QVERIFY(cli.finished);
    QCOMPARE(cli.exitCode, 1);
    QVERIFY(!QFile::exists(directory.filePath("cli.csv")));
    QVERIFY(!QFile::exists(directory.filePath("cli.png")));
}

// The window and the command line each write their files from the same texts, and the test then
// compares bytes, clipboard text and pixels. The copy comes after the saves and works on the same
// run.
void TestChartMenu::savesAndCopiesMatchTheCommandLine()
{
    QFETCH(FieldTexts, texts);
    QFETCH(Points, points);
    Windows windows;
    QVERIFY(windows.showForm());
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    startAndSave(windows.form, texts, directory);
    windows.form.PopupMenu1->CopyPointsItem->trigger();

    const CliRun cli = runCliSaving(windows.form, directory);
    QVERIFY(cli.finished);
    const QByteArray csv = fileBytes(directory.filePath("cli.csv"));
    QVERIFY(csv.startsWith("V,I,converged\n"));
    const qsizetype rows = csv.count('\n') - 1;
    // 1000 data rows mean a whole sweep, 0 none, and a count between them a run that stopped
    // part-way.
    QCOMPARE(rows == 1000 ? Points::All : rows == 0 ? Points::None : Points::Some, points);
    QCOMPARE(fileBytes(directory.filePath("window.csv")), csv);
    // replace changes its object, so it works on a copy. The comparison holds only while no number
    // contains a comma of its own.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(QByteArray(csv).replace(',', '\t')));

    const QImage picture(directory.filePath("window.png"));
    const QImage cliPicture(directory.filePath("cli.png"));
    // A file that failed to load would be a null image of size 0 x 0, so this also shows that the
    // PNG was read.
    QCOMPARE(picture.size(), QSize(250, 250));
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), cliPicture.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), chartArea(windows.form));
}

void TestChartMenu::pictureIsTheChartAsShown()
{
    // A later Start draws the frame blue (the right edge at x = 249): the picture is the one shown.
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);
    start(windows.form);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    SaveDialogAnswers answers({directory.filePath("again.png")});
    windows.form.PopupMenu1->SavePictureItem->trigger();
    const QImage picture = QImage(directory.filePath("again.png")).convertToFormat(QImage::Format_RGB32);
    // A chart drawn afresh for the file would have a black frame here, as on a first drawing, so
    // blue shows that the picture on display was saved.
    QCOMPARE(picture.pixel(249, 150), qRgb(0, 0, 255));
    QCOMPARE(picture, chartArea(windows.form));
}

void TestChartMenu::copiedFiguresAreTheFieldsAsShown()
{
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);
    windows.form.PopupMenu1->CopyFiguresItem->trigger();
    // Without arguments mirelka-cli computes from its own defaults, which must equal the texts the
    // window starts with.
    const CliRun cli = runCli({});
    QVERIFY(cli.finished);
    const QString table = cliFiguresAsTable(cli.out);
    QVERIFY(table.startsWith("Voc\t0.65529502\tV\n"));
    QVERIFY(table.contains("\nFF\t0.767313453\t\n"));
    QCOMPARE(QApplication::clipboard()->text(), table);

    // A typed text is in no computed result, so finding it in the copy proves that the item reads
    // the fields. Edit9 is the second line, Isc.
    windows.form.Edit9->setText("typed");
    windows.form.PopupMenu1->CopyFiguresItem->trigger();
    QCOMPARE(QApplication::clipboard()->text().split('\n').at(1), QString("Isc\ttyped\tA"));
}

void TestChartMenu::dialogStartsAtHomeThenInTheLastFolder()
{
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QVERIFY(QDir(directory.path()).mkdir("kept"));
    const QString kept = QDir(directory.path()).absoluteFilePath("kept");
    // One answer for each trigger below, in order; an empty one cancels.
    SaveDialogAnswers answers({"", kept + "/first.png", ""});
    ChartMenu *menu = windows.form.PopupMenu1;
    BoxRecorder recorder;
    menu->SavePictureItem->trigger(); // cancelled
    menu->SavePictureItem->trigger();
    menu->SavePointsItem->trigger(); // cancelled

    QCOMPARE(answers.asked.size(), std::size_t(3));
    QCOMPARE(answers.asked[0].caption, QString("画像として保存"));
    QCOMPARE(answers.asked[0].fileName, QString("iv.png"));
    QCOMPARE(answers.asked[0].folder, QDir::homePath());
    QCOMPARE(answers.asked[1].folder, QDir::homePath());
    QCOMPARE(answers.asked[2].caption, QString("CSV で保存"));
    QCOMPARE(answers.asked[2].fileName, QString("iv.csv"));
    // Pictures and points share one remembered folder: the picture went to kept, and the points
    // dialog starts there.
    QCOMPARE(answers.asked[2].folder, kept);
    QCOMPARE(QDir(kept).entryList(QDir::Files), QStringList{"first.png"});
    QVERIFY(recorder.boxes.empty());
}

void TestChartMenu::dialogIsQtsOwnSaveDialog()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QFileDialog dialog;
    // The dialog is configured but never shown, so its settings can be read without a user or a
    // native window.
    configureSaveDialog(dialog, chartmenu::pointsFile, directory.path());
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.windowTitle(), QString("CSV で保存"));
    QCOMPARE(dialog.nameFilters(), QStringList{"CSV ファイル (*.csv)"});
    QCOMPARE(dialog.defaultSuffix(), QString("csv"));
    QCOMPARE(dialog.directory().absolutePath(), QDir(directory.path()).absolutePath());
    QCOMPARE(dialog.selectedFiles(), QStringList{QDir(directory.path()).absoluteFilePath("iv.csv")});
}

void TestChartMenu::failedSaveShowsOneBoxAndChangesNothing_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("name"); // inside a fresh folder
    QTest::newRow("picture into a missing folder") << true << "missing/iv.png";
    QTest::newRow("points into a missing folder") << false << "missing/iv.csv";
    QTest::newRow("points where a folder is") << false << "folder";
}

void TestChartMenu::failedSaveShowsOneBoxAndChangesNothing()
{
    QFETCH(bool, picture);
    QFETCH(QString, name);
    Windows windows;
    QVERIFY(windows.showForm());
    start(windows.form);
    const QStringList results = resultTexts(windows.form);
    const QImage chart = chartArea(windows.form);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QDir folder(directory.path());
    QVERIFY(folder.mkdir("folder"));
    // Hidden entries are listed too, so that a temporary file left behind would be noticed.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString path = folder.filePath(name);

    // One path for two dialogs: with no answer left, the second is cancelled.
    SaveDialogAnswers answers({path});
    ChartMenu *menu = windows.form.PopupMenu1;
    {
        BoxRecorder recorder;
        (picture ? menu->SavePictureItem : menu->SavePointsItem)->trigger();
        QCOMPARE(recorder.boxes.size(), std::size_t(1));
        QCOMPARE(recorder.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(recorder.boxes[0].caption, QString("Mirelka"));
        // The box ends the sentence with a full stop that FileWriteError's own text lacks.
        QCOMPARE(recorder.boxes[0].text, "'" + path + "' に書き込めません.");
    }
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    QVERIFY(QDir(folder.filePath("folder")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QCOMPARE(resultTexts(windows.form), results);
    QCOMPARE(chartArea(windows.form), chart);
    menu->SavePointsItem->trigger(); // cancelled: only the folder it starts in is wanted
    QCOMPARE(answers.asked.size(), std::size_t(2));
    // A failed save must not become the last folder.
    QCOMPARE(answers.asked[1].folder, QDir::homePath());
}

void TestChartMenu::failedWriteKeepsTheOldFile()
{
    // A write that fails half-way: the file keeps its old contents and no temporary file stays.
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath("iv.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents\n");
    old.close();

    bool thrown = false;
    try {
        writeWholeFile(path, [](QIODevice &file) {
            // The callback's false reports the failure after some bytes were already written.
            file.write("half of the n");
            return false;
        });
    } catch (const FileWriteError &error) {
        thrown = true;
        QCOMPARE(QString::fromStdString(error.what()), "'" + path + "' に書き込めません");
    }
    QVERIFY(thrown);
    QCOMPARE(fileBytes(path), QByteArray("old contents\n"));
    QCOMPARE(QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"iv.csv"});

    // The same path can be written again, and the shorter text must replace the old one whole.
    writeWholeFile(path, bytesWriter("new\n"));
    QCOMPARE(fileBytes(path), QByteArray("new\n"));
}

MIRELKA_TEST_MAIN(TestChartMenu)
#include "chartmenu_test.moc"
