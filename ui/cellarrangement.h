#pragma once
// Where the cells of a module lie: columns of cells, the series order running down the first
// column, up the second, down the third and so on, cell 1 at the top left. A half-cell module
// has two halves stacked with a gap between them; its columns run through both. The page draws
// the module by these places and finds a cell under the pointer by them.

#include <QString>

#include <optional>
#include <vector>

/// A module's cells as columns × rows (× halves).
struct CellArrangement {
    int columns = 6;
    int rows = 10;  ///< rows of one half
    int halves = 1; ///< 1, or 2 for a half-cell module
    /// Cells in one column, over both halves.
    int columnLength() const { return rows * halves; }
    /// The places the arrangement has.
    int places() const { return columns * columnLength(); }
    bool operator==(const CellArrangement &) const = default;
};

/// A place in the arrangement: the column from the left, the row from the top over both halves.
struct CellPlace {
    int column = 0;
    int row = 0;
    bool operator==(const CellPlace &) const = default;
};

/// The most cells the page draws.
inline constexpr int maximumDrawnCells = 1000;

/// The place of cell `cell` (0-based, in series order).
CellPlace placeOf(const CellArrangement &arrangement, int cell);
/// The cell (0-based) at a place of a module of `cells` cells; none for a place outside or left empty.
std::optional<int> cellAt(const CellArrangement &arrangement, CellPlace place, int cells);

/// The usual arrangement of `cells` cells: 60 as 6 × 10, 72 as 6 × 12, 96 as 8 × 12, the
/// half-cell 120 and 144 as 6 × 10 × 2 and 6 × 12 × 2; other counts as the columns of about
/// 3 : 5 that leave the fewest places empty.
CellArrangement usualArrangement(int cells);

/// An arrangement as typed: "6 × 10", "6x10", "6 * 12 * 2" (columns, rows, halves); none when
/// the text is not one.
std::optional<CellArrangement> readArrangement(const QString &text);
/// An arrangement as the page writes it: "6 × 10", "6 × 12 × 2".
QString arrangementText(const CellArrangement &arrangement);

/// The cells (0-based) whose places lie in the rectangle with corners `a` and `b`.
std::vector<int> cellsBetween(const CellArrangement &arrangement, CellPlace a, CellPlace b, int cells);

/// Shadows the page lays with one click.
enum class ShadowPreset {
    OneCell,   ///< a leaf on the cell in the middle of the module
    LowerEdge, ///< soiling along the lower edge: its row of cells
    OneColumn, ///< a pole's shadow down the column left of the middle
    Diagonal,  ///< a shadow over the lower left corner, its edge running diagonally
};

/// The cells a preset shadow covers.
std::vector<int> presetCells(ShadowPreset preset, const CellArrangement &arrangement, int cells);

/// The substring sizes that make a pair of columns each (the last one shorter when the cells
/// end inside it).
std::vector<int> columnPairSubstrings(const CellArrangement &arrangement, int cells);
