/*
 * Joins the figure table's names and units with the given texts, matched by index.
 */
#include "ui/resultstable.h"

QString resultsTable(const ResultTexts &texts)
{
    QString table;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const model::FigureField &figure = model::figureFields[i];
        table += QString::fromUtf8(figure.name) + '\t' + texts[i] + '\t' + QString::fromUtf8(figure.unit) + '\n';
    }
    return table;
}
