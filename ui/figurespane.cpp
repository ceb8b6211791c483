#include "ui/figurespane.h"

#include "model/figurelist.h"
#include "platform/numbertext.h"
#include "ui/decimalseparator.h"

#include <QHeaderView>

namespace {

enum Column { ExactColumn, DocumentedColumn, UnitColumn, ColumnCount };
constexpr int exactDigits = 10; // as `mirelka-cli --exact` writes the figures
const QString missing = QStringLiteral("-");

// The exact figures in the order and record of the figure list; a dark cell's FF is missing.
std::optional<double> exactFigure(const model::ExactFigures &f, std::size_t i)
{
    const std::array<std::optional<double>, 7> values{f.Voc, f.Isc, f.Pmax, f.FF, f.efficiency, f.Roc, f.Rsc};
    return values[i];
}

} // namespace

FiguresPane::FiguresPane(char separator, QWidget *parent)
    : QTableWidget(int(model::figureFields.size()), ColumnCount, parent)
    , m_separator(separator)
{
    setHorizontalHeaderLabels({QStringLiteral("厳密解"), QStringLiteral("格子探索"), QStringLiteral("単位")});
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
    horizontalHeader()->setSectionResizeMode(DocumentedColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(UnitColumn, QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setExact(std::nullopt);
    setDocumented(false);
}

void FiguresPane::setExact(const std::optional<model::ExactFigures> &figures)
{
    for (int row = 0; row < rowCount(); ++row) {
        const std::optional<double> value = figures ? exactFigure(*figures, std::size_t(row)) : std::nullopt;
        setCell(row, ExactColumn,
                value ? significantNumberText(*value, exactDigits, m_separator)
                      : missing);
    }
}

void FiguresPane::setDocumented(bool shown, const std::optional<model::CurveFigures> &figures)
{
    setColumnHidden(DocumentedColumn, !shown);
    for (int row = 0; row < rowCount(); ++row) {
        const model::FigureField &figure = model::figureFields[std::size_t(row)];
        setCell(row, DocumentedColumn,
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
            if (!isColumnHidden(column))
                text += '\t' + item(row, column)->text();
        }
        text += '\n';
    }
    return text;
}

void FiguresPane::setCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *cell = item(row, column)) {
        cell->setText(text);
        return;
    }
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(column == UnitColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    setItem(row, column, cell);
}
