/*
 * Holds a module's arrangement, shade and electrical settings, has its curve computed in the
 * background and shows the outcome beside the drawing. Edits of the module and its shade end in
 * showModule(), which redraws and calls compute(); the task's end arrives in computingEnded(),
 * which stores m_result and picks the operating point. m_operating is an index into that result's
 * curve, -1 for none, and both views are refreshed when it moves. The page's cell count is the one
 * m_shade holds; arrangement and substrings have to fit it.
 */
#include "ui/modulepage.h"

#include "model/pointstext.h"
#include "plot/ivplot.h"
#include "plot/plotfigure.h"
#include "ui/backgroundtask.h"
#include "ui/modulecurveview.h"
#include "ui/modulegridview.h"
#include "ui/parameterspinbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

// The modules the page offers, and the cell counts they set.
struct UsualModule {
    int cells;
    const char *name;
};
// setDevice() uses an entry's index here as its index in moduleBox, so the box is filled in this
// order, with the entry for other counts after the last.
constexpr std::array<UsualModule, 5> usualModules{{
    {60, QT_TRANSLATE_NOOP("ModulePage", "60 セル")},
    {72, QT_TRANSLATE_NOOP("ModulePage", "72 セル")},
    {96, QT_TRANSLATE_NOOP("ModulePage", "96 セル")},
    {120, QT_TRANSLATE_NOOP("ModulePage", "120 ハーフセル")},
    {144, QT_TRANSLATE_NOOP("ModulePage", "144 ハーフセル")},
}};

// Indexed together with presetTips and presetButtons; the index is also cast to ShadowPreset, so
// the order has to be that of its enumerators.
constexpr std::array<const char *, 4> presetNames{{
    QT_TRANSLATE_NOOP("ModulePage", "1 セル"),
    QT_TRANSLATE_NOOP("ModulePage", "下端の 1 行"),
    QT_TRANSLATE_NOOP("ModulePage", "1 列"),
    QT_TRANSLATE_NOOP("ModulePage", "斜めの影"),
}};
constexpr std::array<const char *, 4> presetTips{{
    QT_TRANSLATE_NOOP("ModulePage", "中央のセル 1 個に影 (木の葉など)"),
    QT_TRANSLATE_NOOP("ModulePage", "下端のセル 1 行に影 (汚れ)"),
    QT_TRANSLATE_NOOP("ModulePage", "中央の左の列に影 (柱など)"),
    QT_TRANSLATE_NOOP("ModulePage", "左下の角に斜めの影 (煙突など)"),
}};

constexpr int levelStep = 5; // %

// A whole number from 1, or none.
std::optional<int> wholeNumber(QStringView text)
{
    // toInt() fails on empty text, fractions and values beyond int, so the middle part of "24,,24"
    // is refused, as is 0, while " 24 " gives 24.
    const QString trimmed = text.trimmed().toString();
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok && value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// The module's drawing as a panel of a figure, beside its curves in the saved picture.
class ModulePanel : public QGraphicsWidget {
public:
    explicit ModulePanel(ModuleDrawing drawing)
        : m_drawing(std::move(drawing))
    {
        // The width stays at 380 and the height follows the figure; in a picture 1180 wide that
        // leaves at most 800 for the curves.
        setPreferredSize(380, 600);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        paintModule(*painter, m_drawing, rect());
    }

private:
    ModuleDrawing m_drawing;
};

constexpr QSize pictureSize{1180, 600};

// The index of the curve's point nearest to V; -1 for no curve.
int nearestPoint(const std::vector<model::CurvePoint> &curve, double V)
{
    // The curve need not be sorted, and of two equally near points the first wins: with points at
    // 0, 10 and 20 V, both 14 V and 15 V give index 1.
    const auto nearest = std::min_element(curve.begin(), curve.end(), [V](const auto &a, const auto &b) {
        return std::abs(a.V - V) < std::abs(b.V - V);
    });
    return nearest == curve.end() ? -1 : int(nearest - curve.begin());
}

} // namespace

ModulePage::ModulePage(char separator, QWidget *parent)
    : QWidget(parent)
    , m_separator(separator)
{
    // 60 cells until setDevice() brings a device; device, arrangement and shade have to start with
    // the same count.
    m_device.conditions.cells = 60;
    m_arrangement = usualArrangement(60);
    m_shade = ModuleShade(60);

    // The views and the task come before the controls, whose signals lead to showModule(), which
    // uses all of them.
    gridView = new ModuleGridView(this);
    connect(gridView, &ModuleGridView::cellClicked, this, &ModulePage::stepCell);
    connect(gridView, &ModuleGridView::cellsDragged, this, &ModulePage::layShade);
    curveView = new ModuleCurveView(this);
    curveView->setMinimumSize(40, 200); // a narrow window keeps its size; the plot then narrows
    connect(curveView, &ModuleCurveView::voltageClicked, this, &ModulePage::moveOperatingPointTo);
    connect(curveView, &ModuleCurveView::stepped, this, &ModulePage::stepOperatingPoint);
    m_task = new BackgroundTask(this);
    connect(m_task, &BackgroundTask::ended, this, &ModulePage::computingEnded);

    auto *controls = new QScrollArea(this);
    controls->setWidget(makeControls(separator));
    controls->setWidgetResizable(true);
    controls->setFrameShape(QFrame::NoFrame);
    // Whole beside the module while the window leaves room, scrolled in a narrow one.
    controls->setMinimumWidth(120);
    controls->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(controls);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(gridView);
    splitter->addWidget(curveView);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    // Last, because it reads the controls' values; it also starts the first computation.
    showModule();
}

// Builds the controls. Those that hold values are connected near the end, after their starting
// values are set, so that filling them does not call showModule() in the middle of construction.
QWidget *ModulePage::makeControls(char separator)
{
    auto *panel = new QWidget(this);

    auto *moduleGroup = new QGroupBox(tr("モジュール"), panel);
    moduleBox = new QComboBox(moduleGroup);
    for (const UsualModule &module : usualModules)
        moduleBox->addItem(tr(module.name), module.cells);
    // The count 0 makes chooseModule() do nothing when this entry is chosen.
    moduleBox->addItem(tr("その他 (cells の欄)"), 0);
    moduleBox->setToolTip(tr("セル数を動作条件の cells の欄に入れます"));
    arrangementField = new QLineEdit(moduleGroup);
    arrangementField->setToolTip(tr("列 × 行 (ハーフセルは × 2)。直列の順は 1 列目を下へ、2 列目を上へ進みます"));
    substringsField = new QLineEdit(moduleGroup);
    substringsField->setPlaceholderText(tr("2 列ごと"));
    substringsField->setToolTip(tr("バイパスダイオード 1 個ごとのサブストリング: 等分する数 (3)、"
                                   "または直列の順の大きさ (24,48,24)。空欄は 2 列ごと"));
    colouringBox = new QComboBox(moduleGroup);
    // showModule() takes index 0 as power and any other as voltage, so the order of the two
    // entries matters.
    colouringBox->addItem(tr("消費電力"));
    colouringBox->addItem(tr("電圧"));
    colouringBox->setToolTip(tr("動作点でのセルの色: セルが消費する電力か、セルの電圧か"));
    auto *moduleLayout = new QGridLayout(moduleGroup);
    moduleLayout->addWidget(moduleBox, 0, 0, 1, 2);
    moduleLayout->addWidget(new QLabel(tr("配置"), moduleGroup), 1, 0);
    moduleLayout->addWidget(arrangementField, 1, 1);
    moduleLayout->addWidget(new QLabel(tr("サブストリング"), moduleGroup), 2, 0);
    moduleLayout->addWidget(substringsField, 2, 1);
    moduleLayout->addWidget(new QLabel(tr("色"), moduleGroup), 3, 0);
    moduleLayout->addWidget(colouringBox, 3, 1);
    copyButton = new QPushButton(tr("数値をコピー"), moduleGroup);
    copyButton->setToolTip(tr("モジュールの特性値とすべての極大をテキストでコピーします"));
    moduleLayout->addWidget(copyButton, 4, 0, 1, 2);
    connect(copyButton, &QPushButton::clicked, this, &ModulePage::copyFigures);

    auto *bypassGroup = new QGroupBox(tr("バイパスダイオード"), panel);
    bypassBox = new QCheckBox(tr("あり"), bypassGroup);
    bypassBox->setChecked(true);
    bypassBox->setToolTip(tr("各サブストリングにバイパスダイオードを付けます"));
    bypassVoltageBox = new ParameterSpinBox("0.5", stepping::Scale::Linear, separator, bypassGroup);
    bypassVoltageBox->setToolTip(tr("理想ダイオードの順方向電圧: サブストリングの電圧は -Vf より下がりません"));
    auto *bypassLayout = new QGridLayout(bypassGroup);
    bypassLayout->addWidget(bypassBox, 0, 0, 1, 3);
    bypassLayout->addWidget(new QLabel(QStringLiteral("Vf"), bypassGroup), 1, 0);
    bypassLayout->addWidget(bypassVoltageBox, 1, 1);
    bypassLayout->addWidget(new QLabel(QStringLiteral("V"), bypassGroup), 1, 2);

    auto *breakdownGroup = new QGroupBox(tr("逆方向降伏"), panel);
    breakdownGroup->setToolTip(tr("Bishop (1988) の降伏: シャント電流が a (1 - Vd/Vbr)^-m 倍だけ増えます"));
    struct BreakdownField {
        const char *name;
        const char *defaultText;
        const char *unit;
        const char *tip;
    };
    // request() reads the boxes by index as a, Vbr and m, so this order has to stay.
    const std::array<BreakdownField, 3> fields{{
        {"a", "0", "", QT_TRANSLATE_NOOP("ModulePage", "降伏係数: 降伏に加わるシャント電流の割合 (0: 降伏なし)")},
        {"Vbr", "-5.5", "V", QT_TRANSLATE_NOOP("ModulePage", "降伏電圧 (0 より下)")},
        {"m", "3.28", "", QT_TRANSLATE_NOOP("ModulePage", "降伏の指数 (0 より大きい)")},
    }};
    auto *breakdownLayout = new QGridLayout(breakdownGroup);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        breakdownBoxes[i] =
            new ParameterSpinBox(fields[i].defaultText, stepping::Scale::Linear, separator, breakdownGroup);
        breakdownBoxes[i]->setToolTip(tr(fields[i].tip));
        breakdownLayout->addWidget(new QLabel(QString::fromLatin1(fields[i].name), breakdownGroup), int(i), 0);
        breakdownLayout->addWidget(breakdownBoxes[i], int(i), 1);
        breakdownLayout->addWidget(new QLabel(QString::fromLatin1(fields[i].unit), breakdownGroup), int(i), 2);
    }

    auto *shadeGroup = new QGroupBox(tr("影"), panel);
    shadeGroup->setToolTip(tr("クリックでセルの光を 100、75、50、25、0 % と変えます。"
                              "ドラッグした四角にはスライダーの光を置きます"));
    levelSlider = new QSlider(Qt::Horizontal, shadeGroup);
    levelSlider->setRange(0, 100);
    levelSlider->setSingleStep(levelStep);
    levelSlider->setPageStep(25);
    levelSlider->setValue(25);
    levelSlider->setToolTip(tr("ドラッグとプリセットが残す光 (モジュールの G に対する %)"));
    levelLabel = new QLabel(shadeGroup);
    auto *shadeLayout = new QGridLayout(shadeGroup);
    shadeLayout->addWidget(new QLabel(tr("光"), shadeGroup), 0, 0);
    shadeLayout->addWidget(levelSlider, 0, 1);
    shadeLayout->addWidget(levelLabel, 0, 2);
    auto *presets = new QGridLayout;
    for (std::size_t i = 0; i < presetButtons.size(); ++i) {
        presetButtons[i] = new QPushButton(tr(presetNames[i]), shadeGroup);
        presetButtons[i]->setToolTip(tr(presetTips[i]));
        presets->addWidget(presetButtons[i], int(i / 2), int(i % 2));
        // The lambda keeps its own copy of i, since the loop variable is gone by the time the
        // button is clicked.
        connect(presetButtons[i], &QPushButton::clicked, this, [this, i] { layPreset(ShadowPreset(i)); });
    }
    clearButton = new QPushButton(tr("影を消去"), shadeGroup);
    clearButton->setToolTip(tr("すべてのセルをモジュールの G と Tcell に戻します"));
    openShadeButton = new QPushButton(tr("影を開く..."), shadeGroup);
    openShadeButton->setToolTip(tr("mirelka-cli module --shade の CSV (string,module,cell,G[,Tcell]) を読みます"));
    saveShadeButton = new QPushButton(tr("影を保存..."), shadeGroup);
    saveShadeButton->setToolTip(tr("影を mirelka-cli module --shade の CSV で保存します"));
    presets->addWidget(clearButton, 2, 0);
    presets->addWidget(openShadeButton, 3, 0);
    presets->addWidget(saveShadeButton, 3, 1);
    shadeLayout->addLayout(presets, 1, 0, 1, 3);

    // activated comes from the user's choice alone, so the setCurrentIndex() in setDevice() does
    // not send cellsChosen back.
    connect(moduleBox, &QComboBox::activated, this, &ModulePage::chooseModule);
    connect(arrangementField, &QLineEdit::editingFinished, this, &ModulePage::takeArrangement);
    connect(substringsField, &QLineEdit::editingFinished, this, &ModulePage::takeSubstrings);
    connect(levelSlider, &QSlider::valueChanged, this, &ModulePage::showLevel);
    connect(openShadeButton, &QPushButton::clicked, this, &ModulePage::openShadeRequested);
    connect(saveShadeButton, &QPushButton::clicked, this, &ModulePage::saveShadeRequested);
    connect(clearButton, &QPushButton::clicked, this, [this] {
        m_shade.clear();
        showModule();
    });
    connect(bypassBox, &QCheckBox::toggled, bypassVoltageBox, &QWidget::setEnabled);
    connect(bypassBox, &QCheckBox::toggled, this, &ModulePage::showModule);
    connect(colouringBox, &QComboBox::currentIndexChanged, this, &ModulePage::showModule);
    connect(bypassVoltageBox, &ParameterSpinBox::valueChanged, this, &ModulePage::showModule);
    for (ParameterSpinBox *box : breakdownBoxes)
        connect(box, &ParameterSpinBox::valueChanged, this, &ModulePage::showModule);
    // The slider got its value before it was connected, so the label has to be filled by a direct
    // call.
    showLevel();

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(moduleGroup);
    layout->addWidget(bypassGroup);
    layout->addWidget(breakdownGroup);
    layout->addWidget(shadeGroup);
    layout->addStretch(1);
    return panel;
}

// Takes over a device and keeps the arrangement, the shade and the typed substrings as long as the
// cell count is the same. A new count starts with its usual arrangement and a fresh shade.
void ModulePage::setDevice(const model::DeviceParameters &device)
{
    const int cells = int(device.conditions.cells);
    const bool newModule = cells != m_shade.cells();
    m_device = device;
    if (newModule) {
        m_arrangement = usualArrangement(cells);
        m_shade = ModuleShade(cells);
        // A base from the old module would bring its cell count back at the next step of a drag.
        m_dragBase.reset();
        // Sizes typed for the last module would not add up.
        try {
            // Called for its check alone: after a change from 60 to 72 cells the plain number "3"
            // still fits, whereas "20,20,20" adds up to 60, throws and is cleared.
            substrings();
        } catch (const std::exception &) {
            substringsField->clear();
            m_substringsText.clear();
        }
    }
    // 96 cells give index 2; a count that is not in the table, such as 80, gives 5, the entry for
    // other counts.
    const auto usual = std::find_if(usualModules.begin(), usualModules.end(),
                                    [cells](const UsualModule &m) { return m.cells == cells; });
    moduleBox->setCurrentIndex(usual == usualModules.end() ? int(usualModules.size())
                                                           : int(usual - usualModules.begin()));
    showModule();
}

void ModulePage::setShade(const ModuleShade &shade)
{
    m_shade = shade;
    showModule();
}

// Changes nothing on the page itself: the new count has to come back through setDevice(). Choosing
// the present count again sends nothing, which keeps the shade.
void ModulePage::chooseModule(int index)
{
    const int cells = moduleBox->itemData(index).toInt();
    if (cells > 0 && cells != m_shade.cells())
        emit cellsChosen(cells);
}

// Takes the typed arrangement if it has room for the cells and leaves no whole column empty. With
// a column length of 10, 60 cells fit into 60 places, while 70 places leave 10 over, a full
// column, and are refused. A refusal keeps m_arrangement, and the field is rewritten from it
// either way.
void ModulePage::takeArrangement()
{
    const std::optional<CellArrangement> typed = readArrangement(arrangementField->text());
    if (!typed) {
        refuse(tr("配置 '%1' は 列 × 行 (× 2) ではありません").arg(arrangementField->text()));
    } else if (typed->places() < m_shade.cells()) {
        refuse(tr("配置 %1 には %2 個のセルが入りません").arg(arrangementText(*typed)).arg(m_shade.cells()));
    } else if (typed->places() - m_shade.cells() >= typed->columnLength()) {
        refuse(tr("配置 %1 では %2 個のセルのあとに空の列が残ります").arg(arrangementText(*typed)).arg(m_shade.cells()));
    } else {
        m_arrangement = *typed;
        emit statusChanged(QString());
    }
    showModule();
}

// Reads the field anew at each call: empty text gives pairs of columns, a single number divides
// the cells evenly, and a list gives the sizes themselves. Throws std::runtime_error with a
// message for the user when the text does not fit the cell count, so callers have to be ready to
// catch. The sizes from a number or a list add up to the cell count.
std::vector<int> ModulePage::substrings() const
{
    const int cells = m_shade.cells();
    const QString text = substringsField->text().trimmed();
    if (text.isEmpty())
        return columnPairSubstrings(m_arrangement, cells);
    if (!text.contains(QLatin1Char(','))) {
        const std::optional<int> count = wholeNumber(text);
        // More substrings than cells would leave some of them without a cell.
        if (!count || *count > cells)
            throw std::runtime_error(
                tr("サブストリング '%1' は 1 から %2 までの数か、大きさの並び (24,48,24) でなければなりません")
                    .arg(text)
                    .arg(cells)
                    .toStdString());
        // The remainder goes to the first substrings, one cell each: 60 cells in 7 substrings give
        // 8 each with 4 over, so 9, 9, 9, 9, 8, 8, 8.
        std::vector<int> sizes(std::size_t(*count), cells / *count);
        for (int k = 0; k < cells % *count; ++k)
            ++sizes[std::size_t(k)];
        return sizes;
    }
    std::vector<int> sizes;
    for (const QStringView part : QStringView(text).split(QLatin1Char(','))) {
        const std::optional<int> size = wholeNumber(part);
        if (!size)
            throw std::runtime_error(tr("サブストリング '%1' の '%2' は 1 以上の整数ではありません")
                                         .arg(text, part.trimmed().toString())
                                         .toStdString());
        sizes.push_back(*size);
    }
    // Summed as long long, since each size may be as large as an int and a few of them would
    // overflow one.
    const long long sum = std::accumulate(sizes.begin(), sizes.end(), 0LL);
    if (sum != cells)
        throw std::runtime_error(
            tr("サブストリング %1 の合計 %2 がセル数 %3 と違います").arg(text).arg(sum).arg(cells).toStdString());
    return sizes;
}

// Checks the typed substrings. m_substringsText holds the last text that passed, and a text that
// fails gives way to it.
void ModulePage::takeSubstrings()
{
    try {
        substrings();
        m_substringsText = substringsField->text();
        emit statusChanged(QString());
    } catch (const std::exception &error) {
        const QString message = QString::fromStdString(error.what());
        substringsField->setText(m_substringsText);
        refuse(message);
    }
    showModule();
}

void ModulePage::stepCell(int cell)
{
    m_shade.step(cell);
    showModule();
}

// Lays the slider's level over a dragged rectangle. As m_dragBase is kept through the drag, cells
// that drop out of a shrinking rectangle get their earlier shade back.
void ModulePage::layShade(const std::vector<int> &cells, bool finished)
{
    // Each step of a drag lays the rectangle over the shade from before the drag.
    if (!m_dragBase)
        m_dragBase = m_shade;
    m_shade = *m_dragBase;
    m_shade.cover(cells, levelSlider->value() / 100.0);
    // The next drag then starts from the shade this one leaves behind.
    if (finished)
        m_dragBase.reset();
    showModule();
}

// A preset replaces the whole shade, whereas a drag is laid over what is there.
void ModulePage::layPreset(ShadowPreset preset)
{
    m_shade.clear();
    m_shade.cover(presetCells(preset, m_arrangement, m_shade.cells()), levelSlider->value() / 100.0);
    showModule();
}

void ModulePage::showLevel()
{
    // The slider stops on whole steps, as a click's levels do.
    const int stepped = (levelSlider->value() + levelStep / 2) / levelStep * levelStep;
    // With steps of 5, 27 goes to 25 and 28 to 30. setValue() sends valueChanged, which calls this
    // method again with the stepped value, so that inner call writes the label.
    if (stepped != levelSlider->value()) {
        levelSlider->setValue(stepped);
        return;
    }
    levelLabel->setText(QStringLiteral("%1 %").arg(stepped));
}

// Puts the arrangement field back to the arrangement in use. The substrings field is not touched,
// so takeSubstrings() restores it before calling this.
void ModulePage::refuse(const QString &message)
{
    arrangementField->setText(arrangementText(m_arrangement));
    emit statusChanged(message);
}

// Passes the page's state on after an edit: to the drawing, to the listeners of changed() and to a
// new computation. Substrings that do not fit are caught here, so the module is still drawn, but
// compute() then starts nothing.
void ModulePage::showModule()
{
    arrangementField->setText(arrangementText(m_arrangement));
    ModuleDrawing drawing;
    drawing.arrangement = m_arrangement;
    drawing.cells = m_shade.cells();
    try {
        drawing.substrings = substrings();
    } catch (const std::exception &) {
        // The cell count changed under sizes typed for another: a pair of columns each until the field is mended.
        drawing.substrings = columnPairSubstrings(m_arrangement, drawing.cells);
    }
    drawing.bypass = bypassBox->isChecked();
    drawing.shade = m_shade;
    drawing.colouring = colouringBox->currentIndex() == 0 ? CellColouring::Power : CellColouring::Voltage;
    drawing.scaleCaption = drawing.colouring == CellColouring::Power ? tr("セルの消費電力") : tr("セルの電圧");
    // Has to come before showOperatingPoint(), which starts from the drawing the view holds and
    // adds the colours to it.
    gridView->setDrawing(std::move(drawing));
    // The last module's colours stay until this one is computed.
    showOperatingPoint();
    emit changed();
    compute();
}

// Gathers the inputs of a computation into one value that no longer depends on the widgets. Throws
// when substrings() does; compute() catches that and leaves the previous result standing.
ModuleRequest ModulePage::request() const
{
    ModuleRequest r;
    r.device = m_device;
    // Taken from the shade, so that device, substrings and shade agree on the count within one
    // request.
    r.device.conditions.cells = m_shade.cells();
    r.substrings = substrings();
    if (!bypassBox->isChecked())
        r.bypass.kind = circuit::Bypass::Kind::None;
    r.bypass.Vf = bypassVoltageBox->value();
    r.breakdown = {breakdownBoxes[0]->value(), breakdownBoxes[1]->value(), breakdownBoxes[2]->value()};
    r.shade = m_shade;
    return r;
}

bool ModulePage::isComputing() const
{
    return m_task->isRunning();
}

void ModulePage::compute()
{
    ModuleRequest next;
    try {
        next = request();
    } catch (const std::exception &) {
        return; // the field's refusal is in the status bar already
    }
    // The newest module only: work under way is dropped once it ends.
    if (m_task->isRunning()) {
        // A later request overwrites the waiting one: ten edits during one computation lead to one
        // more, for the tenth.
        m_next = std::move(next);
        m_task->cancel();
        return;
    }
    startComputing(next);
}

void ModulePage::startComputing(const ModuleRequest &request)
{
    // Page and task share the result, and the task's function holds its own copy of the request,
    // so neither relies on locals of this call.
    auto result = std::make_shared<ModuleResult>();
    m_computing = result;
    m_task->start([request, result](TaskControl &control) {
        *result = computeModule(request);
        control.report(1);
    });
}

// Receives the end of each computation, whether it succeeded, failed or was cancelled. While a
// request is waiting, the ended work is out of date, so its result and its error are both dropped
// and m_result stays on show.
void ModulePage::computingEnded(std::exception_ptr error)
{
    if (m_next) {
        const ModuleRequest next = std::move(*m_next);
        // Emptied before the start; otherwise the end of this computation would begin the same one
        // again.
        m_next.reset();
        startComputing(next);
        return;
    }
    if (error) {
        // Without a result, showOperatingPoint() below clears the colours and sends no status text
        // of its own, so the error's text is not replaced by it.
        m_result.reset();
        m_operating = -1;
        curveView->replaceChart(plot::buildIvChart(plot::IvPlotData{}));
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            emit statusChanged(moduleErrorText(e));
        }
        showOperatingPoint();
        emit computed();
        return;
    }
    m_result = std::exchange(m_computing, nullptr);
    // At the global maximum at first.
    const std::vector<model::CurvePoint> &curve = m_result->solution.curve;
    // The old index belonged to the previous curve, so it is set anew. An empty curve gives -1,
    // which curveData() and showOperatingPoint() skip.
    m_operating = nearestPoint(curve, m_result->solution.figures.Vmp);
    showCurve();
    showOperatingPoint();
    emit computed();
}

// Collects what the plot shows from m_result; without one the data come back empty. Both
// showCurve() and picture() use it, so the saved picture has the same curves and operating point
// as the page.
plot::IvPlotData ModulePage::curveData() const
{
    plot::IvPlotData data;
    if (!m_result)
        return data;
    const circuit::ArraySolution &solution = m_result->solution;
    data.curve = solution.curve;
    if (!solution.maxima.empty())
        data.figures = solution.figures;
    for (const circuit::PowerMaximum &m : solution.maxima) {
        // The global maximum is left out because it is already given by the figures. The current's
        // sign is turned, as in the status text of showOperatingPoint().
        if (!m.global)
            data.otherMaxima.push_back({m.V, -m.I});
    }
    if (!m_result->array->parameters().shade.empty()) {
        data.references.push_back({tr("影なし"), m_result->unshadedCurve});
        // 240 W against 300 W without shade give 100 * (240 / 300 - 1) = -20.0 %. The check also
        // keeps a zero out of the division.
        if (m_result->unshadedPmax > 0)
            data.maximumNote =
                tr("影なしより %1 %")
                    .arg(QLocale().toString(100 * (solution.figures.Pmax / m_result->unshadedPmax - 1), 'f', 1));
    }
    if (m_operating >= 0) {
        data.operatingPoint = solution.curve[std::size_t(m_operating)];
        data.operatingLabel = tr("動作点");
    }
    return data;
}

void ModulePage::showCurve()
{
    if (m_result)
        curveView->replaceChart(plot::buildIvChart(curveData()));
}

// Renews the parts of the view's drawing that depend on the operating point and leaves the rest as
// showModule() set it. Values, diodes and hottest cell are cleared first, so without a usable
// result the module is drawn without colours.
void ModulePage::showOperatingPoint()
{
    ModuleDrawing drawing = gridView->drawing();
    drawing.values.clear();
    drawing.conducting.clear();
    drawing.hottest.reset();
    // While a new module is being computed, m_result may still have another cell count, and its
    // values would not match the cells drawn.
    if (m_result && m_operating >= 0 && m_result->array->parameters().layout.cells == drawing.cells) {
        const model::CurvePoint &p = m_result->solution.curve[std::size_t(m_operating)];
        const std::vector<circuit::CellOperatingPoint> cells = m_result->array->operatingPoints(p.V);
        const auto hottest =
            std::max_element(cells.begin(), cells.end(), [](const auto &a, const auto &b) { return a.P < b.P; });
        for (const circuit::CellOperatingPoint &cell : cells)
            drawing.values.push_back(drawing.colouring == CellColouring::Power ? cell.P : cell.V);
        for (const circuit::BypassState &diode : m_result->array->bypassStates(p.V))
            drawing.conducting.push_back(diode.conducting);
        // The drawing takes the position in the list, counted from 0, whereas the message gives
        // the number the cell itself carries.
        if (hottest != cells.end()) {
            drawing.hottest = int(hottest - cells.begin());
            const auto figure = [](double value) { return QLocale().toString(value, 'g', 4); };
            emit statusChanged(tr("動作点 %1 V、%2 A: 最も熱いセルは %3 番 (%4 V、%5 W)")
                                   .arg(figure(p.V), figure(-p.I))
                                   .arg(hottest->cell)
                                   .arg(figure(hottest->V), figure(hottest->P)));
        }
    }
    gridView->setDrawing(std::move(drawing));
}

// The operating point lands on a computed point of the curve, never between two, because
// m_operating is an index.
void ModulePage::moveOperatingPointTo(double V)
{
    if (!m_result || m_result->solution.curve.empty())
        return;
    m_operating = nearestPoint(m_result->solution.curve, V);
    showCurve();
    showOperatingPoint();
}

void ModulePage::stepOperatingPoint(int points)
{
    if (!m_result || m_result->solution.curve.empty())
        return;
    // On a curve of 200 points, 5 steps up from 198 end at 199, and steps below the first point
    // end at 0.
    m_operating = std::clamp(m_operating + points, 0, int(m_result->solution.curve.size()) - 1);
    showCurve();
    showOperatingPoint();
}

// Fills its own request instead of calling request(), so substrings that do not fit cannot keep
// the shade from being written.
std::string ModulePage::shadeText() const
{
    ModuleRequest r;
    r.device = m_device;
    r.device.conditions.cells = m_shade.cells();
    r.shade = m_shade;
    return shadeCsv(r);
}

// Reads the shade for the page's present cell count and G. setShade() runs after the reading has
// returned, so an exception from it leaves the present shade in place.
void ModulePage::loadShade(const QString &path)
{
    setShade(readShadeCsv(path.toStdString(), m_shade.cells(), m_device.conditions.G));
}

// Gives the curve of the last computation taken over; after an edit that is still the earlier
// module's until the new one ends. Throws when there is none.
std::string ModulePage::curveText() const
{
    if (!m_result)
        throw std::runtime_error(tr("モジュールの曲線がまだありません").toStdString());
    return model::curveTableHeader() + model::curveTableRows(m_result->solution.curve);
}

QString ModulePage::figuresText() const
{
    if (!m_result)
        throw std::runtime_error(tr("モジュールの曲線がまだありません").toStdString());
    return moduleFiguresText(*m_result);
}

void ModulePage::copyFigures()
{
    // figuresText() throws without a result, so a click before the first one does nothing.
    if (m_result)
        QGuiApplication::clipboard()->setText(figuresText());
}

// Renders the page's present state into a new figure: a copy of the view's drawing, colours
// included, at the left and a freshly built chart at the right. Without a result the module is
// still drawn, beside an empty chart.
QByteArray ModulePage::picture(bool svg) const
{
    plot::PlotFigure figure;
    figure.addPanel(new ModulePanel(gridView->drawing()), 0, 0);
    figure.addChart(plot::buildIvChart(curveData()).release(), 0, 1);
    return svg ? plot::renderSvg(figure, pictureSize) : plot::renderPng(figure, pictureSize);
}
