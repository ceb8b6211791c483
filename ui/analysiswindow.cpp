/*
 * Builds and runs the analysis window: input boxes on the left, tabbed plots in the middle,
 * figures and the measured-data and sweep panels on the right. The boxes hold the state; device()
 * reads them into one model, and redraw() solves it and refreshes the figures, plots, residuals
 * and the page shown. Box changes go through scheduleRedraw(), so methods that use the solved
 * curve first call redrawIfPending(). Fits and studies share one background task: startWork()
 * starts it, and workEnded() passes the outcome to fitEnded() or studyEnded(). Buttons and most
 * menu entries run their methods through handle(), so a method refuses by throwing.
 */
#include "ui/analysiswindow.h"

#include "ui/librarywarning.h"

#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/conditiontable.h"
#include "model/figurelist.h"
#include "model/parametertable.h"
#include "model/pointstext.h"
#include "plot/fitplot.h"
#include "plot/plotfigure.h"
#include "platform/numbertext.h"
#include "plot/figureview.h"
#include "plot/matrixplot.h"
#include "plot/plotview.h"
#include "ui/backgroundtask.h"
#include "ui/datasheetdialog.h"
#include "ui/decimalseparator.h"
#include "ui/fieldtooltip.h"
#include "ui/figurespane.h"
#include "ui/measuredpanel.h"
#include "ui/mirelkaapplication.h"
#include "ui/modulecomputation.h"
#include "ui/modulepage.h"
#include "ui/opendialog.h"
#include "ui/parameterspinbox.h"
#include "ui/programicon.h"
#include "ui/referencename.h"
#include "ui/shortcutpassage.h"
#include "ui/studypanel.h"
#include "ui/windowmessage.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// The texts are only marked for translation here; the last member carries the context they are
// marked under, so the two must stay the same.
constexpr OpenTarget measuredFile{
    QT_TRANSLATE_NOOP("AnalysisWindow", "測定データを開く"),
    QT_TRANSLATE_NOOP("AnalysisWindow", "測定データ (*.csv *.txt *.dat *.tsv);;すべてのファイル (*)"), "AnalysisWindow"};
constexpr OpenTarget shadeOpenFile{QT_TRANSLATE_NOOP("AnalysisWindow", "影を開く"),
                                   QT_TRANSLATE_NOOP("AnalysisWindow", "影の CSV (*.csv);;すべてのファイル (*)"),
                                   "AnalysisWindow"};
constexpr QSize defaultSize{1280, 800};
constexpr int statusTimeout = 0; // messages stay until the next one
// Significant digits of the solved figures in the conditions table; the G and Tcell columns use
// the shortest text instead.
constexpr int matrixDigits = 7;

// The columns of the conditions table: G and Tcell, then the rating's figures of each condition.
constexpr std::array<const model::ConditionField *, 2> matrixConditions{&model::conditionFields[0],
                                                                        &model::conditionFields[1]};
// showMatrix() relies on this layout: with two condition columns first, column 2 holds figure 0,
// column 3 figure 1 and so on.
constexpr std::size_t matrixColumnCount = matrixConditions.size() + model::ratingFigureCount;

// "Voc [V]"; a quantity without a unit by its name alone.
QString columnHeader(const char *name, const char *unit)
{
    // An empty string means no unit. The first character is read without a check, so the unit must
    // not be a null pointer.
    return *unit ? QStringLiteral("%1 [%2]").arg(QString::fromUtf8(name), QString::fromUtf8(unit))
                 : QString::fromUtf8(name);
}

// The settings of this window; the main window keeps none.
std::unique_ptr<QSettings> windowSettings()
{
    // The organization and application names are given here, so the place of the settings does not
    // depend on names set elsewhere. QSettings cannot be copied, hence the pointer; its destructor
    // writes out what is still pending.
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Mirelka"), QStringLiteral("mirelka"));
    // The group stays open on the returned object, so a key such as "folder" used by a caller
    // lands under AnalysisWindow.
    settings->beginGroup(QStringLiteral("AnalysisWindow"));
    return settings;
}

// The legend names of the I–V plot's layers in the window's language.
plot::IvPlotNames plotNames()
{
    // The texts are matched to the members of IvPlotNames by position alone, so their order here
    // must follow the struct.
    return {QStringLiteral("I–V"), QStringLiteral("P–V"), QCoreApplication::translate("AnalysisWindow", "格子探索"),
            QCoreApplication::translate("AnalysisWindow", "測定"),
            QCoreApplication::translate("AnalysisWindow", "フィット")};
}

// Without the conditions a curve was taken at the fit finds the cell at its reference
// conditions: a curve measured at others would give another cell.
void requireReference(const model::DeviceParameters &device)
{
    // The comparisons are exact on purpose of the rule: with T at 298.15, a Tcell of 298.16 is
    // already refused, and so is any cell count but 1.
    if (device.conditions.G != model::OperatingConditions{}.G || device.conditions.Tcell != device.cell.T ||
        device.conditions.cells != 1)
        throw std::runtime_error(
            QCoreApplication::translate("AnalysisWindow",
                                        "フィットはセル 1 個の基準条件 (G 1000 W/m^2、Tcell = T、cells 1) で行います")
                .toStdString());
}

// A condition as the legend names it: ten significant digits, so 45 °C is not 45.00000000000001.
QString conditionText(double value, char separator)
{
    // The value is rounded to a ten-digit text, read back and then written as shortly as possible,
    // which drops the rounding tail. The text in between is read with '.' whatever separator the
    // window uses; only the final text takes the window's.
    return shortestNumberText(fp::textToFloat(fp::significantText(value, 10), '.'), separator);
}

std::vector<model::CurvePoint> measuredPoints(const fit::MeasuredCurve &curve)
{
    std::vector<model::CurvePoint> points;
    points.reserve(curve.V.size());
    for (std::size_t i = 0; i < curve.V.size(); ++i)
        points.push_back({curve.V[i], curve.I[i]});
    return points;
}

} // namespace

// The order matters here. The panels create the widgets that later steps connect to and read, the
// splitters must all be listed before restoreSettings() gives them their states, and
// offerStudyRange() and redraw() need every box in place, so they come last.
AnalysisWindow::AnalysisWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_separator(decimalSeparator(QLocale::system()))
    , m_followedT(0)
{
    setWindowTitle(tr("Mirelka 解析"));
    setWindowIcon(programIcon());
    setObjectName(QStringLiteral("AnalysisWindow"));
    // Closing the main window ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // One task object serves fits and studies alike, so only one of them runs at a time; m_work
    // records which.
    task = new BackgroundTask(this);

    auto *mainSplitter = new QSplitter(Qt::Horizontal, this);
    mainSplitter->addWidget(makeParameterPanel(m_separator));
    mainSplitter->addWidget(makePlotPanel());
    mainSplitter->addWidget(makeSidePanel(m_separator));
    // Only the plots in the middle stretch: widening the window leaves both side columns at their
    // width.
    mainSplitter->setStretchFactor(0, 0);
    mainSplitter->setStretchFactor(1, 1);
    mainSplitter->setStretchFactor(2, 0);
    mainSplitter->setSizes({270, 640, 370});
    // The panels have already appended their own splitters while being built, so the list becomes
    // main, I–V, conditions, side. The settings store the states by this position; another order
    // would give a splitter the state of its neighbour.
    m_splitters.insert(m_splitters.begin(), mainSplitter);
    setCentralWidget(mainSplitter);
    makeMenus();

    progressBar = new QProgressBar(this);
    progressBar->setMaximumWidth(200);
    progressBar->setVisible(false);
    cancelButton = new QPushButton(tr("中止"), this);
    cancelButton->setVisible(false);
    statusBar()->addPermanentWidget(progressBar);
    statusBar()->addPermanentWidget(cancelButton);
    connect(cancelButton, &QPushButton::clicked, task, &BackgroundTask::cancel);
    // The share runs from 0 to 1: with the range of 0 to 1000 set by startWork(), 0.25 puts the
    // bar at 250. A report that arrives when the task no longer runs is dropped.
    connect(task, &BackgroundTask::progressed, this, [this](double share) {
        if (task->isRunning())
            progressBar->setValue(int(share * progressBar->maximum()));
    });
    connect(task, &BackgroundTask::ended, this, &AnalysisWindow::workEnded);

    new ShortcutPassage(*this);
    // The default size is set before the settings are restored, so that a saved geometry wins over
    // it and a first start still gets a sensible window.
    resize(defaultSize);
    restoreSettings();
    offerStudyRange();
    redraw();
}

AnalysisWindow::~AnalysisWindow()
{
    // closeEvent() saves too, but a window can be destroyed without being closed. The child
    // widgets still exist at this point, as the base class deletes them only after this body.
    saveSettings();
}

// A box in its row of a group: its name, the box and its unit; its tooltip; a change redraws,
// and a text that is no number is named in the status bar.
void AnalysisWindow::placeBox(QGridLayout &grid, int row, ParameterSpinBox *box, const char *name, const char *unit,
                              const char *description)
{
    // The labels become children of the widget the grid is installed on, so the grid must already
    // be that widget's layout.
    QWidget *group = grid.parentWidget();
    box->setToolTip(fieldToolTip(name, description));
    // Names are read as Latin-1 here and as UTF-8 in columnHeader(), so a name must stay plain
    // ASCII to look the same in both places.
    auto *label = new QLabel(QString::fromLatin1(name), group);
    label->setBuddy(box);
    grid.addWidget(label, row, 0);
    grid.addWidget(box, row, 1);
    grid.addWidget(new QLabel(QString::fromUtf8(unit), group), row, 2);
    // The refusal stays in the status bar until a box changes again.
    connect(box, &ParameterSpinBox::valueChanged, this, [this] {
        m_refusal.clear();
        // The drawing is put off rather than done at once: for T, followT() is connected later and
        // runs after this slot, and only a later drawing sees the Tcell it has moved along.
        scheduleRedraw();
    });
    connect(box, &ParameterSpinBox::refused, this, [this, box, name](const QString &text) {
        // The three texts are put in by one arg() call, so a typed text that itself contains
        // something like %3 is not taken for a place marker.
        m_refusal = tr("%1 の '%2' は数値ではないため、%3 のままです").arg(QString::fromLatin1(name), text, box->text());
        statusBar()->showMessage(m_refusal, statusTimeout);
    });
}

// Creates the boxes from the model's field tables. A box's index is its entry's index in the
// table, and parameters(), device(), takeDatasheet() and fitEnded() all depend on that; followT()
// also relies on box 6 being T and condition 1 being Tcell.
QWidget *AnalysisWindow::makeParameterPanel(char separator)
{
    auto *panel = new QWidget(this);
    auto *parameterGroup = new QGroupBox(tr("セルのパラメータ"), panel);
    auto *grid = new QGridLayout(parameterGroup);
    for (std::size_t i = 0; i < parameterBoxes.size(); ++i) {
        const model::ParameterField &field = model::parameterFields[i];
        parameterBoxes[i] = new ParameterSpinBox(i, separator, parameterGroup);
        placeBox(*grid, int(i), parameterBoxes[i], field.name, field.unit, field.description);
    }
    // The second diode below the first: Jo2 steps by decades as Jo does, and up from 0 (absent).
    const stepping::Scale secondScales[] = {stepping::Scale::Optional, stepping::Scale::Linear};
    for (std::size_t i = 0; i < secondDiodeBoxes.size(); ++i) {
        const model::SecondDiodeField &field = model::secondDiodeFields[i];
        secondDiodeBoxes[i] = new ParameterSpinBox(field.defaultText, secondScales[i], separator, parameterGroup);
        placeBox(*grid, int(parameterBoxes.size() + i), secondDiodeBoxes[i], field.name, field.unit, field.description);
    }
    grid->setColumnStretch(1, 1);

    auto *conditionsGroup = new QGroupBox(tr("動作条件"), panel);
    auto *conditionsGrid = new QGridLayout(conditionsGroup);
    // One scale for each condition box in table order: G, Tcell, then the cell count, which steps
    // as a count.
    const stepping::Scale scales[] = {stepping::Scale::Linear, stepping::Scale::Linear, stepping::Scale::Count};
    for (std::size_t i = 0; i < conditionBoxes.size(); ++i) {
        const model::ConditionField &field = model::conditionFields[i];
        // Tcell starts at the cell's T and follows it.
        const char *defaultText = i == 1 ? model::parameterFields[6].defaultText : field.defaultText;
        conditionBoxes[i] = new ParameterSpinBox(defaultText, scales[i], separator, conditionsGroup);
        placeBox(*conditionsGrid, int(i), conditionBoxes[i], field.name, field.unit, field.description);
    }
    conditionsGrid->setColumnStretch(1, 1);
    // The name columns of both groups line up.
    conditionsGrid->setColumnMinimumWidth(0, grid->itemAtPosition(3, 0)->widget()->sizeHint().width());
    conditionsGroup->setToolTip(tr("セルを G と Tcell に移し (De Soto)、cells 個を直列にします"));
    // Set before followT() is connected, so the first change of T is compared with the value Tcell
    // started from.
    m_followedT = parameterBoxes[6]->value();
    connect(parameterBoxes[6], &ParameterSpinBox::valueChanged, this, &AnalysisWindow::followT);

    auto *compareGroup = new QGroupBox(tr("比較"), panel);
    keepButton = new QPushButton(tr("固定"), compareGroup);
    keepButton->setToolTip(tr("今の曲線を比較用に残します"));
    clearButton = new QPushButton(tr("全消去"), compareGroup);
    clearButton->setToolTip(tr("残した曲線をすべて消します"));
    gridSearchBox = new QCheckBox(tr("格子探索の点と数値"), compareGroup);
    gridSearchBox->setToolTip(tr("メイン画面と同じ 1 mV 格子の探索の点を重ね、その数値を並べます"));
    logCurrentBox = new QCheckBox(tr("電流を対数軸で (|I|)"), compareGroup);
    logCurrentBox->setToolTip(tr("暗特性のように |I| を対数軸に描きます (暗特性の測定データで自動的に入ります)"));
    auto *compareLayout = new QGridLayout(compareGroup);
    compareLayout->addWidget(keepButton, 0, 0);
    compareLayout->addWidget(clearButton, 0, 1);
    compareLayout->addWidget(gridSearchBox, 1, 0, 1, 2);
    compareLayout->addWidget(logCurrentBox, 2, 0, 1, 2);
    connect(logCurrentBox, &QCheckBox::toggled, this, &AnalysisWindow::scheduleRedraw);
    connect(keepButton, &QPushButton::clicked, this, [this] { handle(&AnalysisWindow::keepCurve); });
    connect(clearButton, &QPushButton::clicked, this, [this] { handle(&AnalysisWindow::clearKept); });
    connect(gridSearchBox, &QCheckBox::toggled, this, &AnalysisWindow::scheduleRedraw);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(parameterGroup);
    layout->addWidget(conditionsGroup);
    layout->addWidget(compareGroup);
    layout->addStretch(1);
    return panel;
}

QWidget *AnalysisWindow::makePlotPanel()
{
    plotTabs = new QTabWidget(this);
    auto *ivSplitter = new QSplitter(Qt::Vertical, plotTabs);
    plotView = new plot::PlotView(ivSplitter);
    residualView = new QChartView(ivSplitter);
    residualView->setRenderHint(QPainter::Antialiasing);
    // The residual panel stays hidden until showResiduals() has points to draw in it.
    residualView->setVisible(false);
    ivSplitter->addWidget(plotView);
    ivSplitter->addWidget(residualView);
    ivSplitter->setStretchFactor(0, 3);
    ivSplitter->setStretchFactor(1, 1);
    ivSplitter->setSizes({560, 200});
    residualView->setMinimumHeight(140);
    m_splitters.push_back(ivSplitter);
    studyView = new plot::PlotView(plotTabs);
    // This tab must stay the first: openMeasuredFile() selects it by index 0, while the other
    // methods compare the current widget with the page pointers.
    plotTabs->addTab(ivSplitter, tr("I–V 特性"));
    plotTabs->addTab(studyView, tr("パラメータ掃引"));
    plotTabs->addTab(makeConditionsPage(), tr("条件 (IEC 61853-1)"));
    modulePage = new ModulePage(m_separator, plotTabs);
    plotTabs->addTab(modulePage, tr("モジュール"));
    // Connected after the tabs have been added, because adding the first tab already changes the
    // current one.
    connect(plotTabs, &QTabWidget::currentChanged, this, [this] {
        // Both methods return at once unless their own page is the current one, so a tab change
        // computes only what has just come into view.
        handle(&AnalysisWindow::showMatrix);
        handle(&AnalysisWindow::showModule);
    });
    connect(modulePage, &ModulePage::openShadeRequested, this, [this] { handle(&AnalysisWindow::openShade); });
    connect(modulePage, &ModulePage::saveShadeRequested, this, [this] { handle(&AnalysisWindow::saveShade); });
    // The chosen count goes into the cells box and not straight back to the page, so the box
    // remains the only source of the count that device() reads.
    connect(modulePage, &ModulePage::cellsChosen, this, [this](int cells) { conditionBoxes[2]->setValue(cells); });
    connect(modulePage, &ModulePage::statusChanged, this, [this](const QString &message) {
        // The page speaks only while it is shown (its work may end after the user moved on).
        if (plotTabs->currentWidget() != modulePage)
            return;
        if (message.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(message, statusTimeout);
    });
    return plotTabs;
}

QWidget *AnalysisWindow::makeConditionsPage()
{
    auto *splitter = new QSplitter(Qt::Vertical, plotTabs);
    // showMatrix() compares the current tab with this pointer, so it must be the very widget that
    // is added as the tab.
    conditionsPage = splitter;
    auto *tablePanel = new QWidget(splitter);
    matrixTable = new QTableWidget(0, int(matrixColumnCount), tablePanel);
    QStringList headers;
    for (const model::ConditionField *condition : matrixConditions)
        headers << columnHeader(condition->name, condition->unit);
    for (std::size_t k = 0; k < model::ratingFigureCount; ++k)
        headers << columnHeader(model::figureFields[k].name, model::figureFields[k].unit);
    matrixTable->setHorizontalHeaderLabels(headers);
    matrixTable->verticalHeader()->setVisible(false);
    matrixTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    matrixTable->setWordWrap(false);
    matrixTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    matrixTable->verticalHeader()->setDefaultSectionSize(matrixTable->fontMetrics().height() + 6);
    coefficientsLabel = new QLabel(tablePanel);
    coefficientsLabel->setWordWrap(true);
    coefficientsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The temperature model: how the cell follows Tcell on every page.
    auto *temperatureGrid = new QGridLayout;
    // The fields of the temperature model follow those of the condition boxes in the same table,
    // so box i belongs to entry conditionBoxes.size() + i. device() and takeDatasheet() use the
    // same offset.
    for (std::size_t i = 0; i < temperatureBoxes.size(); ++i) {
        const model::ConditionField &field = model::conditionFields[conditionBoxes.size() + i];
        auto *box = new ParameterSpinBox(field.defaultText, stepping::Scale::Linear, m_separator, tablePanel);
        box->setToolTip(fieldToolTip(field.name, field.description));
        temperatureBoxes[i] = box;
        auto *name = new QLabel(QString::fromLatin1(field.name), tablePanel);
        name->setBuddy(box);
        temperatureGrid->addWidget(name, int(i), 0);
        temperatureGrid->addWidget(box, int(i), 1);
        temperatureGrid->addWidget(new QLabel(QString::fromUtf8(field.unit), tablePanel), int(i), 2);
        connect(box, &ParameterSpinBox::valueChanged, this, &AnalysisWindow::scheduleRedraw);
    }
    // No widget sits in column 3; it takes up the spare width, so the boxes stay next to their
    // names and units.
    temperatureGrid->setColumnStretch(3, 1);
    auto *tableLayout = new QVBoxLayout(tablePanel);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addLayout(temperatureGrid);
    tableLayout->addWidget(matrixTable, 1);
    tableLayout->addWidget(coefficientsLabel);
    // An empty figure holds the place until showMatrix() has a solved matrix to draw.
    matrixView = new plot::FigureView(std::make_unique<plot::PlotFigure>(), splitter);
    matrixView->setMinimumSize(160, 160); // the window's smallest width is not the figure's
    // Both widgets are already in the splitter, as they were created with it as parent, the table
    // first. Adding them again moves them, which puts the figure above the table; the stretch
    // factors and sizes below count on that order.
    splitter->addWidget(matrixView);
    splitter->addWidget(tablePanel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({440, 300});
    m_splitters.push_back(splitter);
    return splitter;
}

QWidget *AnalysisWindow::makeSidePanel(char separator)
{
    auto *sideSplitter = new QSplitter(Qt::Vertical, this);
    auto *figuresGroup = new QGroupBox(tr("数値"), sideSplitter);
    figuresPane = new FiguresPane(separator, figuresGroup);
    auto *figuresLayout = new QVBoxLayout(figuresGroup);
    figuresLayout->addWidget(figuresPane);

    auto *tabs = new QTabWidget(sideSplitter);
    measuredPanel = new MeasuredPanel(separator, tabs);
    studyPanel = new StudyPanel(separator, tabs);
    tabs->addTab(measuredPanel, tr("測定データ"));
    tabs->addTab(studyPanel, tr("パラメータ掃引"));
    sideSplitter->addWidget(figuresGroup);
    sideSplitter->addWidget(tabs);
    m_splitters.push_back(sideSplitter);

    connect(measuredPanel->openButton, &QPushButton::clicked, this, [this] { handle(&AnalysisWindow::openMeasured); });
    connect(measuredPanel->fitButton, &QPushButton::clicked, this, [this] { handle(&AnalysisWindow::startFit); });
    connect(measuredPanel->clearButton, &QPushButton::clicked, this, [this] { handle(&AnalysisWindow::closeMeasured); });
    connect(measuredPanel, &MeasuredPanel::curveConditionsChanged, this, &AnalysisWindow::scheduleRedraw);
    // A dark fit is seen best on the logarithmic axis.
    connect(measuredPanel, &MeasuredPanel::fitModelChanged, this, [this] {
        // This only moves the check box. The axis itself is chosen in buildShownChart(), and the
        // user can still switch the box back afterwards.
        logCurrentBox->setChecked(measuredPanel->fitModel().dark);
        // Needed even when the check box does not change and so sends no signal: the model also
        // decides the residual scale and how the measured conditions are read. If both ask for a
        // redraw, only one is drawn.
        scheduleRedraw();
    });
    connect(studyPanel->runButton, &QPushButton::clicked, this, [this] { handle(&AnalysisWindow::startStudy); });
    // The range offered depends on the parameter chosen and on the cell as the boxes hold it at
    // this moment.
    connect(studyPanel->parameterBox, &QComboBox::currentIndexChanged, this, [this] { offerStudyRange(); });
    // Another figure is drawn from the rows kept from the last study; nothing is computed again.
    connect(studyPanel->figureBox, &QComboBox::currentIndexChanged, this,
            [this] { handle(&AnalysisWindow::showStudy); });
    return sideSplitter;
}

void AnalysisWindow::makeMenus()
{
    // Ties a menu entry to a method of the window and runs it through handle(), so what the method
    // throws is dealt with as for a button. An empty key sequence leaves the entry without a
    // shortcut.
    const auto add = [this](QMenu *menu, const QString &text, const QKeySequence &keys,
                            void (AnalysisWindow::*handler)()) {
        QAction *action = menu->addAction(text);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, handler] { handle(handler); });
        return action;
    };
    QMenu *file = menuBar()->addMenu(tr("ファイル(&F)"));
    add(file, tr("測定データを開く(&O)..."), QKeySequence::Open, &AnalysisWindow::openMeasured);
    add(file, tr("図を保存(&S)..."), QKeySequence::Save, &AnalysisWindow::savePlot);
    add(file, tr("曲線を CSV で書き出し(&E)..."), QKeySequence(Qt::CTRL | Qt::Key_E), &AnalysisWindow::exportCurve);
    add(file, tr("データシート(&D)..."), QKeySequence(), &AnalysisWindow::openDatasheet);
    file->addSeparator();
    QAction *closeAction = file->addAction(tr("閉じる(&C)"));
    closeAction->setShortcut(QKeySequence::Close);
    // Goes straight to close() and so through closeEvent(), which stops a running job and saves
    // the settings.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    QMenu *edit = menuBar()->addMenu(tr("編集(&E)"));
    add(edit, tr("数値をコピー(&C)"), QKeySequence::Copy, &AnalysisWindow::copyFigures);
    add(edit, tr("曲線を固定(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K), &AnalysisWindow::keepCurve);
    add(edit, tr("固定した曲線を全消去(&L)"), QKeySequence(), &AnalysisWindow::clearKept);
    QMenu *view = menuBar()->addMenu(tr("表示(&V)"));
    QAction *reset = view->addAction(tr("ズームを戻す(&R)"));
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Resets both views, whichever tab is shown.
    connect(reset, &QAction::triggered, this, [this] {
        plotView->resetZoom();
        studyView->resetZoom();
    });
}

void AnalysisWindow::openDatasheet()
{
    DatasheetDialog dialog(m_separator, this);
    // A device is taken only if the dialog was accepted and actually holds one; otherwise the
    // boxes stay untouched.
    if (dialog.exec() == QDialog::Accepted && dialog.device())
        takeDatasheet(*dialog.device());
}

// Writes the cell, the number of cells and the temperature model into the boxes. The Pmax in the
// message comes from the figures found with the device, for STC, so it can differ from the figures
// pane when the window shows other conditions.
void AnalysisWindow::takeDatasheet(const fit::DatasheetDevice &found)
{
    const model::DeviceParameters &d = found.device;
    for (std::size_t i = 0; i < parameterBoxes.size(); ++i)
        parameterBoxes[i]->setValue(d.cell.*model::parameterFields[i].value);
    // Position of the cell count among the condition boxes, after G and Tcell.
    const std::size_t cells = 2;
    conditionBoxes[cells]->setValue(d.conditions.cells);
    for (std::size_t i = 0; i < temperatureBoxes.size(); ++i)
        temperatureBoxes[i]->setValue(model::conditionFields[conditionBoxes.size() + i].get(d));
    statusBar()->showMessage(tr("データシートのデバイス: 直列 %1 セル、STC で Pmax %2 W")
                                 .arg(d.conditions.cells)
                                 .arg(significantNumberText(found.figures.Pmax, 10, m_separator)));
}

// Takes a pointer to a member so that buttons, menu entries and finished jobs share one path:
// whatever the method throws ends up in runWindowHandler() instead of passing through Qt's signal
// delivery.
void AnalysisWindow::handle(void (AnalysisWindow::*handler)())
{
    runWindowHandler([this, handler] { (this->*handler)(); });
}

// Takes texts in the order of model::parameterFields. Each text is tried by itself: if only the
// third is no number, that box keeps its value, the other six are still taken, and one message
// names what was refused.
void AnalysisWindow::takeParameters(const std::array<QString, 7> &texts)
{
    QStringList refused;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!parameterBoxes[i]->setValueText(texts[i]))
            refused << tr("%1 の '%2'").arg(QString::fromLatin1(model::parameterFields[i].name), texts[i]);
    }
    if (!refused.isEmpty())
        statusBar()->showMessage(refused.join(tr("、", "between the refused texts")) +
                                     tr(" は数値ではないため、解析ウィンドウの値のままです"),
                                 statusTimeout);
}

// Each table entry holds a pointer to the struct member its box stands for, so a box's value
// reaches the right member without code for the single parameters.
model::CellParameters AnalysisWindow::parameters() const
{
    model::CellParameters cell;
    for (std::size_t i = 0; i < parameterBoxes.size(); ++i)
        cell.*model::parameterFields[i].value = parameterBoxes[i]->value();
    return cell;
}

model::SecondDiode AnalysisWindow::secondDiode() const
{
    model::SecondDiode second;
    for (std::size_t i = 0; i < secondDiodeBoxes.size(); ++i)
        second.*model::secondDiodeFields[i].value = secondDiodeBoxes[i]->value();
    return second;
}

// The one place where all boxes become a model. redraw() is prepared for an exception here and
// then draws without a device, so a new caller has to expect one as well.
model::DeviceParameters AnalysisWindow::device() const
{
    model::DeviceParameters device;
    device.cell = parameters();
    device.second = secondDiode();
    for (std::size_t i = 0; i < conditionBoxes.size(); ++i)
        model::setCondition(device, model::conditionFields[i], conditionBoxes[i]->value());
    for (std::size_t i = 0; i < temperatureBoxes.size(); ++i)
        model::setCondition(device, model::conditionFields[conditionBoxes.size() + i], temperatureBoxes[i]->value());
    return device;
}

// Passes only the cell and its second diode; the conditions keep the model's defaults, so the
// range offered does not depend on the G or Tcell shown.
void AnalysisWindow::offerStudyRange()
{
    model::DeviceParameters offered;
    offered.cell = parameters();
    offered.second = secondDiode();
    studyPanel->offerRange(offered);
}

// Tcell follows T as long as it equals T's previous value. With both at 298.15, changing T to 300
// moves Tcell to 300; had Tcell been set to 320, it would stay there. Setting Tcell equal to T
// again resumes the following.
void AnalysisWindow::followT()
{
    ParameterSpinBox *Tcell = conditionBoxes[1];
    // T's text is handed over rather than its number, so both boxes read the same and stay equal
    // for the next comparison.
    if (Tcell->value() == m_followedT)
        Tcell->setValueText(parameterBoxes[6]->text());
    // Updated even when Tcell did not follow, since the next change must be compared with the T
    // just before it.
    m_followedT = parameterBoxes[6]->value();
}

void AnalysisWindow::keepCurve()
{
    // A change may still be waiting for its drawing. Without this the new device would be stored
    // with the curve of the previous one.
    redrawIfPending();
    if (m_exact.curve.empty())
        throw std::runtime_error(tr("今のパラメータには曲線がないため、固定できません").toStdString());
    // The device is kept along with its curve because ivPlotData() names the curve in the legend
    // against whatever device is current at each drawing.
    m_kept.push_back({device(), m_exact.curve});
    redraw();
}

void AnalysisWindow::clearKept()
{
    m_kept.clear();
    redraw();
}

void AnalysisWindow::savePlot()
{
    // Brings the solved data up to date first, as the picture is built from it and not from the
    // boxes.
    redrawIfPending();
    if (plotTabs->currentWidget() == modulePage) {
        m_saver.saveByPath(this, analysiswindow::moduleFile, [this](const QString &path) {
            // The ending decides the format, so the picture is made only once the path is known.
            // Case does not matter: a name ending in .PNG is taken, one ending in .jpg is refused.
            const QString suffix = QFileInfo(path).suffix().toLower();
            if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
                throw std::runtime_error(tr("図は .png か .svg の名前で保存します ('%1')").arg(path).toStdString());
            return bytesWriter(modulePage->picture(suffix == QLatin1String("svg")).toStdString());
        });
        // The save may have moved the saver to another folder, which is part of the settings.
        saveSettings();
        return;
    }
    m_saver.saveByPath(this, analysiswindow::plotFile, [this](const QString &path) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
            throw std::runtime_error(tr("図は .png か .svg の名前で保存します ('%1')").arg(path).toStdString());
        // The picture is built anew at a fixed size and not copied from the screen, so neither the
        // window's size nor its zoom shows in the file.
        const std::unique_ptr<plot::PlotFigure> figure = shownFigure();
        const QByteArray bytes = suffix == QLatin1String("svg") ? plot::renderSvg(*figure, plot::ivPlotSize)
                                                                : plot::renderPng(*figure, plot::ivPlotSize);
        return bytesWriter(bytes.toStdString());
    });
    saveSettings();
}

void AnalysisWindow::exportCurve()
{
    redrawIfPending();
    if (plotTabs->currentWidget() == modulePage) {
        m_saver.save(this, analysiswindow::moduleCurveFile, bytesWriter(modulePage->curveText()));
        saveSettings();
        return;
    }
    // Without a curve, the reason that redraw() stored is passed on and no file is written.
    if (m_exact.curve.empty())
        throw std::runtime_error(m_exact.error);
    m_saver.save(this, analysiswindow::curveFile,
                 bytesWriter(model::curveTableHeader() + model::curveTableRows(m_exact.curve)));
    saveSettings();
}

void AnalysisWindow::copyFigures()
{
    // The texts copied below come from what the last drawing filled in, so a waiting change has to
    // be drawn first.
    redrawIfPending();
    if (plotTabs->currentWidget() == modulePage) {
        QGuiApplication::clipboard()->setText(modulePage->figuresText());
        return;
    }
    QGuiApplication::clipboard()->setText(figuresPane->tableText());
}

void AnalysisWindow::openMeasured()
{
    const QString path = askOpenFileName(this, measuredFile, m_saver.folder());
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        openMeasuredFile(path);
}

void AnalysisWindow::openMeasuredFile(const QString &path)
{
    // The folder is stored before the file is read, so the next dialog opens there even if this
    // file turns out to be unreadable.
    m_saver.setFolder(QFileInfo(path).absolutePath());
    saveSettings();
    // Assigned only after reading has succeeded; if reading throws, the earlier curve stays open.
    // The curve is shared and constant, so a fit that already runs keeps its own hold on its data
    // when another file is opened or this one is closed.
    m_measured = std::make_shared<const fit::MeasuredCurve>(fit::readCurveFile(path.toStdString()));
    // The cell in the boxes was not fitted to this curve, so its points must not be moved by it
    // and no uncertainties are shown until the next fit.
    m_fitted = false;
    measuredPanel->showCurve(QFileInfo(path).fileName(), m_measured.get());
    measuredPanel->setDark(fit::isDarkCurve(*m_measured));
    plotTabs->setCurrentIndex(0);
    redraw();
}

void AnalysisWindow::closeMeasured()
{
    m_measured.reset();
    m_fitted = false;
    measuredPanel->showCurve({}, nullptr);
    redraw();
}

// There are two ways to fit. With unknown conditions the window must stand at the reference
// conditions, and the curve is taken as measured there. With known conditions the curve is fitted
// at its own temperature, and the cell found is then moved back to the reference.
void AnalysisWindow::startFit()
{
    if (!m_measured)
        return;
    const model::DeviceParameters shown = device();
    const analysis::CurveConditions taken = curveConditions();
    if (!taken.known())
        requireReference(shown);
    fit::FitOptions options;
    const model::CellParameters cell = parameters();
    // S and T go into the fit as given by the boxes; T is replaced further down if the curve's own
    // temperature is known.
    options.S = cell.S;
    options.T = cell.T;
    const FitModel chosen = measuredPanel->fitModel();
    options.diodes = chosen.diodes;
    options.dark = chosen.dark;
    // A curve of known conditions is fitted at its own temperature and its cell moved back to
    // the reference conditions (a dark cell by its temperature alone).
    std::optional<fit::Conditions> conditions;
    if (taken.known()) {
        conditions = analysis::takenConditions(taken, shown);
        // A dark curve has no irradiance to be corrected for. Setting G to the reference value
        // leaves only the temperature for the move back.
        if (chosen.dark)
            conditions->G = model::OperatingConditions{}.G;
        options.T = conditions->T;
        options.cells = shown.conditions.cells;
    }
    // Each fit gets a new result object, shared by the job and the window: the job writes it, and
    // fitEnded() reads it after the end has been signalled.
    auto result = std::make_shared<fit::FitResult>();
    m_fitResult = result;
    // Everything is captured by value, so changes in the boxes during the fit do not reach the
    // job. The lambda is mutable because it sets the progress callback on its own copy of the
    // options, as the task control exists only inside the job.
    startWork(Work::Fit, [measured = m_measured, options, result, conditions, T = cell.T,
                          temperature = shown.temperature](TaskControl &control) mutable {
        // The callback also carries the cancelling: its return value turns false once the user has
        // asked to stop.
        options.progress = [&control](double share) {
            control.report(share);
            return !control.cancelled();
        };
        *result = fit::fitCurve(*measured, options);
        // A curve taken at 320 K with T at 298.15 is fitted at 320 K, and its cell is then
        // restated for 298.15 K, which is what the parameter boxes stand for.
        if (conditions)
            *result = analysis::fitAtReference(*result, conditions->G, T, temperature);
    });
}

void AnalysisWindow::startStudy()
{
    // The cell's parameter varied at the conditions shown.
    m_studyRequest = studyPanel->request(device());
    // Checked before the job is started, so a bad request is refused at once and the panels are
    // not set busy.
    analysis::checkStudyRequest(m_studyRequest);
    // The rows are shared with the job, so those finished before a cancel are still there for
    // studyEnded() to show.
    auto rows = std::make_shared<std::vector<study::StudyRow>>();
    m_studyRows = rows;
    startWork(Work::Study, [request = m_studyRequest, rows](TaskControl &control) {
        *rows = analysis::runStudyRequest(
            request, [&control](double share) { control.report(share); }, [&control] { return control.cancelled(); });
    });
}

// Returns false and leaves the window as it is when the task does not accept the job.
bool AnalysisWindow::startWork(Work work, const std::function<void(TaskControl &)> &job)
{
    if (!task->start(job))
        return false;
    // Set only after the start has been accepted: a refused start must not change what workEnded()
    // takes the job still running for.
    m_work = work;
    measuredPanel->setBusy(true);
    studyPanel->runButton->setEnabled(false);
    // A thousand steps, so the bar moves with every 0.1 % of progress.
    progressBar->setRange(0, 1000);
    progressBar->setValue(0);
    progressBar->setVisible(true);
    cancelButton->setVisible(true);
    statusBar()->showMessage(work == Work::Fit ? tr("フィット中...") : tr("パラメータ掃引中..."), statusTimeout);
    return true;
}

// Puts the controls back first, whatever the outcome, and only then sorts out cancel, error and
// success. An early return placed above that would leave the buttons disabled.
void AnalysisWindow::workEnded(std::exception_ptr error)
{
    // Reads which job ended and clears the mark in one step, before any of the returns below.
    const Work work = std::exchange(m_work, Work::None);
    const bool cancelled = task->wasCancelled();
    progressBar->setVisible(false);
    cancelButton->setVisible(false);
    measuredPanel->setBusy(false);
    studyPanel->runButton->setEnabled(true);
    statusBar()->clearMessage();
    // A cancelled fit has no cell to take over, so this comes before the error check and the user
    // sees only that it was cancelled. A cancelled study goes on, as the rows solved so far are
    // worth showing.
    if (cancelled && work == Work::Fit) {
        statusBar()->showMessage(tr("フィットを中止しました"), statusTimeout);
        return;
    }
    if (error) {
        // Rethrown inside the window's handler wrapper, so a failure in the background is treated
        // like one thrown by a button's method.
        runWindowHandler([error] { std::rethrow_exception(error); });
        return;
    }
    handle(work == Work::Fit ? &AnalysisWindow::fitEnded : &AnalysisWindow::studyEnded);
}

void AnalysisWindow::fitEnded()
{
    const fit::FitResult &result = *m_fitResult;
    for (std::size_t i = 0; i < parameterBoxes.size(); ++i) {
        const model::ParameterField &field = model::parameterFields[i];
        // A box whose value the fit did not change is left alone, so it sends no change and keeps
        // its text.
        if (result.cell.*field.value != parameters().*field.value)
            parameterBoxes[i]->setValue(result.cell.*field.value);
    }
    // A one-diode fit's cell has no second diode; n2 then means nothing and stays.
    const std::size_t fittedSecond = result.diodes == fit::DiodeModel::Two ? secondDiodeBoxes.size() : 1;
    // After a one-diode fit this loop writes Jo2 alone, which takes an earlier second diode out of
    // the model.
    for (std::size_t i = 0; i < fittedSecond; ++i) {
        const double value = result.second.*model::secondDiodeFields[i].value;
        if (value != secondDiodeBoxes[i]->value())
            secondDiodeBoxes[i]->setValue(value);
    }
    measuredPanel->showFit(result);
    // Must be set before the redraw, which moves the measured points and shows the uncertainties
    // only for a fitted cell.
    m_fitted = true;
    // Drawn directly, which also clears the redraw that the boxes asked for above. The message
    // follows afterwards, since drawing may put its own problems into the status bar.
    redraw();
    statusBar()->showMessage(tr("フィットしました: RMSE %1 A (%2 点)")
                                 .arg(significantNumberText(result.rmse, 4, m_separator))
                                 .arg(result.points),
                             statusTimeout);
}

void AnalysisWindow::studyEnded()
{
    m_studyData = analysis::studyPlotData(m_studyRequest, *m_studyRows);
    std::size_t failed = 0;
    // A row that could not be solved stays in the list with its error text, so it is counted here
    // and not missing from the total.
    for (const study::StudyRow &row : *m_studyRows)
        failed += row.error.empty() ? 0 : 1;
    plotTabs->setCurrentWidget(studyView);
    showStudy();
    // A study of 50 cells stopped after 12 reads 12 / 50; the two numbers are the same after a
    // complete run.
    QString message = tr("%1 / %2 セルを計算しました").arg(m_studyRows->size()).arg(m_studyRequest.count);
    if (failed)
        message += tr(" (うち %1 セルは解けません)").arg(failed);
    if (task->wasCancelled())
        message += tr(" — 中止しました");
    statusBar()->showMessage(message, statusTimeout);
}

void AnalysisWindow::showStudy()
{
    // No study has given any lines yet, so the view stays as it is.
    if (m_studyData.lines.empty())
        return;
    studyView->replaceChart(plot::buildStudyChart(m_studyData, studyPanel->figure(), false));
}

void AnalysisWindow::scheduleRedraw()
{
    // Many changes in one turn of the event loop (a held arrow, a fit's five values) draw once.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    // A timer of 0 ms fires once control is back in the event loop. It is not stopped when
    // redraw() runs earlier by another path; redrawIfPending() then finds the flag cleared and
    // does nothing.
    QTimer::singleShot(0, this, &AnalysisWindow::redrawIfPending);
}

// Serves both as the timer's slot and as the call by which a method makes sure that the stored
// results match the boxes.
void AnalysisWindow::redrawIfPending()
{
    if (m_redrawPending)
        handle(&AnalysisWindow::redraw);
}

// Each step uses what the earlier ones stored: the curve is solved first, then the grid search and
// the measured points, from these the plot data, then the residuals, which are aligned under the
// chart just replaced. The status bar comes last, when all problems are known.
void AnalysisWindow::redraw()
{
    // Cleared first, because scheduleRedraw() does nothing while it is set: an exception further
    // down would otherwise block every later redraw.
    m_redrawPending = false;
    std::optional<model::DeviceParameters> shown;
    try {
        shown = device();
    } catch (const std::exception &error) {
        // The old solution is dropped, so the error is not shown next to a curve that no longer
        // belongs to the boxes.
        m_exact = {};
        m_exact.error = windowMessage(error).toStdString();
    }
    if (shown)
        m_exact = analysis::solveExact(*shown);
    // With the box checked, a second diode (Jo2 not 0) gives only a note, one solved cell gives
    // the search, and a string such as 60 cells gives the other note. Unchecked, the view stays
    // empty.
    m_gridSearch.reset();
    // The grid search solves one cell of one diode: the cell translated to the conditions.
    if (gridSearchBox->isChecked() && shown && shown->second.Jo2 != 0)
        m_gridSearch = analysis::GridSearchView{
            {}, std::nullopt, tr("1 ダイオードのセルだけと比べます (Jo2 が 0 のとき)").toStdString()};
    else if (gridSearchBox->isChecked() && shown && shown->conditions.cells == 1 && m_exact.figures)
        m_gridSearch = analysis::runGridSearch(model::operatingCell(*shown));
    else if (gridSearchBox->isChecked())
        m_gridSearch = analysis::GridSearchView{{}, std::nullopt, tr("セル 1 個のときだけ比べます").toStdString()};
    figuresPane->setExact(m_exact.figures);
    figuresPane->setUncertainties(m_fitted && m_fitResult && shown && m_exact.figures
                                      ? analysis::fittedFigureErrors(*m_fitResult, *shown)
                                      : std::nullopt);
    // Whether the search is on and whether it has figures are passed separately, because a note
    // without figures is possible.
    figuresPane->setGridSearch(m_gridSearch.has_value(), m_gridSearch ? m_gridSearch->figures : std::nullopt);
    QStringList problems;
    if (!m_refusal.isEmpty())
        problems << m_refusal;
    // Must come before ivPlotData() and the residuals, which read the points and conditions it
    // stores.
    showMeasuredAt(shown, problems);
    // Without a valid device the default one takes its place, so that the kept curves and the
    // measured points are still drawn.
    m_plotData = ivPlotData(shown.value_or(model::DeviceParameters{}));
    // The points against the device at their own conditions, where the fit compared them.
    m_residuals = m_measured && shown ? analysis::residualPoints(*m_measured, analysis::deviceAtTaken(m_taken, *shown))
                                      : std::vector<plot::FitPoint>{};
    // Conditions the device has no solution at (a lit cell at 0 W/m^2) leave the device's own.
    if (m_residuals.empty() && m_measured && shown)
        m_residuals = analysis::residualPoints(*m_measured, *shown);
    // Replaced before showResiduals(), which takes this chart as the one to align with.
    plotView->replaceChart(buildShownChart());
    showResiduals();
    showMatrix();
    showModule();

    if (!m_exact.error.empty())
        problems << QString::fromStdString(m_exact.error);
    if (m_gridSearch && !m_gridSearch->error.empty())
        problems << tr("格子探索: ") + QString::fromStdString(m_gridSearch->error);
    // A drawing takes back only its own problems: a finished fit's or study's message stays.
    if (!problems.isEmpty()) {
        // Remembered so that a later drawing can tell its own message from those of others.
        m_shownProblems = problems.join(QStringLiteral("  "));
        statusBar()->showMessage(m_shownProblems, statusTimeout);
    } else if (!m_shownProblems.isEmpty() && statusBar()->currentMessage() == m_shownProblems) {
        // Only reached while the bar still shows exactly the text of an earlier drawing.
        statusBar()->clearMessage();
        m_shownProblems.clear();
    }
}

plot::IvPlotData AnalysisWindow::ivPlotData(const model::DeviceParameters &device) const
{
    plot::IvPlotData data;
    data.names = plotNames();
    data.curve = m_exact.curve;
    data.figures = m_exact.figures;
    // The names depend on the current device and are therefore worked out at each drawing, not
    // when the curve is kept.
    for (const Kept &kept : m_kept)
        data.references.push_back({referenceName(kept.device, device, m_separator), kept.curve});
    if (m_gridSearch)
        data.gridSearchPoints = m_gridSearch->points;
    if (m_shownMeasured) {
        data.measuredPoints = measuredPoints(m_shownMeasured->curve);
        // Points at other conditions than the device's are named by theirs.
        const fit::Conditions taken = analysis::takenConditions(m_taken, device);
        // Points that were moved lie at the device's conditions, the others at their own. A curve
        // taken at 800 W/m² and 45 °C is named by these numbers until a fit; moved to a device at
        // 1000 W/m² and 25 °C, it is named by those, with an arrow.
        const QString G = conditionText(m_shownMeasured->translated ? device.conditions.G : taken.G, m_separator);
        const QString celsius = conditionText(
            (m_shownMeasured->translated ? model::cellTemperature(device) : taken.T) - 273.15, m_separator);
        if (m_shownMeasured->translated)
            data.names.measured = tr("%1 (→ %2 W/m², %3 °C)").arg(plotNames().measured, G, celsius);
        else if (taken.G != device.conditions.G || taken.T != model::cellTemperature(device))
            data.names.measured = tr("%1 (%2 W/m², %3 °C)").arg(plotNames().measured, G, celsius);
    }
    return data;
}

// The conditions the measured curve was taken at. A dark curve has no irradiance to be moved
// by (its file may well say 0 W/m^2): only its temperature counts.
analysis::CurveConditions AnalysisWindow::curveConditions() const
{
    analysis::CurveConditions taken = measuredPanel->curveConditions();
    if (measuredPanel->fitModel().dark)
        taken.G.reset();
    return taken;
}

// The measured curve moved from the conditions it was taken at to those shown; as it is when
// they are unknown or the device has no solution to take Isc from.
void AnalysisWindow::showMeasuredAt(const std::optional<model::DeviceParameters> &device, QStringList &problems)
{
    // Both are cleared first: an empty m_shownMeasured is how ivPlotData() knows that there are no
    // points to draw.
    m_shownMeasured.reset();
    m_taken = {};
    if (!m_measured)
        return;
    try {
        m_taken = curveConditions();
        // Only a fitted cell describes the measured device: before a fit the points stay at
        // their own conditions rather than be moved by the Rs, α and ε of a cell they are not.
        if (device && m_exact.figures && m_taken.known() && m_fitted) {
            // A dark curve has no photocurrent to move with the temperature.
            const double Isc = measuredPanel->fitModel().dark ? 0 : m_exact.figures->Isc;
            // Isc comes from the current solution, so the solved figures have to be there, which
            // the condition above makes sure of.
            m_shownMeasured = analysis::curveAtDevice(*m_measured, m_taken, *device, Isc);
            for (const std::string &warning : m_shownMeasured->warnings)
                problems << tr("測定曲線の換算: ") + libraryWarningText(warning);
            return;
        }
    } catch (const std::exception &error) {
        problems << windowMessage(error);
    }
    // Reached when there was nothing to move by or the move failed. The points are then shown as
    // measured, and false marks them as not moved, so the legend names their own conditions.
    m_shownMeasured = analysis::ShownCurve{*m_measured, false, {}};
}

// The dark plot's layers: the measured points against the current cell and its curve, as |I|.
plot::FitPlotData AnalysisWindow::darkPlotData() const
{
    plot::FitPlotData data;
    data.names = m_plotData.names;
    // This is the curve of the cell in the boxes, whether or not a fit has been run.
    data.fittedCurve = m_exact.curve;
    data.references = m_plotData.references;
    for (const model::CurvePoint &point : m_plotData.measuredPoints)
        data.measured.push_back({point.V, point.I, NAN});
    data.logarithmic = true;
    return data;
}

// Used both for the screen and for the saved picture, so the two agree on the axis. Each call
// builds a new chart, because the view and the figure each take over their own.
std::unique_ptr<QChart> AnalysisWindow::buildShownChart() const
{
    return logCurrentBox->isChecked() ? plot::buildDarkChart(darkPlotData()) : plot::buildIvChart(m_plotData);
}

void AnalysisWindow::showMatrix()
{
    // 28 exact solutions: only while the page is shown.
    if (plotTabs->currentWidget() != conditionsPage)
        return;
    analysis::MatrixView view;
    try {
        view = analysis::solveMatrix(device());
    } catch (const std::exception &error) {
        view.error = windowMessage(error).toStdString();
    }
    // With no matrix the count is 0, which empties the table of an earlier solution's rows.
    matrixTable->setRowCount(view.matrix ? int(view.matrix->rows.size()) : 0);
    if (!view.matrix) {
        // On failure the label under the table carries the reason in place of the coefficients.
        coefficientsLabel->setText(QString::fromStdString(view.error));
        matrixView->replaceFigure(std::make_unique<plot::PlotFigure>());
        return;
    }
    // NAN stands for a figure the solution does not have and is shown as a dash.
    const auto text = [this](double value) {
        return std::isnan(value) ? QStringLiteral("-") : significantNumberText(value, matrixDigits, m_separator);
    };
    for (std::size_t r = 0; r < view.matrix->rows.size(); ++r) {
        const model::MatrixRow &row = view.matrix->rows[r];
        for (std::size_t c = 0; c < matrixColumnCount; ++c) {
            // For the two condition columns this wraps around to a huge number, which does no harm
            // because only the other branch below uses it; column 2 gives 0.
            const std::size_t figure = c - matrixConditions.size();
            auto *item = new QTableWidgetItem(
                c < matrixConditions.size()
                    ? shortestNumberText(c == 0 ? row.G : row.Tcell, m_separator)
                    : text(model::exactFigure(row.figures, model::figureFields[figure]).value_or(NAN)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes over the item and deletes the one that was in the cell before.
            matrixTable->setItem(int(r), int(c), item);
        }
    }
    const model::TemperatureCoefficients &k = view.matrix->coefficients;
    // The coefficients are fractions per kelvin: -0.0035 is shown as -0.35 %/K.
    coefficientsLabel->setText(tr("1000 W/m^2 の温度係数: α(Isc) %1 %/K、β(Voc) %2 %/K、γ(Pmax) %3 %/K")
                                   .arg(significantNumberText(100 * k.alphaIsc, 4, m_separator),
                                        significantNumberText(100 * k.betaVoc, 4, m_separator),
                                        significantNumberText(100 * k.gammaPmax, 4, m_separator)));
    matrixView->replaceFigure(plot::buildMatrixFigure(*view.matrix));
}

void AnalysisWindow::showModule()
{
    // The module's curve and maxima: only while the page is shown.
    if (plotTabs->currentWidget() != modulePage)
        return;
    // While hidden the page may hold an older device; the tab change brings it up to date through
    // this same method.
    modulePage->setDevice(device());
}

void AnalysisWindow::openShade()
{
    const QString path = askOpenFileName(this, shadeOpenFile, m_saver.folder());
    if (path.isEmpty())
        return;
    m_saver.setFolder(QFileInfo(path).absolutePath());
    saveSettings();
    try {
        // Errors are put into words by moduleErrorText() here and thrown again as plain text, so
        // that handle() needs to know nothing about the module's errors.
        modulePage->loadShade(path);
    } catch (const std::exception &error) {
        throw std::runtime_error(moduleErrorText(error).toStdString());
    }
}

void AnalysisWindow::saveShade()
{
    m_saver.save(this, analysiswindow::shadeFile, bytesWriter(modulePage->shadeText()));
    saveSettings();
}

// The residuals as the chosen fit compares the currents: a dark fit's relative, a lit one's in A.
plot::ResidualScale AnalysisWindow::residualScale() const
{
    return measuredPanel->fitModel().dark ? plot::ResidualScale::Logarithmic : plot::ResidualScale::Current;
}

void AnalysisWindow::showResiduals()
{
    // The view does not delete the chart it gives up, so it is remembered here and deleted at the
    // end, after the view has let go of it.
    QChart *old = residualView->chart();
    residualView->setVisible(!m_residuals.empty());
    if (m_residuals.empty()) {
        // The hidden view still needs a chart to hold, so it gets an empty one.
        residualView->setChart(new QChart);
    } else {
        // Built against the chart above it, so that a residual stands under the point it belongs
        // to. The I–V chart must therefore be the current one.
        std::unique_ptr<QChart> residuals = plot::buildResidualChart(m_residuals, *plotView->chart(), residualScale());
        plot::alignUnder(*residuals, *plotView->chart());
        residualView->setChart(residuals.release());
    }
    delete old;
}

// The picture the plot page shows: the I–V plot with the residual panel under it, or the study.
std::unique_ptr<plot::PlotFigure> AnalysisWindow::shownFigure() const
{
    if (plotTabs->currentWidget() == studyView) {
        // The study page can be opened before a study has been run; there is then nothing to save.
        if (m_studyData.lines.empty())
            throw std::runtime_error(tr("パラメータ掃引はまだ実行されていません").toStdString());
        auto figure = std::make_unique<plot::PlotFigure>();
        // The figure takes over the chart, hence the release.
        figure->addChart(plot::buildStudyChart(m_studyData, studyPanel->figure(), false).release(), 0, 0);
        return figure;
    }
    auto figure = std::make_unique<plot::PlotFigure>();
    figure->addChart(buildShownChart().release(), 0, 0);
    if (!m_residuals.empty())
        plot::addResidualPanel(*figure, m_residuals, residualScale());
    return figure;
}

void AnalysisWindow::closeEvent(QCloseEvent *event)
{
    // Only a request: the jobs ask control.cancelled() as they go and stop when they next see it.
    task->cancel();
    saveSettings();
    QMainWindow::closeEvent(event);
}

void AnalysisWindow::restoreSettings()
{
    const std::unique_ptr<QSettings> settings = windowSettings();
    // On a first start the value is empty and restoreGeometry() changes nothing, so the default
    // size stays.
    restoreGeometry(settings->value(QStringLiteral("geometry")).toByteArray());
    const QList<QVariant> states = settings->value(QStringLiteral("splitters")).toList();
    // Bounded by both lists, so a saved list shorter or longer than the present one is read only
    // as far as the two match.
    for (std::size_t i = 0; i < m_splitters.size() && i < std::size_t(states.size()); ++i)
        m_splitters[i]->restoreState(states[qsizetype(i)].toByteArray());
    m_saver.setFolder(settings->value(QStringLiteral("folder")).toString());
}

// Called after files are opened or saved as well as on closing, so the folder last used is kept
// even if the window is never closed properly.
void AnalysisWindow::saveSettings() const
{
    const std::unique_ptr<QSettings> settings = windowSettings();
    settings->setValue(QStringLiteral("geometry"), saveGeometry());
    // Saved in the order of m_splitters, the same order by which restoreSettings() hands the
    // states back.
    QList<QVariant> states;
    for (const QSplitter *splitter : m_splitters)
        states << splitter->saveState();
    settings->setValue(QStringLiteral("splitters"), states);
    settings->setValue(QStringLiteral("folder"), m_saver.folder());
}
