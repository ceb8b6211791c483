/*
 * Builds the main window from the fixed layout, then answers its clicks and menu choices. A
 * calculation goes from the input texts through the cell parameters to a model run, whose hooks
 * draw the chart and collect the points, and whose figures end in the result fields. The save and
 * copy actions use what the last run and the fields hold, without calculating again. Fields and
 * model tables are matched by index alone, so their orders must agree.
 */
#include "ui/unit1.h"

#include "chart/curvechart.h"
#include "model/characteristicrun.h"
#include "model/figurelist.h"
#include "model/parametertable.h"
#include "model/pointstext.h"
#include "platform/numbertext.h"
#include "ui/analysiswindow.h"
#include "ui/chartmenu.h"
#include "ui/clicklabel.h"
#include "ui/decimalseparator.h"
#include "ui/mirelkaapplication.h"
#include "ui/paintbox.h"
#include "ui/placedcontrols.h"
#include "ui/programicon.h"
#include "ui/unit2.h"
#include "ui/windowlayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <array>
#include <limits>
#include <map>

// The constructor does not set this pointer, so code that runs while the window is being built
// must not rely on it.
TForm1 *Form1 = nullptr;

namespace {

using TabStops = std::map<int, QWidget *>;

QLineEdit *makeField(QWidget *parent, const layout::FieldPlace &place, const QString &text, TabStops &tabStops)
{
    auto *field = new QLineEdit(text, parent);
    // Lifts QLineEdit's default limit of 32767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setGeometry(QRect(QPoint(place.left, place.top), layout::form1::fieldSize));
    // Tab numbers must differ between controls: a second one with the same number would replace
    // the first, which would then not be linked into the tab order.
    tabStops[place.tab] = field;
    return field;
}

QPushButton *makeButton(QWidget *parent, const layout::ButtonPlace &place, TabStops &tabStops)
{
    QPushButton *button = placeButton(parent, place);
    // Enter presses the button that has the focus, as Space does; there is no default button.
    button->setAutoDefault(true);
    tabStops[place.tab] = button;
    return button;
}

// The window's client area: a fixed-size sheet of controls that scrolls when the window is smaller.
QWidget *makeClientArea(QWidget *window)
{
    auto *scrollArea = new QScrollArea(window);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // A scroll area takes focus by default and would be an extra stop for Tab.
    scrollArea->setFocusPolicy(Qt::NoFocus);
    // The sheet grows with the window but not below its minimum size; in a smaller window the
    // scroll bars appear.
    scrollArea->setWidgetResizable(true);
    auto *client = new QWidget;
    client->setMinimumSize(layout::form1::contentSize);
    scrollArea->setWidget(client);
    auto *windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(scrollArea);
    return client;
}

// An input field starts with its parameter's default text, written with the locale's separator
// so that the untouched window always reads.
QLineEdit *makeInput(QWidget *parent, const layout::FieldPlace &place, std::size_t parameter, char separator,
                     TabStops &tabStops)
{
    // `parameter` must equal the field's place in inputFields(), by which readParameters reads it
    // back.
    return makeField(parent, place, withSeparator(model::parameterFields[parameter].defaultText, separator), tabStops);
}

QLineEdit *makeResult(QWidget *parent, const layout::FieldPlace &place, TabStops &tabStops)
{
    return makeField(parent, place, QString::fromUtf8(place.text), tabStops);
}

} // namespace

// m_separator is set before the body because the inputs' default texts are written with it. The
// controls come first, then the tab order and the connections, and FormCreate last, since it moves
// a paint box that must already exist.
TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , m_separator(decimalSeparator(QLocale::system()))
{
    namespace form = layout::form1;
    setWindowTitle(QString::fromUtf8(form::caption));
    setWindowIcon(programIcon());
    applyWindowLook(this);
    move(form::position);
    resize(form::outerSize);

    QWidget *client = makeClientArea(this);
    TabStops tabStops;
    Label1 = placeLabel(client, form::Label1);
    Label2 = placeLabel(client, form::Label2);
    Label3 = placeLabel(client, form::Label3);
    Label4 = placeLabel(client, form::Label4);
    Label5 = placeLabel(client, form::Label5);
    Label6 = placeLabel(client, form::Label6);
    Label7 = placeLabel(client, form::Label7);
    Label8 = placeLabel(client, form::Label8);
    Label9 = placeLabel(client, form::Label9);
    Label10 = placeLabel(client, form::Label10);
    Label11 = placeLabel(client, form::Label11);
    Label12 = placeLabel(client, form::Label12);
    Label13 = placeLabel(client, form::Label13);
    Label14 = placeLabel(client, form::Label14);
    Label15 = placeLabel(client, form::Label15);
    Label16 = placeLabel(client, form::Label16);
    Label17 = placeLabel(client, form::Label17);
    Label18 = placeLabel(client, form::Label18);
    Label19 = placeLabel(client, form::Label19);
    Label20 = placeLabel(client, form::Label20);
    Label21 = placeLabel(client, form::Label21);
    Label22 = placeLabel<ClickLabel>(client, form::Label22);
    Label23 = placeLabel(client, form::Label23);
    Label24 = placeLabel(client, form::Label24);
    Label25 = placeLabel(client, form::Label25);
    Label26 = placeLabel(client, form::Label26);
    Label27 = placeLabel(client, form::Label27);
    Label28 = placeLabel(client, form::Label28);
    Label29 = placeLabel(client, form::Label29);
    Label30 = placeLabel(client, form::Label30);
    Edit1 = makeInput(client, form::Edit1, 0, m_separator, tabStops);
    Edit2 = makeInput(client, form::Edit2, 1, m_separator, tabStops);
    Edit3 = makeInput(client, form::Edit3, 2, m_separator, tabStops);
    Edit4 = makeInput(client, form::Edit4, 3, m_separator, tabStops);
    Edit5 = makeInput(client, form::Edit5, 4, m_separator, tabStops);
    Edit6 = makeInput(client, form::Edit6, 5, m_separator, tabStops);
    Edit7 = makeInput(client, form::Edit7, 6, m_separator, tabStops);
    Edit8 = makeResult(client, form::Edit8, tabStops);
    Edit9 = makeResult(client, form::Edit9, tabStops);
    Edit10 = makeResult(client, form::Edit10, tabStops);
    Edit11 = makeResult(client, form::Edit11, tabStops);
    Edit12 = makeResult(client, form::Edit12, tabStops);
    Edit13 = makeResult(client, form::Edit13, tabStops);
    Edit14 = makeResult(client, form::Edit14, tabStops);
    Button1 = makeButton(client, form::Button1, tabStops);
    Button2 = makeButton(client, form::Button2, tabStops);
    PaintBox1 = new PaintBox(client);
    PaintBox1->setGeometry(form::PaintBox1);
    PopupMenu1 = new ChartMenu(this);
    // With this policy Qt emits customContextMenuRequested instead of calling the paint box's own
    // context menu handler.
    PaintBox1->setContextMenuPolicy(Qt::CustomContextMenu);

    QWidget *previous = nullptr;
    // The map runs in rising tab number, so linking each widget to the one before it gives the
    // chain: tabs 0, 1, 2 become the pairs 0-1 and 1-2.
    for (const auto &[tab, widget] : tabStops) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }

    connect(Button1, &QPushButton::clicked, this, [this] { handle(&TForm1::Button1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { handle(&TForm1::Button2Click); });
    connect(Label22, &ClickLabel::clicked, this, [this] { handle(&TForm1::Label22Click); });
    // The signal gives the place in the paint box's coordinates, while popup wants screen
    // coordinates.
    connect(PaintBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &place) { PopupMenu1->popup(PaintBox1->mapToGlobal(place)); });
    connect(PopupMenu1->SavePictureItem, &QAction::triggered, this, [this] { handle(&TForm1::SavePictureItemClick); });
    connect(PopupMenu1->SavePointsItem, &QAction::triggered, this, [this] { handle(&TForm1::SavePointsItemClick); });
    connect(PopupMenu1->CopyPointsItem, &QAction::triggered, this, [this] { handle(&TForm1::CopyPointsItemClick); });
    connect(PopupMenu1->CopyFiguresItem, &QAction::triggered, this, [this] { handle(&TForm1::CopyFiguresItemClick); });
    connect(PopupMenu1->AnalysisItem, &QAction::triggered, this, [this] { handle(&TForm1::AnalysisItemClick); });
    handle(&TForm1::FormCreate);
}

void TForm1::FormCreate()
{
    namespace form = layout::form1;
    // Each step changes one of top, left, width and height and keeps the others, so the box ends
    // at the four form values whatever bounds it had.
    PaintBox1->move(PaintBox1->x(), form::PaintBox1Top);
    PaintBox1->move(form::PaintBox1Left, PaintBox1->y());
    PaintBox1->resize(form::PaintBox1Width, PaintBox1->height());
    PaintBox1->resize(PaintBox1->width(), form::PaintBox1Height);
}

// Defined here, where AnalysisWindow is a complete type, as a smart pointer that deletes it needs.
TForm1::~TForm1() = default;

void TForm1::Button1Click()
{
    chart::CurveChart chart(PaintBox1->surface(), PaintBox1->width(), PaintBox1->height());
    // The chart and the points are emptied before the fields are read. If reading or the run
    // throws, the result fields still show the earlier figures.
    chart.drawEmpty();
    // The menu keeps whatever this run leaves, also when it ends early.
    m_points.clear();
    PopupMenu1->setRunShown(true);
    const model::CellParameters parameters = readParameters();
    model::RunHooks hooks;
    // The hooks refer to the local chart, so they must not outlive this call. Chart and list are
    // fed separately: the run decides which points are plotted, and m_points takes those given to
    // everyPoint.
    hooks.plot = [&chart](const model::SweepPoint &point) { chart.plot(point); };
    hooks.everyPoint = [this](const model::SweepPoint &point) { m_points.push_back(point); };
    hooks.expOverflow = [] { MirelkaApplication::instance()->showExpOverflow(); };
    showFigures(model::runCharacteristic(parameters, hooks).figures);
}

void TForm1::Button2Click()
{
    close();
}

void TForm1::Label22Click()
{
    if (!AboutBox->isVisible())
        AboutBox->show();
}

void TForm1::SavePictureItemClick()
{
    m_saver.save(this, chartmenu::pictureFile, pngWriter(PaintBox1->picture()));
}

void TForm1::SavePointsItemClick()
{
    m_saver.save(this, chartmenu::pointsFile, bytesWriter(model::pointsTable(m_points, ',')));
}

void TForm1::CopyPointsItemClick()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(model::pointsTable(m_points, '\t')));
}

void TForm1::CopyFiguresItemClick()
{
    // Takes the fields' texts as displayed, not the figures behind them, so before a first run
    // these are the layout's starting texts.
    QGuiApplication::clipboard()->setText(resultsTable(shownResults()));
}

void TForm1::AnalysisItemClick()
{
    // Created at the first use and then kept, so later clicks reach the same window.
    if (!m_analysis)
        m_analysis = std::make_unique<AnalysisWindow>();
    std::array<QString, 7> texts;
    const std::array<QLineEdit *, 7> inputs = inputFields();
    for (std::size_t i = 0; i < inputs.size(); ++i)
        texts[i] = inputs[i]->text();
    // The texts go over unparsed at each click, so text that is not a number reaches the analysis
    // window too.
    m_analysis->takeParameters(texts);
    m_analysis->show();
    // show does not bring forward a window that is already open behind others, so it is raised and
    // activated as well.
    m_analysis->raise();
    m_analysis->activateWindow();
}

void TForm1::changeEvent(QEvent *event)
{
    // Affects numbers read or written from now on; texts already in the fields are not rewritten.
    if (event->type() == QEvent::LocaleChange)
        m_separator = decimalSeparator(QLocale::system());
    // The first activation starts the user at the first input; later ones keep the user's place.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activated) {
        m_activated = true;
        Edit1->setFocus(Qt::ActiveWindowFocusReason);
        Edit1->selectAll();
    }
    QWidget::changeEvent(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame may not be known yet at the first show; moveEvent tries again.
    fitOuterSize();
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    fitOuterSize();
}

void TForm1::handle(void (TForm1::*handler)())
{
    // Binds the member function to this window, giving runHandler a callable without arguments.
    runHandler([this, handler] { (this->*handler)(); });
}

std::array<QLineEdit *, 7> TForm1::inputFields() const
{
    // The order is that of model::parameterFields: Edit1 is entry 0, Edit7 entry 6. A swap here
    // would feed one parameter's text to another.
    return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
}

std::array<QLineEdit *, 7> TForm1::resultFields() const
{
    // Edit8 belongs to figureFields[0] and Edit14 to figureFields[6]; showFigures and shownResults
    // both count on it.
    return {Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14};
}

model::CellParameters TForm1::readParameters() const
{
    const std::array<QLineEdit *, 7> inputs = inputFields();
    model::ParameterTexts texts;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        texts[i] = inputs[i]->text().toStdString();
    return model::readCellParameters(texts, m_separator);
}

void TForm1::showFigures(const model::CurveFigures &figures)
{
    const std::array<QLineEdit *, 7> results = resultFields();
    for (std::size_t i = 0; i < results.size(); ++i) {
        const model::FigureField &figure = model::figureFields[i];
        // `figure.value` points to a member of CurveFigures, so the table picks both the figure
        // and its number of decimals.
        results[i]->setText(
            QString::fromStdString(fp::formatFloat(figures.*figure.value, figure.decimals, m_separator)));
        // A figure longer than its field shows its leading digits, not its last ones.
        results[i]->setCursorPosition(0);
    }
}

ResultTexts TForm1::shownResults() const
{
    ResultTexts texts;
    const std::array<QLineEdit *, 7> results = resultFields();
    for (std::size_t i = 0; i < results.size(); ++i)
        texts[i] = results[i]->text();
    return texts;
}

// The window was placed and sized by its outer bounds; once a window manager has framed it, the
// client area gives up what the frame takes.
void TForm1::fitOuterSize()
{
    if (m_outerSizeFitted || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    // With no frame yet, or none at all, the size stays and the next show or move tries again.
    if (frame.isNull())
        return;
    // Set before resizing, so the window is shrunk only once and sizes the user chooses later are
    // kept.
    m_outerSizeFitted = true;
    // An outer size of 800 x 600 in a frame of 4 left, 4 right, 28 top and 4 bottom would give 792
    // x 568.
    resize(layout::form1::outerSize.shrunkBy(frame));
}
