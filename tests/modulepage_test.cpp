// The module page of the analysis window: the cells in their places, shading by hand (a click,
// a drag, the presets), the module, arrangement and substrings fields.

#include "clirun.h"
#include "uitestsupport.h"

#include "circuit/array.h"
#include "model/parametertable.h"
#include "plot/markerlayer.h"
#include "plot/wrappinglegend.h"
#include "plot/ivplot.h"
#include "ui/modulecurveview.h"

#include "ui/analysiswindow.h"
#include "ui/cellarrangement.h"
#include "ui/modulegridview.h"
#include "ui/modulepage.h"
#include "ui/moduleshade.h"
#include "ui/parameterspinbox.h"
#include "ui/windowlanguage.h"

#include <QCheckBox>
#include <QChart>
#include <QComboBox>
#include <QLegendMarker>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>

#include <set>

// Checks the functions that lay a module's cells out in columns, then drives the module page
// inside a real AnalysisWindow. The layout tests need no window: they compare arrangements,
// places, substrings and shadows with tables worked out by hand. The page tests set the cell
// count, redraw, act through clicks, fields and preset buttons, wait for the computation, and then
// read the page's result, the grid's drawing and the status bar. The metatypes declared first let
// the data tables carry these types to QFETCH.
Q_DECLARE_METATYPE(CellArrangement)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(ShadowPreset)

namespace {

/// The page of a window showing a module of `cells` cells.
void showModule(AnalysisWindow &window, int cells)
{
    window.conditionBoxes[2]->setValue(cells);
    window.plotTabs->setCurrentWidget(window.modulePage);
    window.resize(1400, 850);
    // Called directly, so that the steps after it do not depend on the event loop having run.
    window.redraw();
    window.modulePage->gridView->resize(420, 600);
}

/// Where cell `cell` (0-based) is drawn in the grid.
QPoint cellCentre(const ModulePage &page, int cell)
{
    // The arrangement turns the cell's number into a column and a row, and the grid's geometry
    // turns these into pixels. In 6 × 10, cell 13 is the fourth of column 1, which runs upwards
    // from row 9, so it lies in row 6. The geometry is asked anew at each call and follows the
    // grid's present size and arrangement.
    return page.gridView->geometry().placeRect(placeOf(page.arrangement(), cell)).center().toPoint();
}

/// Waits until the page shows the module it was last asked for.
bool waitForModule(const ModulePage &page)
{
    // Both conditions count: a refused computation ends without a result, so the wait then runs
    // out its 60 s and returns false.
    return QTest::qWaitFor([&] { return !page.isComputing() && page.result(); }, 60000);
}

// Copies the levels in series order, so that two shades can be compared whole and a failure is not
// tied to one cell.
std::vector<double> levels(const ModuleShade &shade)
{
    std::vector<double> out;
    for (int cell = 0; cell < shade.cells(); ++cell)
        out.push_back(shade.level(cell));
    return out;
}

} // namespace

// The class keeps no state: each slot that needs a window makes its own, so a slot can also be run
// alone. A slot whose name ends in _data fills the table for the slot of the same name, which Qt
// Test runs once per row. The two names must therefore change together.
class TestModulePage : public QObject {
    Q_OBJECT
private slots:
    void seriesOrderRunsDownAndUpTheColumns_data();
    void seriesOrderRunsDownAndUpTheColumns();
    void usualArrangementsHoldTheirCells_data();
    void usualArrangementsHoldTheirCells();
    void typedArrangementsAreReadOrRefused_data();
    void typedArrangementsAreReadOrRefused();
    void substringsAreAPairOfColumnsEach_data();
    void substringsAreAPairOfColumnsEach();
    void presetsCoverTheirShadows_data();
    void presetsCoverTheirShadows();
    void aClickStepsTheLightDown();
    void aDragLaysTheSlidersLevelOverItsRectangle();
    void placesAreFoundUnderThePointer_data();
    void placesAreFoundUnderThePointer();
    void moduleBoxSetsTheCellCount();
    void fieldsAreTakenOrRefused_data();
    void fieldsAreTakenOrRefused();
    void curveIsTheCommandLines_data();
    void curveIsTheCommandLines();
    void maximaAreMarkedWithTheLoss();
    void operatingPointColoursTheCells();
    void refusedBreakdownIsNamed();
    void shadeFileRoundTrips();
    void savesAPictureForALook();
};

void TestModulePage::seriesOrderRunsDownAndUpTheColumns_data()
{
    QTest::addColumn<CellArrangement>("arrangement");
    QTest::addColumn<int>("cells");
    QTest::newRow("60") << CellArrangement{6, 10, 1} << 60;
    QTest::newRow("96") << CellArrangement{8, 12, 1} << 96;
    // The third number multiplies the length of the columns: 6 columns of 2 × 12 places hold 144
    // cells.
    QTest::newRow("144 half cells") << CellArrangement{6, 12, 2} << 144;
    // Three columns of 10 are full and the last holds 7, which leaves three places without a cell.
    QTest::newRow("37 in 4 x 10") << CellArrangement{4, 10, 1} << 37;
    QTest::newRow("one cell") << CellArrangement{1, 1, 1} << 1;
}

void TestModulePage::seriesOrderRunsDownAndUpTheColumns()
{
    QFETCH(CellArrangement, arrangement);
    QFETCH(int, cells);
    // Cell 1 at the top left; each next cell a neighbour of the last, first down, then up.
    QCOMPARE(placeOf(arrangement, 0), (CellPlace{0, 0}));
    // Collects the places used so far, as two cells on one place would otherwise go unnoticed.
    std::set<std::pair<int, int>> taken;
    for (int cell = 0; cell < cells; ++cell) {
        const CellPlace place = placeOf(arrangement, cell);
        QVERIFY(place.column >= 0 && place.column < arrangement.columns);
        QVERIFY(place.row >= 0 && place.row < arrangement.columnLength());
        QVERIFY(taken.insert({place.column, place.row}).second);
        QCOMPARE(cellAt(arrangement, place, cells), std::optional<int>(cell));
        if (cell > 0) {
            const CellPlace last = placeOf(arrangement, cell - 1);
            // One step in exactly one direction. This also covers the turn from one column to the
            // next: in 6 × 10, cell 9 at column 0, row 9 is followed by cell 10 at column 1, row
            // 9.
            QCOMPARE(std::abs(place.column - last.column) + std::abs(place.row - last.row), 1);
            if (place.column == last.column)
                QCOMPARE(place.row - last.row, place.column % 2 == 0 ? 1 : -1);
        }
    }
    // Places beyond the cells and outside the arrangement hold none.
    for (const CellPlace outside : {CellPlace{-1, 0}, CellPlace{0, -1}, CellPlace{arrangement.columns, 0},
                                    CellPlace{0, arrangement.columnLength()}})
        QCOMPARE(cellAt(arrangement, outside, cells), std::nullopt);
    QCOMPARE(int(taken.size()), cells);
}

void TestModulePage::usualArrangementsHoldTheirCells_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<QString>("usual"); // empty: any that holds them without an empty column
    QTest::newRow("60") << 60 << "6 × 10";
    QTest::newRow("72") << 72 << "6 × 12";
    QTest::newRow("96") << 96 << "8 × 12";
    QTest::newRow("120 half cells") << 120 << "6 × 10 × 2";
    QTest::newRow("144 half cells") << 144 << "6 × 12 × 2";
    QTest::newRow("36") << 36 << "4 × 9";
    QTest::newRow("1") << 1 << "1 × 1";
    // Counts from 2 to 394, among them primes such as 23 and 37 that fill no rectangle of several
    // columns. Their empty text leaves only the general rules to be checked.
    for (int cells = 2; cells <= 400; cells += 7)
        QTest::addRow("%d", cells) << cells << QString();
}

void TestModulePage::usualArrangementsHoldTheirCells()
{
    QFETCH(int, cells);
    QFETCH(QString, usual);
    const CellArrangement arrangement = usualArrangement(cells);
    if (!usual.isEmpty())
        QCOMPARE(arrangementText(arrangement), usual);
    QVERIFY(arrangement.places() >= cells);
    // Fewer free places than one column has means that the last column holds at least one cell.
    // For example, 37 cells in 5 × 8 leave 3 of 40 places free, and 3 is less than 8.
    QVERIFY(arrangement.places() - cells < arrangement.columnLength());
    // Taller than wide, as modules stand.
    QVERIFY(arrangement.columnLength() >= arrangement.columns);
}

void TestModulePage::typedArrangementsAreReadOrRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // as written back; empty: refused
    QTest::newRow("with ×") << "6 × 10"
                            << "6 × 10";
    QTest::newRow("with x") << "6x10"
                            << "6 × 10";
    QTest::newRow("with * and blanks") << "  8 * 12 "
                                       << "8 × 12";
    QTest::newRow("halves") << "6 × 12 × 2"
                            << "6 × 12 × 2";
    // A third factor of 1 is accepted but dropped when the arrangement is written back, so each
    // arrangement has one spelling.
    QTest::newRow("one half") << "6 X 10 x 1"
                              << "6 × 10";
    QTest::newRow("three halves") << "6 × 10 × 3"
                                  << "";
    QTest::newRow("no columns") << "0 × 10"
                                << "";
    QTest::newRow("one number") << "60"
                                << "";
    QTest::newRow("words") << "six × ten"
                           << "";
    QTest::newRow("negative") << "-6 × 10"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestModulePage::typedArrangementsAreReadOrRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    const std::optional<CellArrangement> arrangement = readArrangement(text);
    // A refused text becomes an empty string here, which is how the table marks a refusal.
    QCOMPARE(arrangement ? arrangementText(*arrangement) : QString(), read);
}

void TestModulePage::substringsAreAPairOfColumnsEach_data()
{
    QTest::addColumn<CellArrangement>("arrangement");
    QTest::addColumn<int>("cells");
    QTest::addColumn<std::vector<int>>("sizes");
    QTest::newRow("60") << CellArrangement{6, 10, 1} << 60 << std::vector<int>{20, 20, 20};
    QTest::newRow("96") << CellArrangement{8, 12, 1} << 96 << std::vector<int>{24, 24, 24, 24};
    // A pair of columns runs through both halves: 2 columns of 24 places make 48 cells.
    QTest::newRow("144 through both halves") << CellArrangement{6, 12, 2} << 144 << std::vector<int>{48, 48, 48};
    QTest::newRow("37 ends inside a pair") << CellArrangement{4, 10, 1} << 37 << std::vector<int>{20, 17};
    // The fifth column has no partner and makes a substring of its own, with 8 cells.
    QTest::newRow("5 columns") << CellArrangement{5, 8, 1} << 40 << std::vector<int>{16, 16, 8};
}

void TestModulePage::substringsAreAPairOfColumnsEach()
{
    QFETCH(CellArrangement, arrangement);
    QFETCH(int, cells);
    QFETCH(std::vector<int>, sizes);
    QCOMPARE(columnPairSubstrings(arrangement, cells), sizes);
}

// The diagonal row can be worked out by hand. In 6 × 10 the centre of column 0 lies at 1/12 of the
// width, where the line is 5/12 high. The centres at heights 0.05 to 0.35 are below it, which
// gives cells 9, 8, 7 and 6. In column 1 the line is at 0.25, and cell 12, whose centre lies
// exactly on it, counts as covered with 10 and 11. Column 2 has only cell 29, at 0.05 under 1/12.
void TestModulePage::presetsCoverTheirShadows_data()
{
    QTest::addColumn<ShadowPreset>("preset");
    QTest::addColumn<CellArrangement>("arrangement");
    QTest::addColumn<int>("cells");
    QTest::addColumn<std::vector<int>>("covered"); // 0-based, in any order
    const CellArrangement sixty{6, 10, 1};
    // Column c runs down from cell 10 c when c is even, up from cell 10 c + 9 at the top when odd.
    QTest::newRow("one cell") << ShadowPreset::OneCell << sixty << 60 << std::vector<int>{24};
    // An even column ends at the bottom and the next one starts there, so the cells of the lowest
    // row come in consecutive pairs.
    QTest::newRow("lower edge") << ShadowPreset::LowerEdge << sixty << 60 << std::vector<int>{9, 10, 29, 30, 49, 50};
    QTest::newRow("one column") << ShadowPreset::OneColumn << sixty << 60
                                << std::vector<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    // Centres below the line from (0, 1/2) to (1/2, 0) of the module's width and height from the lower left.
    QTest::newRow("diagonal") << ShadowPreset::Diagonal << sixty << 60 << std::vector<int>{6, 7, 8, 9, 10, 11, 12, 29};
    // Column 3 fills from the bottom, so cell 30 is on the lower edge and the three free places
    // are at the top.
    QTest::newRow("lower edge of a short last column")
        << ShadowPreset::LowerEdge << CellArrangement{4, 10, 1} << 37 << std::vector<int>{9, 10, 29, 30};
    // Only the last row of the lower half is covered: the columns are 20 long, so column 0 ends at
    // cell 19.
    QTest::newRow("lower edge of half cells")
        << ShadowPreset::LowerEdge << CellArrangement{6, 10, 2} << 120 << std::vector<int>{19, 20, 59, 60, 99, 100};
    // The only centre, at (1/2, 1/2), is above the line, yet the cell is expected: the preset must
    // not come out empty here.
    QTest::newRow("diagonal of one cell")
        << ShadowPreset::Diagonal << CellArrangement{1, 1, 1} << 1 << std::vector<int>{0};
}

void TestModulePage::presetsCoverTheirShadows()
{
    QFETCH(ShadowPreset, preset);
    QFETCH(CellArrangement, arrangement);
    QFETCH(int, cells);
    QFETCH(std::vector<int>, covered);
    std::vector<int> found = presetCells(preset, arrangement, cells);
    // The order of the covered cells is left open, so they are sorted before the comparison.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, covered);
}

void TestModulePage::aClickStepsTheLightDown()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    const QPoint centre = cellCentre(page, 13);
    std::vector<double> seen;
    // Six clicks go once round the five steps and one further, which shows that no light is
    // followed by full light.
    for (int click = 0; click < 6; ++click) {
        QTest::mouseClick(page.gridView, Qt::LeftButton, {}, centre);
        seen.push_back(page.shade().level(13));
    }
    QCOMPARE(seen, (std::vector<double>{0.75, 0.5, 0.25, 0, 1, 0.75}));
    // The others keep their light; a level between the steps (a loaded file's) goes to the step below.
    QCOMPARE(page.shade().level(12), 1.0);
    ModuleShade shade = page.shade();
    shade.setLevel(2, 0.37);
    // A level above 1 has the step at 1 below it, so it must not go straight to 0.75.
    shade.setLevel(3, 1.1);
    shade.step(2);
    shade.step(3);
    QCOMPARE(shade.level(2), 0.25);
    QCOMPARE(shade.level(3), 1.0);
}

void TestModulePage::aDragLaysTheSlidersLevelOverItsRectangle()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    // The slider counts in percent: 40 lays a level of 0.4.
    page.levelSlider->setValue(40);
    QTest::mouseClick(page.gridView, Qt::LeftButton, {}, cellCentre(page, 0)); // cell 1 at 75 %
    // Made after the click, so that only the signals of the drag are counted.
    QSignalSpy changed(&page, &ModulePage::changed);
    // From cell 2 (column 0, row 1; all 0-based) out to column 3, row 3 (cell 37, counted
    // upwards from 40), then back to column 1, row 2 (cell 18).
    QTest::mousePress(page.gridView, Qt::LeftButton, {}, cellCentre(page, 1));
    // The rectangle now spans columns 0 to 3 and rows 1 to 3. Cell 36 is its far corner, and cell
    // 23 in column 2, row 3 lies on its lower side.
    QTest::mouseMove(page.gridView, cellCentre(page, 36));
    QCOMPARE(page.shade().level(36), 0.4);
    QCOMPARE(page.shade().level(23), 0.4);
    // The cells that the smaller rectangle leaves must get back the light they had before the
    // press, so a drag cannot simply add to its previous step.
    QTest::mouseMove(page.gridView, cellCentre(page, 17));
    QTest::mouseRelease(page.gridView, Qt::LeftButton, {}, cellCentre(page, 17));
    QVERIFY(changed.count() >= 3); // each step of the drag is shown at once
    std::vector<double> expected(60, 1.0);
    // Cell 0 is in row 0, above the rectangle, and keeps the level from its click.
    expected[0] = 0.75;
    for (const int cell : {1, 2, 18, 17})
        expected[std::size_t(cell)] = 0.4;
    QCOMPARE(levels(page.shade()), expected);
    // A drag beyond the module reaches its edge.
    QTest::mousePress(page.gridView, Qt::LeftButton, {}, cellCentre(page, 59));
    // Cell 59 is at the top of column 5. The pointer's position is held to that column and to row
    // 9, so the drag covers the whole column down to cell 50, while cell 49 beside it in column 4
    // keeps full light.
    QTest::mouseMove(page.gridView, cellCentre(page, 59) + QPoint(400, 2000));
    QTest::mouseRelease(page.gridView, Qt::LeftButton, {}, cellCentre(page, 59) + QPoint(400, 2000));
    QCOMPARE(page.shade().level(50), 0.4);
    QCOMPARE(page.shade().level(49), 1.0);
}

void TestModulePage::placesAreFoundUnderThePointer_data()
{
    QTest::addColumn<CellArrangement>("arrangement");
    QTest::addColumn<int>("cells");
    QTest::newRow("60") << CellArrangement{6, 10, 1} << 60;
    QTest::newRow("144 half cells") << CellArrangement{6, 12, 2} << 144;
    QTest::newRow("37") << CellArrangement{4, 10, 1} << 37;
}

void TestModulePage::placesAreFoundUnderThePointer()
{
    QFETCH(CellArrangement, arrangement);
    QFETCH(int, cells);
    ModuleDrawing drawing;
    drawing.arrangement = arrangement;
    drawing.cells = cells;
    drawing.substrings = columnPairSubstrings(arrangement, cells);
    // The geometry needs only the drawing and a rectangle, so it is tested without a widget.
    const ModuleGeometry geometry(drawing, QRectF(0, 0, 400, 560));
    for (int column = 0; column < arrangement.columns; ++column) {
        // The loops run over places, not cells: the three free places of the 37-cell module must
        // be found under the pointer as well.
        for (int row = 0; row < arrangement.columnLength(); ++row) {
            const CellPlace place{column, row};
            const QRectF cell = geometry.placeRect(place);
            QVERIFY(geometry.moduleRect().contains(cell));
            // Each corner of a cell, and the gaps around it, are its own.
            for (const QPointF point :
                 {cell.topLeft() + QPointF(0.5, 0.5), cell.bottomRight() - QPointF(0.5, 0.5), cell.center()})
                QCOMPARE(geometry.placeAt(point), std::optional<CellPlace>(place));
            // Pointer positions are matched to tiles, which take in the cell and its share of the
            // gaps. The tiles must therefore cover their cells.
            QVERIFY(geometry.tileRect(place).contains(cell));
        }
    }
    // Neighbouring tiles meet without a gap, across the halves' too.
    for (const int row : {0, arrangement.rows - 1}) {
        // The last row of the first half is followed by the second half's first row, so row 11 is
        // compared with row 12 in 6 × 12 × 2. With a single half it is the lowest row and has none
        // below it.
        if (row + 1 < arrangement.columnLength())
            QCOMPARE(geometry.tileRect({0, row}).bottom(), geometry.tileRect({0, row + 1}).top());
    }
    QCOMPARE(geometry.tileRect({0, 0}).right(), geometry.tileRect({1, 0}).left());
    QCOMPARE(geometry.placeAt(geometry.moduleRect().topLeft() - QPointF(5, 5)), std::nullopt);
    // With true as second argument, a point outside the module goes to the nearest place instead
    // of none.
    QCOMPARE(geometry.placeAt(geometry.moduleRect().topLeft() - QPointF(5, 5), true), std::optional<CellPlace>({0, 0}));
}

void TestModulePage::moduleBoxSetsTheCellCount()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    // Shades a cell first, as the check for a clear shade would otherwise pass without anything
    // having been reset.
    QTest::mouseClick(page.gridView, Qt::LeftButton, {}, cellCentre(page, 5));
    page.moduleBox->setCurrentIndex(4);
    // Qt sends activated only when the user chooses an entry, not on setCurrentIndex, so the test
    // sends it itself.
    emit page.moduleBox->activated(4);
    window.redraw();
    QCOMPARE(window.conditionBoxes[2]->value(), 144.0);
    QCOMPARE(page.arrangementField->text(), QString("6 × 12 × 2"));
    // A new module starts unshaded.
    QCOMPARE(page.shade().cells(), 144);
    QVERIFY(page.shade().isClear());
    // A count typed in the cells box that no usual module has shows as another.
    window.conditionBoxes[2]->setValue(37);
    window.redraw();
    // The last entry of the box stands for every count without an entry of its own.
    QCOMPARE(page.moduleBox->currentIndex(), page.moduleBox->count() - 1);
    QCOMPARE(page.arrangementField->text(), QString("5 × 8"));
}

void TestModulePage::fieldsAreTakenOrRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");          // the field afterwards
    QTest::addColumn<std::vector<int>>("sizes"); // the substrings afterwards
    QTest::addColumn<QString>("status");         // part of the status bar's message; empty: none
    const std::vector<int> pairs{20, 20, 20};
    QTest::newRow("even count") << "substrings"
                                << "4"
                                << "4" << std::vector<int>{15, 15, 15, 15} << "";
    // 60 cells in 7 parts give 8 each with 4 left over, and the first four substrings take one
    // more: 4 × 9 + 3 × 8 = 60.
    QTest::newRow("uneven count") << "substrings"
                                  << "7"
                                  << "7" << std::vector<int>{9, 9, 9, 9, 8, 8, 8} << "";
    // Accepted text stays as typed, uneven blanks included.
    QTest::newRow("sizes") << "substrings"
                           << "12, 36,12"
                           << "12, 36,12" << std::vector<int>{12, 36, 12} << "";
    // The sizes add up to 40 of 60 cells. A refused entry empties this field, and the pairs of
    // columns apply again.
    QTest::newRow("sizes short") << "substrings"
                                 << "20,20"
                                 << "" << pairs << "20,20";
    QTest::newRow("a size 0") << "substrings"
                              << "60,0"
                              << "" << pairs << "'0'";
    QTest::newRow("too many") << "substrings"
                              << "61"
                              << "" << pairs << "61";
    QTest::newRow("words") << "substrings"
                           << "three"
                           << "" << pairs << "three";
    // With the substrings field left empty, the substrings follow the new arrangement: two pairs
    // of 2 × 12 cells and a single column of 12.
    QTest::newRow("narrower") << "arrangement"
                              << "5 × 12"
                              << "5 × 12" << std::vector<int>{24, 24, 12} << "";
    // 50 places cannot hold 60 cells. Unlike the substrings field, this one goes back to the
    // arrangement in use.
    QTest::newRow("too few places") << "arrangement"
                                    << "5 × 10"
                                    << "6 × 10" << pairs << "5 × 10";
    // 70 places would hold the 60 cells, but the seventh column would have none, and that is
    // refused too.
    QTest::newRow("an empty column") << "arrangement"
                                     << "7 × 10"
                                     << "6 × 10" << pairs << "7 × 10";
    QTest::newRow("no arrangement") << "arrangement"
                                    << "6 by 10"
                                    << "6 × 10" << pairs << "6 by 10";
}

void TestModulePage::fieldsAreTakenOrRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(std::vector<int>, sizes);
    QFETCH(QString, status);
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    QLineEdit *edit = field == "substrings" ? page.substringsField : page.arrangementField;
    edit->setText(text);
    // setText does not send editingFinished, on which the page takes the text, so the test sends
    // it.
    emit edit->editingFinished();
    QCOMPARE(edit->text(), shown);
    QCOMPARE(page.substrings(), sizes);
    // The page and the grid must agree, or the drawing would show other substrings than those
    // computed.
    QCOMPARE(page.gridView->drawing().substrings, sizes);
    const QString message = window.statusBar()->currentMessage();
    // An accepted entry must leave no message, and a refused one must quote what was wrong.
    QVERIFY2(status.isEmpty() ? message.isEmpty() : message.contains(status), qPrintable(message));
}

void TestModulePage::curveIsTheCommandLines_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("substrings");
    QTest::addColumn<bool>("bypass");
    QTest::addColumn<QStringList>("breakdown"); // a, Vbr, m
    // An empty substrings text leaves the pairs of columns, and the level is in percent as on the
    // slider.
    QTest::newRow("one cell, no light") << int(ShadowPreset::OneCell) << 0 << "" << true
                                        << QStringList{"0", "-5.5", "3.28"};
    QTest::newRow("a column, breakdown") << int(ShadowPreset::OneColumn) << 35 << "" << true
                                         << QStringList{"0.1", "-18", "3.28"};
    QTest::newRow("diagonal, 24/12/24") << int(ShadowPreset::Diagonal) << 50 << "24,12,24" << true
                                        << QStringList{"0.05", "-5.5", "3"};
    QTest::newRow("soiled edge, no diodes")
        << int(ShadowPreset::LowerEdge) << 20 << "2" << false << QStringList{"0.1", "-5.5", "3.28"};
}

// The page's curve is mirelka-cli module's for the same module and shade file, point for point.
void TestModulePage::curveIsTheCommandLines()
{
    QFETCH(int, preset);
    QFETCH(int, level);
    QFETCH(QString, substrings);
    QFETCH(bool, bypass);
    QFETCH(QStringList, breakdown);
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    page.substringsField->setText(substrings);
    emit page.substringsField->editingFinished();
    page.bypassBox->setChecked(bypass);
    for (int i = 0; i < 3; ++i)
        QVERIFY(page.breakdownBoxes[std::size_t(i)]->setValueText(breakdown[i]));
    // Set before the preset is clicked, because the preset lays the slider's level at that moment.
    page.levelSlider->setValue(level);
    page.presetButtons[std::size_t(preset)]->click();
    QVERIFY(waitForModule(page));
    QVERIFY(!page.shade().isClear());

    QTemporaryDir directory;
    const QString shadePath = directory.filePath("shade.csv");
    QFile shadeFile(shadePath);
    QVERIFY(shadeFile.open(QIODevice::WriteOnly));
    shadeFile.write(QByteArray::fromStdString(page.shadeText()));
    // Closing writes out what is still buffered. The command line tool reads the file in another
    // process and could otherwise find it incomplete.
    shadeFile.close();
    QStringList arguments{"module"};
    // Boxes and fields are paired by index, so both must keep the same order. The text of each box
    // is passed on, so that both programs start from the same digits.
    for (std::size_t i = 0; i < window.parameterBoxes.size(); ++i)
        arguments << QString("--") + model::parameterFields[i].name << window.parameterBoxes[i]->text();
    // Taken from the page, not from the table's text: an empty text is passed on as the sizes in
    // force, 20,20,20.
    const std::vector<int> sizes = page.substrings();
    QStringList sizeTexts;
    for (int size : sizes)
        sizeTexts << QString::number(size);
    arguments << "--cells"
              << "60"
              << "--substrings" << sizeTexts.join(',') << "--bypass"
              << (bypass ? page.bypassVoltageBox->text() : QString("none")) << "--breakdown-factor" << breakdown[0]
              << "--breakdown-voltage" << breakdown[1] << "--breakdown-exp" << breakdown[2] << "--shade" << shadePath
              << "--points"
              << "-";
    const CliRun cli = runCli(arguments);
    QVERIFY2(cli.finished && cli.exitCode == 0, cli.err.constData());
    // Compared byte by byte, so the format of the text must agree as well as the numbers.
    QCOMPARE(QByteArray::fromStdString(page.curveText()), cli.out);
}

// Every maximum marked on the curve, the global one labelled with its loss against the
// unshaded module, whose curve is kept beside.
void TestModulePage::maximaAreMarkedWithTheLoss()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    page.levelSlider->setValue(30);
    page.presetButtons[std::size_t(ShadowPreset::OneColumn)]->click();
    QVERIFY(waitForModule(page));
    const circuit::ArraySolution &solution = page.result()->solution;
    // With a single maximum the count of unlabelled marks below would be 0 and prove little.
    QVERIFY2(solution.maxima.size() >= 2, "a column at 30 % leaves a second maximum");
    QChart &chart = *page.curveView->chart();
    // The layer is found by its type among the chart's child items.
    const plot::MarkerLayer *layer = nullptr;
    for (QGraphicsItem *item : chart.childItems()) {
        if (auto *found = dynamic_cast<const plot::MarkerLayer *>(item))
            layer = found;
    }
    QVERIFY(layer);
    // Negative for a loss: 200 W left of 250 W gives 100 × (0.8 − 1) = −20 %.
    const double loss = 100 * (solution.figures.Pmax / page.result()->unshadedPmax - 1);
    QVERIFY(loss < 0);
    int unlabelled = 0;
    bool lossShown = false;
    for (const plot::Mark &mark : layer->marks()) {
        unlabelled += mark.label.isEmpty();
        // Formatted with the default locale, as its decimal sign and minus sign must match those
        // of the label.
        lossShown = lossShown || mark.label.contains(QLocale().toString(loss, 'f', 1) + " %");
    }
    // Each other maximum on the I–V and on the P–V curve.
    QCOMPARE(unlabelled, 2 * int(solution.maxima.size() - 1));
    QVERIFY(lossShown);
    bool unshaded = false;
    for (QLegendMarker *marker : chart.legend()->markers())
        unshaded = unshaded || marker->label() == "影なし";
    QVERIFY(unshaded);
}

// At the operating point each cell shows its power, the shaded one hottest at short circuit
// with its substring's diode conducting; ← and → and a click move the point.
void TestModulePage::operatingPointColoursTheCells()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    page.levelSlider->setValue(0);
    page.presetButtons[std::size_t(ShadowPreset::OneCell)]->click();
    QVERIFY(waitForModule(page));
    const std::vector<model::CurvePoint> &curve = page.result()->solution.curve;
    const int start = page.operatingIndex();
    // Exact equality holds only if the maximum power point is itself a point of the curve, and the
    // page starts there.
    QCOMPARE(curve[std::size_t(start)].V, page.result()->solution.figures.Vmp);
    QCOMPARE(int(page.gridView->drawing().values.size()), 60);

    QTest::keyClick(page.curveView, Qt::Key_Left);
    QCOMPARE(page.operatingIndex(), start - 1);
    QTest::keyClick(page.curveView, Qt::Key_Right);
    // Two steps right after one left end one beyond the start, which shows that both keys move by
    // a single point.
    QTest::keyClick(page.curveView, Qt::Key_Right);
    QCOMPARE(page.operatingIndex(), start + 1);

    page.moveOperatingPointTo(0);
    QCOMPARE(page.operatingIndex(), 0);
    int shaded = 0;
    // Finds the shaded cell instead of relying on where the preset puts it. The loop ends because
    // the preset has just shaded one.
    while (page.shade().level(shaded) == 1)
        ++shaded;
    const ModuleDrawing &drawing = page.gridView->drawing();
    QCOMPARE(drawing.hottest, std::optional<int>(shaded));
    QVERIFY(drawing.values[std::size_t(shaded)] > 0); // it dissipates
    int substring = 0;
    // Finds the substring of the shaded cell. With sizes 20, 20, 20 and cell 24, the first turn
    // adds 20 to first and moves on to substring 1; then 20 + 20 is beyond 24 and the loop stops.
    // The body must add the current size before the index goes up.
    for (int first = 0; first + page.substrings()[std::size_t(substring)] <= shaded; ++substring)
        first += page.substrings()[std::size_t(substring)];
    QVERIFY(drawing.conducting.at(std::size_t(substring)));
    // The message counts cells from 1, the code from 0.
    QVERIFY(window.statusBar()->currentMessage().contains(QString::number(shaded + 1)));

    // A click in the plot area moves the point to the curve's nearest voltage.
    window.show();
    // The click is placed by the chart's plot area, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QChart &chart = *page.curveView->chart();
    const QPoint pixel = page.curveView->mapFromScene(chart.mapToScene(chart.plotArea().center()));
    // Worked back from the rounded pixel, not from the exact centre, so that V is the voltage at
    // the spot really clicked.
    const std::optional<double> V = plot::ivVoltageAt(chart, page.curveView->mapToScene(pixel));
    QVERIFY(V);
    QTest::mouseClick(page.curveView->viewport(), Qt::LeftButton, {}, pixel);
    QVERIFY(page.operatingIndex() > 0);
    // No point of the curve may lie nearer to the clicked voltage than the one picked. Two points
    // at equal distance are both accepted.
    const double picked = page.result()->solution.curve[std::size_t(page.operatingIndex())].V;
    for (const model::CurvePoint &p : page.result()->solution.curve)
        QVERIFY(std::abs(p.V - *V) >= std::abs(picked - *V));
}

void TestModulePage::refusedBreakdownIsNamed()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    // Lets the first computation finish before the spy is made, so that its signal is not taken
    // for that of the refused one.
    QVERIFY(waitForModule(page));
    QSignalSpy computed(&page, &ModulePage::computed);
    // The box itself takes the positive voltage; the refusal comes from the computation.
    QVERIFY(page.breakdownBoxes[1]->setValueText("2"));
    // wait() sees only signals sent after it starts, so the count covers one that came earlier.
    QVERIFY(computed.wait(60000) || computed.count() > 0);
    QTRY_VERIFY(!page.isComputing());
    QVERIFY(!page.result());
    QVERIFY2(window.statusBar()->currentMessage().contains("Vbr"), qPrintable(window.statusBar()->currentMessage()));
}

// A saved shade reads back the same, and a bad row is refused naming its line.
void TestModulePage::shadeFileRoundTrips()
{
    AnalysisWindow window;
    showModule(window, 60);
    ModulePage &page = *window.modulePage;
    page.levelSlider->setValue(40);
    page.presetButtons[std::size_t(ShadowPreset::Diagonal)]->click();
    // A copy, as the clear button and the loading below change the page's own shade.
    const ModuleShade laid = page.shade();
    QTemporaryDir directory;
    const QString path = directory.filePath("shade.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(page.shadeText()));
    file.close();
    // Cleared first, so that equal levels can only come from the file.
    page.clearButton->click();
    QVERIFY(page.shade().isClear());
    page.loadShade(path);
    QCOMPARE(levels(page.shade()), levels(laid));

    // Opening for writing alone empties the file, so nothing of the saved shade remains in it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("cell,G\n3,500\n61,200\n");
    file.close();
    try {
        page.loadShade(path);
        QFAIL("cell 61 of 60 was taken");
    } catch (const std::exception &error) {
        QVERIFY2(QString(error.what()).contains(":3"), error.what());
    }
    // Loading is all or nothing: the good row before the bad one must not have changed cell 3
    // either.
    QCOMPARE(levels(page.shade()), levels(laid));
}

// Not a check: with MIRELKA_MODULE_LOOK set to a PNG file, draws the window with the module page
// of MIRELKA_MODULE_CELLS cells under a diagonal shadow into it.
void TestModulePage::savesAPictureForALook()
{
    const QString path = qEnvironmentVariable("MIRELKA_MODULE_LOOK");
    if (path.isEmpty())
        QSKIP("MIRELKA_MODULE_LOOK is not set");
    // Installed before the window is made, so that the window is built with its texts in that
    // language.
    if (const std::optional<WindowLanguage> language = languageNamed(qEnvironmentVariable("MIRELKA_MODULE_LANGUAGE")))
        QVERIFY(installWindowLanguage(*language));
    AnalysisWindow window;
    // A module's cell of 156 mm × 156 mm.
    const std::array<const char *, 6> cell{"243", "1e-12", "0.038", "0.004", "40", "1.1"};
    for (std::size_t i = 0; i < cell.size(); ++i)
        QVERIFY(window.parameterBoxes[i]->setValueText(cell[i]));
    // Gives 0 when the variable is unset or not a number, so it has to be set along with the path.
    window.conditionBoxes[2]->setValue(qEnvironmentVariableIntValue("MIRELKA_MODULE_CELLS"));
    window.plotTabs->setCurrentWidget(window.modulePage);
    window.resize(1400, 850);
    window.redraw();
    window.modulePage->presetButtons[3]->click();
    QVERIFY(waitForModule(*window.modulePage));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Runs the event loop a little longer, so that pending layout and painting are done before the
    // window is grabbed.
    QTest::qWait(200);
    window.grab().save(path);
    const QString picture = qEnvironmentVariable("MIRELKA_MODULE_PICTURE");
    // A second, optional output: the picture the page itself makes, without the window around it.
    if (!picture.isEmpty()) {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(window.modulePage->picture(false));
    }
}

// The class with Q_OBJECT is declared in this source and not in a header, so the moc output has to
// be included here, after the class.
MIRELKA_TEST_MAIN(TestModulePage)
#include "modulepage_test.moc"
