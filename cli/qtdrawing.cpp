#include "cli/qtdrawing.h"

#include "cli/drawing.h"
#include "cli/pngchart.h"
#include "plot/ivplot.h"
#include "plot/matrixplot.h"
#include "qtchart/offscreenapplication.h"

#include <QApplication>

namespace cli {

namespace {

class QtDrawing : public Drawing {
public:
    std::unique_ptr<RunChart> runChart() const override { return std::make_unique<PngChart>(); }

    std::string exactPlotPng(std::vector<model::CurvePoint> curve, const model::ExactFigures &figures) const override
    {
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
        for (const DatasheetPlot::Curve &other : plot.others)
            data.references.push_back({QString::fromStdString(other.name), other.points});
        return plot::renderPng(data, plot::ivPlotSize).toStdString();
    }
};

} // namespace

void installQtDrawing()
{
    static const QtDrawing qtDrawing;
    installDrawing(qtDrawing);
}

} // namespace cli
