#pragma once
// The study plot: the seven figures of a parameter study, each in a small panel against the
// first varied parameter, one line per value of a second varied parameter. A missing figure (a
// failed cell, a fill factor that does not exist) leaves a gap in its line.

#include "plot/plotfigure.h"

#include <QChart>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace plot {

/// The default picture size of the study plot.
inline constexpr QSize studyPlotSize{1200, 800};

/// A varied parameter: its name and unit as the parameter table gives them, and its spacing.
struct StudyParameter {
    QString name;
    QString unit;
    bool logarithmic = false;
};

/// The seven figures of one cell in model::figureFields order (Voc, Isc, Pmax, FF, Eff, Roc,
/// Rsc), Isc positive; none where the cell failed or the figure does not exist.
using StudyFigures = std::array<std::optional<double>, 7>;

/// One line: the figures at each value of the first parameter, for one value of the second.
struct StudyLine {
    double value = 0;                  ///< the second parameter's value (unused without one)
    std::vector<double> x;             ///< the first parameter's values
    std::vector<StudyFigures> figures; ///< the figures at each of them
};

/// Everything the study plot shows.
struct StudyPlotData {
    StudyParameter x;                     ///< the first varied parameter
    std::optional<StudyParameter> family; ///< the second, one line per value
    std::vector<StudyLine> lines;
    QString title; ///< above the panels; empty for none
};

/// One figure's chart (figure indexes model::figureFields), with the lines' legend when asked.
std::unique_ptr<QChart> buildStudyChart(const StudyPlotData &data, std::size_t figure, bool legend);

/// The study plot: seven panels on a 4 x 2 grid, the legend of the lines in the eighth cell.
std::unique_ptr<PlotFigure> buildStudyFigure(const StudyPlotData &data);

/// The study plot as PNG bytes of size pixels.
QByteArray renderPng(const StudyPlotData &data, QSize size = studyPlotSize);
/// The study plot as SVG bytes of size pixels.
QByteArray renderSvg(const StudyPlotData &data, QSize size = studyPlotSize);

} // namespace plot
