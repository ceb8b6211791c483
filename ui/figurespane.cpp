/*
 * Fills a read-only table with one row for each entry of model::figureFields. Each of the three
 * setters rewrites its own column through setCell, and those for the grid search and the
 * uncertainties also show or hide theirs. The constructor writes the units and calls all three
 * setters, so every cell has an item from then on, which tableText needs when it reads them.
 */
#include "ui/figurespane.h"

#include "model/figurelist.h"
#include "platform/numbertext.h"
#include "ui/decimalseparator.h"

#include <QHeaderView>

#include <cmath>

namespace {

// The header labels in the constructor follow this order, and tableText writes the columns in it.
enum Column { ExactColumn, GridSearchColumn, UnitColumn, UncertaintyColumn, ColumnCount };
constexpr int uncertaintyDigits = 3; // as the command line's fit report writes them
constexpr int exactDigits = 10;      // as `mirelka-cli --exact` writes the figures
const QString missing = QStringLiteral("-");

} // namespace

FiguresPane::FiguresPane(char separator, QWidget *parent)
    : QTableWidget(int(model::figureFields.size()), ColumnCount, parent)
    , m_separator(separator)
{
    setHorizontalHeaderLabels({tr("厳密解"), tr("格子探索"), tr("単位"), tr("標準不確かさ")});
    QStringList names;
    for (const model::FigureField &figure : model::figureFields)
        names << QString::fromLatin1(figure.name);
    setVerticalHeaderLabels(names);
    for (int row = 0; row < rowCount(); ++row)
        setCell(row, UnitColumn, QString::fromUtf8(model::figureFields[std::size_t(row)].unit));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->setSectionResizeMode(ExactColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(GridSearchColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(UnitColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(UncertaintyColumn, QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setExact(std::nullopt);
    setGridSearch(false);
    setUncertainties(std::nullopt);
}

// NaN stands for "no figures" too, so an absent set and a single undefined figure reach "-" by the
// same path.
void FiguresPane::setExact(const std::optional<model::ExactFigures> &figures)
{
    // A dark cell's FF is not a number there.
    const std::optional<model::CurveFigures> values =
        figures ? std::optional(model::asCurveFigures(*figures)) : std::nullopt;
    for (int row = 0; row < rowCount(); ++row) {
        // `value` in figureFields is a pointer to member: the row's entry picks its figure out of
        // the struct.
        const double value = values ? (*values).*model::figureFields[std::size_t(row)].value : NAN;
        setCell(row, ExactColumn, std::isnan(value) ? missing : significantNumberText(value, exactDigits, m_separator));
    }
}

void FiguresPane::setUncertainties(const std::optional<model::ExactFigures> &errors)
{
    setColumnHidden(UncertaintyColumn, !errors);
    const std::optional<model::CurveFigures> values =
        errors ? std::optional(model::asCurveFigures(*errors)) : std::nullopt;
    for (int row = 0; row < rowCount(); ++row) {
        const double error = values ? (*values).*model::figureFields[std::size_t(row)].value : NAN;
        // NaN leaves the cell blank, infinity is shown as undetermined, and a finite error gets
        // "±" and 3 significant digits.
        setCell(row, UncertaintyColumn,
                std::isnan(error)   ? QString()
                : std::isinf(error) ? tr("決まらない")
                                    : "± " + significantNumberText(error, uncertaintyDigits, m_separator));
    }
}

void FiguresPane::setGridSearch(bool shown, const std::optional<model::CurveFigures> &figures)
{
    setColumnHidden(GridSearchColumn, !shown);
    for (int row = 0; row < rowCount(); ++row) {
        const model::FigureField &figure = model::figureFields[std::size_t(row)];
        // Decimals are fixed for each figure here, unlike the significant digits of the exact
        // column. The cells are written even while the column is hidden.
        setCell(row, GridSearchColumn,
                figures ? QString::fromStdString(fp::formatFloat((*figures).*figure.value, figure.decimals, m_separator))
                        : missing);
    }
}

QString FiguresPane::tableText() const
{
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        text += verticalHeaderItem(row)->text();
        for (int column = 0; column < columnCount(); ++column) {
            // With the grid search and the uncertainties hidden, a line is the name, the exact
            // figure and the unit; a visible uncertainty column comes last.
            if (!isColumnHidden(column))
                text += '\t' + item(row, column)->text();
        }
        text += '\n';
    }
    return text;
}

void FiguresPane::setCell(int row, int column, const QString &text)
{
    // An existing item only gets new text, so its alignment is set once, when it is made. After
    // setItem the table owns the item.
    if (QTableWidgetItem *cell = item(row, column)) {
        cell->setText(text);
        return;
    }
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(column == UnitColumn || column == UncertaintyColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                                               : Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, column, cell);
}
