#pragma once
// The I–V plot: a cell's curve with its P–V curve on a right axis, Voc, Isc and the maximum
// power point marked, and optional layers for comparing (kept curves, the grid search's
// points, a measured curve and its fit). Curves come in the model's sign (negative while the
// cell delivers power); the plot shows the delivered current, -I, and the power V * (-I).

#include "model/exactcell.h"
#include "plot/chartstyle.h"
#include "plot/plotfigure.h"

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace plot {

/// The default picture size of the I–V and fit plots.
inline constexpr QSize ivPlotSize{800, 600};

/// A kept curve drawn in a muted colour, with its legend name.
struct ReferenceCurve {
    QString name;
    std::vector<model::CurvePoint> points;
};

/// Measured points of one curve in their own colour and shape, drawn over the line of a device
/// at the curve's conditions in the same colour.
struct PointGroup {
    QString name;                          ///< its legend entry; empty for none
    std::vector<model::CurvePoint> points; ///< the measured points
    std::vector<model::CurvePoint> line;   ///< the device at their conditions; may be empty
    QColor colour;
    MarkerShape shape = MarkerShape::Circle;
};

/// A legend entry of its own, the key to what groups share: a colour (drawn as a line) or a
/// shape (drawn as a grey point).
struct KeyEntry {
    QString name;
    QColor colour;
    std::optional<MarkerShape> shape; ///< none: a line in colour
};

/// The legend names of the I–V plot's layers (a front end may translate them).
struct IvPlotNames {
    QString curve = QStringLiteral("I–V");
    QString power = QStringLiteral("P–V");
    QString gridSearch = QStringLiteral("grid search");
    QString measured = QStringLiteral("measured");
    QString fitted = QStringLiteral("fit");
};

/// Everything the I–V plot shows; every layer may be empty.
struct IvPlotData {
    std::vector<model::CurvePoint> curve;            ///< the cell's curve
    std::optional<model::ExactFigures> figures;      ///< marks Voc, Isc and the maximum power point
    bool showPower = true;                           ///< the P–V curve of curve on a right axis
    QString title;                                   ///< above the plot; empty for none
    std::vector<ReferenceCurve> references;          ///< kept curves
    std::vector<model::CurvePoint> gridSearchPoints; ///< the grid search's points
    std::vector<model::CurvePoint> measuredPoints;   ///< a measured curve's points
    std::vector<model::CurvePoint> fittedCurve;      ///< the curve fitted to them
    std::vector<PointGroup> groups;                  ///< measured curves each in its own colour and shape
    std::vector<KeyEntry> key;                       ///< legend entries after the groups'
    std::vector<model::CurvePoint> otherMaxima; ///< local maxima of power besides the figures' (marked, unlabelled)
    QString maximumNote;                        ///< a line under the Pmax label, e.g. a loss
    std::optional<model::CurvePoint> operatingPoint; ///< marked in red with its label
    QString operatingLabel;
    IvPlotNames names;
};

/// From so many legend entries a plot of groups has its legend beside the plot rather than above it.
inline constexpr std::size_t legendBesideFrom = 7;

/// Builds the auto-scaled I–V chart (the caller owns it).
std::unique_ptr<QChart> buildIvChart(const IvPlotData &data);

/// The voltage (V) under a point of an I–V chart's scene; none outside its plot area.
std::optional<double> ivVoltageAt(QChart &chart, QPointF scenePoint);

/// The I–V chart as a one-panel figure.
std::unique_ptr<PlotFigure> buildIvFigure(const IvPlotData &data);

/// The I–V plot as PNG bytes of size pixels.
QByteArray renderPng(const IvPlotData &data, QSize size = ivPlotSize);
/// The I–V plot as SVG bytes of size pixels.
QByteArray renderSvg(const IvPlotData &data, QSize size = ivPlotSize);

} // namespace plot
