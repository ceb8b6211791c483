#pragma once
// The pictures commands draw, as an interface without Qt. The Qt drawing (cli/qtdrawing.h) is a
// module of its own that the full program opens only when a command line asks for a picture
// (cli/drawingmodule.h), so that every other command starts without Qt; mirelka-cli has none and
// hands picture command lines over (cli/handover.h) before any command runs.

#include "model/cellparameters.h"
#include "model/conditions.h"
#include "model/exactcell.h"

#include <memory>
#include <string>
#include <vector>

namespace fit {
struct MeasuredCurve;
struct ConditionsCurve;
} // namespace fit
namespace study {
class CellGrid;
enum class StudyMode;
struct StudyRow;
} // namespace study

namespace cli {

/// The grid search's 250 x 250 chart, drawn point by point as the run goes.
class RunChart {
public:
    virtual ~RunChart() = default;
    /// Plots one point as the window's chart does.
    virtual void plot(const model::SweepPoint &point) = 0;
    /// The chart drawn so far as the bytes of a PNG file.
    virtual std::string pngBytes() const = 0;
};

/// A module's curve at the reference conditions with its figures and a datasheet's points, and
/// its curves at other irradiances.
struct DatasheetPlot {
    struct Curve {
        std::string name;
        std::vector<model::CurvePoint> points;
    };
    std::vector<model::CurvePoint> curve; ///< model sign
    model::ExactFigures figures;
    std::vector<model::CurvePoint> marks; ///< the datasheet's points, model sign
    std::vector<Curve> others;
};

/// The plot of a grid study, fed its rows as the study goes.
class StudyChart {
public:
    virtual ~StudyChart() = default;
    /// Takes the study's next row (rows come in grid order).
    virtual void add(const study::StudyRow &row) = 0;
    /// The seven figures of the rows taken so far, as the bytes of a PNG file.
    virtual std::string pngBytes() const = 0;
};

/// What a program can draw.
class Drawing {
public:
    virtual ~Drawing() = default;
    /// Starts the grid search's empty chart.
    virtual std::unique_ptr<RunChart> runChart() const = 0;
    /// The exact I-V and P-V plot of a curve (model sign) with its figures marked, as PNG bytes.
    virtual std::string exactPlotPng(std::vector<model::CurvePoint> curve, const model::ExactFigures &figures) const = 0;
    /// A device's I-V and P-V plot (model sign) with Voc, Isc and the global maximum marked and
    /// labelled, and the other local maxima of power (`maxima`, model sign) marked, as PNG bytes.
    virtual std::string modulePlotPng(std::vector<model::CurvePoint> curve, const model::ExactFigures &figures,
                                      const std::vector<model::CurvePoint> &maxima) const = 0;
    /// Pmax and Eff of a conditions matrix against G, a line per Tcell, as PNG bytes.
    virtual std::string matrixPlotPng(const model::ConditionsMatrix &matrix) const = 0;
    /// A datasheet's device: its curves with the datasheet's points marked, as PNG bytes.
    virtual std::string datasheetPlotPng(const DatasheetPlot &plot) const = 0;
    /// A measured curve's points over the fitted device's curve with its figures, the residuals
    /// below (dark: |I| on a logarithmic axis, no figures, relative residuals), as PNG bytes.
    virtual std::string fitPlotPng(const fit::MeasuredCurve &curve, const model::ExactDevice &device,
                                   const model::ExactFigures &figures, bool dark) const = 0;
    /// Every curve's points with the fitted device at the curve's conditions, the device at the
    /// reference conditions with its figures, the residuals of all points below, as PNG bytes.
    virtual std::string conditionsPlotPng(const std::vector<fit::ConditionsCurve> &curves,
                                          const model::DeviceParameters &fitted,
                                          const model::ExactFigures &figures) const = 0;
    /// Starts the plot of a study of `grid` (at least one range); throws CliError (usage) when
    /// it would keep too many cells.
    virtual std::unique_ptr<StudyChart> studyChart(const study::CellGrid &grid, study::StudyMode mode) const = 0;
};

/// The program's drawing; throws std::logic_error when it has none.
const Drawing &drawing();

/// Makes `drawing` the program's (it must outlive every command).
void installDrawing(const Drawing &drawing);

} // namespace cli
