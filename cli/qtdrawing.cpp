/*
 * Implements the Drawing interface with Qt. Most methods start an off-screen application, gather
 * their arguments into a plot's data, have it rendered and return the PNG bytes as a string. The
 * run chart and the study chart are instead objects that the caller feeds point by point or row by
 * row before asking for the bytes. The drawing object itself has no state, so one shared instance
 * serves all callers.
 */
#include "cli/qtdrawing.h"

#include "cli/pngchart.h"
#include "cli/studyplotrows.h"
#include "fit/conditionsfit.h"
#include "fit/curvereader.h"
#include "platform/numbertext.h"
#include "plot/fitplot.h"
#include "plot/ivplot.h"
#include "plot/matrixplot.h"
#include "plot/studyplot.h"
#include "qtchart/offscreenapplication.h"

#include <QApplication>

#include <algorithm>

namespace cli {

namespace {

// Counts both ends, so steps are the span divided by 1000: from 0 to 0.6 V a point lies every
// 0.0006 V.
constexpr std::size_t fittedCurvePoints = 1001;

class QtStudyChart : public StudyChart {
public:
    QtStudyChart(const study::CellGrid &grid, study::StudyMode mode)
        : m_rows(grid, mode)
    {
    }

    void add(const study::StudyRow &row) override { m_rows.add(row); }

    // The application lives only for this call, while the rows stay in the object; rows added
    // later show up in the next call's image.
    std::string pngBytes() const override
    {
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        return plot::renderPng(m_rows.data()).toStdString();
    }

private:
    StudyPlotRows m_rows;
};

class QtDrawing : public Drawing {
public:
    // This chart keeps its application as a member, since it draws while points arrive and not
    // only at the end.
    std::unique_ptr<RunChart> runChart() const override { return std::make_unique<PngChart>(); }

    std::string exactPlotPng(std::vector<model::CurvePoint> curve, const model::ExactFigures &figures) const override
    {
        // Held in a local declared before the plot data, so it is destroyed after the data and is
        // still there while rendering.
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        plot::IvPlotData data;
        data.curve = std::move(curve);
        data.figures = figures;
        return plot::renderPng(data, plot::ivPlotSize).toStdString();
    }

    std::string modulePlotPng(std::vector<model::CurvePoint> curve, const model::ExactFigures &figures,
                              const std::vector<model::CurvePoint> &maxima) const override
    {
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        plot::IvPlotData data;
        data.curve = std::move(curve);
        data.figures = figures;
        // The maxima are passed on as given; the global one is not filtered out here.
        data.otherMaxima = maxima;
        return plot::renderPng(data, plot::ivPlotSize).toStdString();
    }

    std::string matrixPlotPng(const model::ConditionsMatrix &matrix) const override
    {
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        return plot::renderMatrixPng(matrix);
    }

    std::string datasheetPlotPng(const DatasheetPlot &plot) const override
    {
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        plot::IvPlotData data;
        data.curve = plot.curve;
        data.figures = plot.figures;
        data.measuredPoints = plot.marks;
        data.names.curve = QStringLiteral("I–V, 1000 W/m²");
        data.names.measured = QStringLiteral("datasheet");
        // Each further curve becomes a named reference line beside the main one.
        for (const DatasheetPlot::Curve &other : plot.others)
            data.references.push_back({QString::fromStdString(other.name), other.points});
        return plot::renderPng(data, plot::ivPlotSize).toStdString();
    }

    // The measured points over the fitted curve, the residuals below; the plot thins long data.
    std::string fitPlotPng(const fit::MeasuredCurve &curve, const model::ExactDevice &device,
                           const model::ExactFigures &figures, bool dark) const override
    {
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        plot::FitPlotData data;
        data.measured.reserve(curve.V.size());
        for (std::size_t k = 0; k < curve.V.size(); ++k)
            data.measured.push_back({curve.V[k], curve.I[k], device.current(curve.V[k])});
        // Searches for the ends because the points need not be in order of voltage. The curve must
        // hold at least one point, as both iterators are dereferenced.
        const auto [low, high] = std::minmax_element(curve.V.begin(), curve.V.end());
        data.fittedCurve = device.curve(*low, (*high - *low) / (fittedCurvePoints - 1), 0, fittedCurvePoints);
        // A dark curve gets a logarithmic plot and no figures.
        if (!dark)
            data.figures = figures;
        data.logarithmic = dark;
        return plot::renderPng(data).toStdString();
    }

    // Every curve's points with the fitted device at its conditions as a muted line, the device
    // at the reference conditions with its figures, the residuals of all points below.
    std::string conditionsPlotPng(const std::vector<fit::ConditionsCurve> &curves, const model::DeviceParameters &fitted,
                                  const model::ExactFigures &figures) const override
    {
        const auto application = startOffscreenApplication<QApplication>("mirelka-cli");
        plot::FitPlotData data;
        // Starting from 0 and the reference Voc makes the reference curve reach from short circuit
        // to open circuit even if the measurements stop short. They can only widen it: with Voc
        // 0.6 V and points from -0.1 to 0.55 V it runs from -0.1 to 0.6 V.
        double low = 0, high = figures.Voc;
        for (const fit::ConditionsCurve &c : curves) {
            // Each curve is compared with the device at its own light and temperature; using the
            // reference device would put the change of conditions into the residuals.
            const model::ExactDevice device(fit::atConditions(fitted, c));
            for (std::size_t k = 0; k < c.curve.V.size(); ++k)
                data.measured.push_back({c.curve.V[k], c.curve.I[k], device.current(c.curve.V[k])});
            const auto [first, last] = std::minmax_element(c.curve.V.begin(), c.curve.V.end());
            low = std::min(low, *first);
            high = std::max(high, *last);
            // The label is just the two numbers, such as "800, 318.15"; the title set below says
            // which quantities and units they are.
            const QString name = QStringLiteral("%1, %2")
                                     .arg(QString::fromStdString(fp::shortestText(c.G)),
                                          QString::fromStdString(fp::shortestText(c.Tcell)));
            // The muted line spans only its own curve's voltages, not the common range.
            data.references.push_back(
                {name, device.curve(*first, (*last - *first) / (fittedCurvePoints - 1), 0, fittedCurvePoints)});
        }
        // Drawn after the loop, because low and high are final only once every curve has been
        // seen.
        const model::ExactDevice reference(fitted);
        data.fittedCurve = reference.curve(low, (high - low) / (fittedCurvePoints - 1), 0, fittedCurvePoints);
        data.figures = figures;
        data.names.curve = QStringLiteral("reference");
        data.title = QStringLiteral("The fitted device at each curve's G (W/m²), Tcell (K); reference 1000 W/m², %1 K")
                         .arg(QString::fromStdString(fp::shortestText(fitted.cell.T)));
        return plot::renderPng(data).toStdString();
    }

    std::unique_ptr<StudyChart> studyChart(const study::CellGrid &grid, study::StudyMode mode) const override
    {
        return std::make_unique<QtStudyChart>(grid, mode);
    }
};

} // namespace

const Drawing &qtDrawing()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // but do not own it.
    static const QtDrawing drawing;
    return drawing;
}

} // namespace cli
