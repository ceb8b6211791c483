#pragma once
// The fit plot: measured points with the fitted curve over them (the I–V plot's layers), and
// below it the residuals against the same voltage axis.

#include "fit/residualform.h"
#include "plot/ivplot.h"

namespace plot {

/// One measured point and the fitted cell's current at its voltage, both in the model's sign.
struct FitPoint {
    double V = 0;
    double I = 0;
    double Ifit = 0;
};

/// A run of the measured points drawn in its own colour and shape, in the residual panel too:
/// one curve of a fit across conditions.
struct FitGroup {
    QString name;                        ///< its legend entry; empty for none
    std::size_t count = 0;               ///< how many of the measured points, after the group before's
    std::vector<model::CurvePoint> line; ///< the fitted device at the curve's conditions
    QColor colour;
    MarkerShape shape = MarkerShape::Circle;
};

/// Everything the fit plot shows.
struct FitPlotData {
    std::vector<FitPoint> measured;             ///< the measured points
    std::vector<model::CurvePoint> fittedCurve; ///< the fitted cell's curve over their range
    std::optional<model::ExactFigures> figures; ///< the fitted cell's figures, marked on the curve
    std::vector<ReferenceCurve> references;     ///< further curves in muted colours, under the fitted one
    QString title;                              ///< above the plot; empty for none
    IvPlotNames names{QStringLiteral("fit"), QStringLiteral("P–V"), QStringLiteral("grid search"),
                      QStringLiteral("measured"), QStringLiteral("fit")};
    bool logarithmic = false;     ///< a dark curve: |I| on a logarithmic axis, without figures, relative residuals
    std::vector<FitGroup> groups; ///< the measured points in runs, each in its own colour and shape (not dark)
    std::vector<KeyEntry> key;    ///< legend entries after the groups'
};

/// Up to so many curves of a fit across conditions get a colour each.
inline constexpr std::size_t colourEachUpTo = 12;

/// The groups of curves measured at (G W/m², Tcell K), counts and lines left to fill: up to
/// colourEachUpTo a colour each, named by their conditions; more, a colour per irradiance and a
/// shape per cell temperature, with the key naming them.
std::pair<std::vector<FitGroup>, std::vector<KeyEntry>> conditionsGroups(
    const std::vector<std::pair<double, double>> &conditions);

/// The share of the largest current below which a dark plot leaves a current out (no logarithm
/// worth showing): the dark fit's own floor.
inline constexpr double darkCurrentFloor = fit::darkFloor;

/// What a residual panel shows of each point, measured against fitted current.
enum class ResidualScale {
    Current,     ///< measured minus fitted delivered current, A
    Logarithmic, ///< a dark fit's: the difference of their logarithms as the fit takes it, %
};

/// The residual of each point as the panel shows it (not finite where there is none): measured
/// minus fitted delivered current, A; or, for a dark fit, 100 (ln|I_fit| - ln|I|) % as the fit
/// takes it (asinh(I/2c), c its floor below the largest measured |I|), so that a forward current
/// measured 1 % above the fit reads about -1 %, with the sign the delivered current gives lit.
std::vector<double> residualValues(const std::vector<FitPoint> &points, ResidualScale scale);

/// The curve panel of a dark fit: the measured |I| as points and the fitted |I| as a line
/// against V, on a logarithmic current axis (currents below darkCurrentFloor of the largest are left out).
std::unique_ptr<QChart> buildDarkChart(const FitPlotData &data);

/// Builds the residual chart of points (residualValues in scale) against V, on a voltage axis
/// like above's bottom axis that follows its zooming (the caller owns it); with groups, each run
/// of points in its group's colour and shape.
std::unique_ptr<QChart> buildResidualChart(const std::vector<FitPoint> &points, const QChart &above,
                                           ResidualScale scale = ResidualScale::Current,
                                           const std::vector<FitGroup> &groups = {});

/// Puts the residual panel of points under the figure's first chart, with the fit plot's shares
/// of the height; the voltage axis' title moves to the residual panel.
void addResidualPanel(PlotFigure &figure, const std::vector<FitPoint> &points,
                      ResidualScale scale = ResidualScale::Current, const std::vector<FitGroup> &groups = {});

/// Keeps the plot areas of two charts shown one under the other in views of the same width on
/// the same left and right edges: a chart's margin grows where the other's axis is wider.
void alignUnder(QChart &below, QChart &above);

/// The fit plot: the curve panel over the residual panel.
std::unique_ptr<PlotFigure> buildFitFigure(const FitPlotData &data);

/// The fit plot as PNG bytes of size pixels.
QByteArray renderPng(const FitPlotData &data, QSize size = ivPlotSize);
/// The fit plot as SVG bytes of size pixels.
QByteArray renderSvg(const FitPlotData &data, QSize size = ivPlotSize);

} // namespace plot
