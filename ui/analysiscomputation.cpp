#include "ui/analysiscomputation.h"

#include "fit/curvereader.h"
#include "model/characteristicrun.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace analysis {

ExactView solveExact(const model::DeviceParameters &device)
{
    ExactView view;
    try {
        const model::ExactDevice exact(device);
        const model::ExactFigures figures = exact.figures();
        const model::CurveRange range = model::defaultCurveRange(figures.Voc);
        view.curve = exact.curve(range.from, range.step, 0, range.count);
        view.figures = figures;
    } catch (const std::exception &error) {
        view = {};
        view.error = error.what();
    }
    return view;
}

GridSearchView runGridSearch(const model::CellParameters &cell)
{
    GridSearchView view;
    model::RunHooks hooks;
    hooks.plot = [&view](const model::SweepPoint &point) { view.points.push_back({point.V, point.I}); };
    try {
        view.figures = model::runCharacteristic(cell, hooks).figures;
    } catch (const std::exception &error) {
        view.error = error.what();
    }
    return view;
}

std::vector<plot::FitPoint> residualPoints(const fit::MeasuredCurve &measured, const model::DeviceParameters &device)
{
    std::vector<plot::FitPoint> points;
    try {
        const model::ExactDevice exact(device);
        // Cells in series carry the same current, each at its share of the voltage.
        const double cells = device.conditions.cells;
        points.reserve(measured.V.size());
        for (std::size_t i = 0; i < measured.V.size(); ++i)
            points.push_back({measured.V[i], measured.I[i], exact.cell().current(measured.V[i] / cells)});
    } catch (const std::exception &) {
        points.clear();
    }
    return points;
}

MatrixView solveMatrix(const model::DeviceParameters &device)
{
    MatrixView view;
    try {
        view.matrix = model::conditionsMatrix(device);
    } catch (const std::exception &error) {
        view.error = error.what();
    }
    return view;
}

bool isDarkCurve(const fit::MeasuredCurve &measured)
{
    // A lit curve delivers its Pmax; a dark one only a point's noise across 0 A near 0 V, far
    // below the power it takes at its largest forward or reverse bias.
    constexpr double noiseShare = 1e-6;
    double delivered = 0, largest = 0;
    for (std::size_t i = 0; i < measured.V.size(); ++i) {
        const double power = measured.V[i] * measured.I[i];
        delivered = std::max(delivered, -power);
        largest = std::max(largest, std::fabs(power));
    }
    return delivered <= noiseShare * largest;
}

double rootMeanSquare(const std::vector<plot::FitPoint> &points)
{
    if (points.empty())
        return 0;
    double sum = 0;
    for (const plot::FitPoint &point : points)
        sum += (point.I - point.Ifit) * (point.I - point.Ifit);
    return std::sqrt(sum / double(points.size()));
}

} // namespace analysis
