/*
 * Recasts a conditions matrix as a parameter study and draws two of its figures, one panel above
 * the other, into a PNG. Figures travel as positions in model::figureFields: the conversion fills
 * them in that order, and figureIndex() finds the position of the one a panel shows.
 */
#include "plot/matrixplot.h"

#include "model/figurelist.h"
#include "plot/plotfigure.h"
#include "plot/studyplot.h"

#include <QChart>

namespace plot {

namespace {

// The matrix as a study of G with a family of temperatures; the study plot's panels draw it.
StudyPlotData asStudy(const model::ConditionsMatrix &matrix)
{
    StudyPlotData data;
    data.x = {QStringLiteral("G"), QStringLiteral("W/m^2"), false};
    data.family = StudyParameter{QStringLiteral("Tcell"), QStringLiteral("K"), false};
    // A listed temperature without rows still yields an empty line, and rows at an unlisted
    // temperature are left out.
    for (const double Tcell : model::matrixTemperatures) {
        StudyLine line;
        line.value = Tcell;
        for (const model::MatrixRow &row : matrix.rows) {
            // The comparison is exact, so a row must carry the very double from the list.
            if (row.Tcell != Tcell)
                continue;
            const model::CurveFigures f = model::asCurveFigures(row.figures);
            StudyFigures figures;
            for (std::size_t i = 0; i < model::figureFields.size(); ++i)
                figures[i] = f.*model::figureFields[i].value;
            line.x.push_back(row.G);
            line.figures.push_back(figures);
        }
        data.lines.push_back(std::move(line));
    }
    return data;
}

// The loop has no end check: value must be one of the members in figureFields.
std::size_t figureIndex(double model::CurveFigures::*value)
{
    std::size_t i = 0;
    while (model::figureFields[i].value != value)
        ++i;
    return i;
}

} // namespace

std::string renderMatrixPng(const model::ConditionsMatrix &matrix, QSize size)
{
    const StudyPlotData data = asStudy(matrix);
    PlotFigure figure;
    figure.addChart(buildStudyChart(data, figureIndex(&model::CurveFigures::Pmax), true).release(), 0, 0);
    figure.addChart(buildStudyChart(data, figureIndex(&model::CurveFigures::efficiency), false).release(), 1, 0);
    figure.setRowStretch(0, 6); // the legend takes a strip of the upper panel
    figure.setRowStretch(1, 5);
    return renderPng(figure, size).toStdString();
}

} // namespace plot
