/*
 * Converts between a cell's number and its place in a grid whose numbering runs down the even
 * columns and up the odd ones. placeOf and cellAt are each other's inverse; the selections by
 * rectangle and by preset go through cellAt, which drops places outside the grid or past the last
 * cell. The cell count is passed beside the arrangement, since a grid may have more places than
 * cells.
 */
#include "ui/cellarrangement.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Columns : rows of the common full-cell modules (6 × 10).
constexpr double usualAspect = 10.0 / 6.0;

} // namespace

CellPlace placeOf(const CellArrangement &arrangement, int cell)
{
    const int length = arrangement.columnLength();
    const int column = cell / length;
    const int along = cell % length;
    // With columns of 10, cell 13 is 3 along column 1, which runs upwards, so its row is 10 - 1 -
    // 3 = 6.
    return {column, column % 2 == 0 ? along : length - 1 - along};
}

std::optional<int> cellAt(const CellArrangement &arrangement, CellPlace place, int cells)
{
    const int length = arrangement.columnLength();
    if (place.column < 0 || place.column >= arrangement.columns || place.row < 0 || place.row >= length)
        return std::nullopt;
    const int along = place.column % 2 == 0 ? place.row : length - 1 - place.row;
    const int cell = place.column * length + along;
    return cell < cells ? std::optional<int>(cell) : std::nullopt;
}

CellArrangement usualArrangement(int cells)
{
    // The search below only yields one half, so the 120 and 144 cell layouts with two halves have
    // to be listed here.
    switch (cells) {
    case 60:
        return {6, 10, 1};
    case 72:
        return {6, 12, 1};
    case 96:
        return {8, 12, 1};
    case 120:
        return {6, 10, 2};
    case 144:
        return {6, 12, 2};
    default:
        break;
    }
    // Each empty place counts as much as a quarter of the shape's distance from 3 : 5 per cell.
    CellArrangement best{1, std::max(cells, 1), 1};
    double bestCost = std::numeric_limits<double>::infinity();
    for (int columns = 1; columns <= std::max(cells, 1); ++columns) {
        const int rows = (cells + columns - 1) / columns;
        const int empty = columns * rows - cells;
        // 5 cells in 4 columns need 2 rows and leave 3 places empty, so the fourth column would
        // hold nothing. A count of 0 gives no rows and stops here too, before the division by
        // cells; the result is then 1 × 1.
        if (rows < 1 || empty >= rows) // a column left wholly empty
            continue;
        // The logarithm weighs too tall and too wide alike. For 54 cells, 6 × 9 costs |ln 0.9| =
        // 0.11, while 5 × 11 costs 0.28 for its shape and 0.07 for its empty place.
        const double cost = std::abs(std::log(double(rows) / columns / usualAspect)) + 4.0 * empty / cells;
        if (cost < bestCost) {
            bestCost = cost;
            best = {columns, rows, 1};
        }
    }
    return best;
}

std::optional<CellArrangement> readArrangement(const QString &text)
{
    // At most four digits a number, so toInt cannot overflow. Reads back what arrangementText
    // writes, where a missing third number means 1.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,4})\s*[x×X*]\s*(\d{1,4})\s*(?:[x×X*]\s*([12]))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    CellArrangement arrangement{match.captured(1).toInt(), match.captured(2).toInt(),
                                match.captured(3).isEmpty() ? 1 : match.captured(3).toInt()};
    if (arrangement.columns < 1 || arrangement.rows < 1)
        return std::nullopt;
    return arrangement;
}

QString arrangementText(const CellArrangement &arrangement)
{
    QString text = QStringLiteral("%1 × %2").arg(arrangement.columns).arg(arrangement.rows);
    if (arrangement.halves > 1)
        text += QStringLiteral(" × %1").arg(arrangement.halves);
    return text;
}

std::vector<int> columnPairSubstrings(const CellArrangement &arrangement, int cells)
{
    const int pair = 2 * arrangement.columnLength();
    std::vector<int> sizes;
    // Columns of 10 give 20, 20, 10 for 50 cells; the column length must be positive, or first
    // would never advance.
    for (int first = 0; first < cells; first += pair)
        sizes.push_back(std::min(pair, cells - first));
    return sizes;
}

std::vector<int> cellsBetween(const CellArrangement &arrangement, CellPlace a, CellPlace b, int cells)
{
    std::vector<int> between;
    // The corners may come in either order. The result follows the places, not the numbers: rows 8
    // to 9 of columns 0 and 1, 10 long, give 8, 9, 11, 10.
    for (int column = std::min(a.column, b.column); column <= std::max(a.column, b.column); ++column) {
        for (int row = std::min(a.row, b.row); row <= std::max(a.row, b.row); ++row) {
            if (const std::optional<int> cell = cellAt(arrangement, {column, row}, cells))
                between.push_back(*cell);
        }
    }
    return between;
}

std::vector<int> presetCells(ShadowPreset preset, const CellArrangement &arrangement, int cells)
{
    const int length = arrangement.columnLength();
    const int bottom = length - 1;
    std::vector<int> covered;
    const auto add = [&](CellPlace place) {
        if (const std::optional<int> cell = cellAt(arrangement, place, cells))
            covered.push_back(*cell);
    };
    switch (preset) {
    case ShadowPreset::OneCell:
        add({(arrangement.columns - 1) / 2, (length - 1) / 2});
        if (covered.empty() && cells > 0) // the middle place of a short last column is empty
            covered.push_back((cells - 1) / 2);
        break;
    case ShadowPreset::LowerEdge:
        for (int column = 0; column < arrangement.columns; ++column)
            add({column, bottom});
        break;
    case ShadowPreset::OneColumn:
        for (int row = 0; row < length; ++row)
            add({(arrangement.columns - 1) / 2, row});
        break;
    case ShadowPreset::Diagonal:
        // The places whose centres lie below the line from the left edge's middle to the lower
        // edge's middle; the lower left corner at least.
        add({0, bottom});
        for (int column = 0; column < arrangement.columns; ++column) {
            for (int fromBottom = 0; fromBottom < length; ++fromBottom) {
                const double reach = (column + 0.5) / arrangement.columns + (fromBottom + 0.5) / length;
                // The corner was added above and is skipped here so that it is not listed twice.
                // On 6 columns of 10 the first three columns get 4, 3 and 1 cells; a single column
                // gets only the corner.
                if (reach <= 0.5 && (column > 0 || fromBottom > 0))
                    add({column, bottom - fromBottom});
            }
        }
        break;
    }
    return covered;
}
