/*
 * Declares, checks and carries out an exact run. Parsing only stores the option texts;
 * checkExactOptions looks at their presence, and runExact reads them as numbers. runExact solves
 * the device first, derives the curve's range from the solved Voc, and opens the outputs after
 * that. The points are written before the plot, and the figures go to standard output last, if it
 * is still free.
 */
#include "cli/exactrun.h"

#include "cli/drawing.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/output.h"
#include "model/conditions.h"
#include "model/curverange.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "model/twodiodecell.h"
#include "model/pointstext.h"
#include "report/figurestext.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace cli {

namespace {

// An option not given stays empty rather than becoming 0, so that exactCurveRange can tell it from
// a given 0 and put in the default.
std::optional<double> readVoltage(const char *name, const std::optional<std::string> &text)
{
    return text ? std::optional<double>(optionNumber(name, *text)) : std::nullopt;
}

// The points in slices; from `whole` when the curve was solved whole for the plot.
void writePoints(Output &out, const model::ExactDevice &device, const model::CurveRange &range,
                 const std::vector<model::CurvePoint> &whole)
{
    out.write(model::curveTableHeader());
    // Without a plot only one slice is solved and held at a time, and an interruption is noticed
    // between slices.
    for (std::size_t first = 0; first < range.count; first += model::curveSlice) {
        stopIfInterrupted();
        const std::size_t count = std::min(model::curveSlice, range.count - first);
        // The inner min keeps the iterator valid when `whole` is empty: the offset is then 0 for
        // every slice. When it is not empty, it must hold all range.count points.
        const auto begin = whole.begin() + static_cast<std::ptrdiff_t>(std::min(first, whole.size()));
        out.write(model::curveTableRows(whole.empty() ? model::exactCurveSlice(device, range, first)
                                                      : std::vector<model::CurvePoint>(begin, begin + count)));
    }
    out.finish();
}

// Needs a drawing installed beforehand, as drawing() throws without one.
void writePlot(Output &out, std::vector<model::CurvePoint> curve, const model::ExactFigures &figures)
{
    out.write(drawing().exactPlotPng(std::move(curve), figures));
    out.finish();
}

} // namespace

// The parser keeps references to the members of `options` and fills them while parsing, so
// `options` must outlive that.
void addExactOptions(CLI::App &app, ExactOptions &options)
{
    app.add_flag("--exact", options.enabled,
                 "solve the cell equation exactly, for a cell or module of\n"
                 "any size: figures with 10 significant digits (JSON adds Vmp\n"
                 "and Imp), --points as V,I, --png an 800 x 600 I-V and P-V plot")
        ->group("Exact mode");
    // A repeated option is no error, the last one counts: "--step 0.01 --step 0.002" gives 0.002.
    const auto voltage = [&](const std::string &flag, std::optional<std::string> &text, const std::string &description) {
        app.add_option(flag, text, description)
            ->type_name("V")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Exact mode");
    };
    voltage("--from", options.from, "first voltage of the curve (default -0.2)");
    voltage("--step", options.step, "voltage step of the curve (default 0.001)");
    voltage("--to", options.to, "last voltage (default 0.8, or the first step at or\nbeyond Voc when Voc is higher)");
    addSecondDiodeOptions(app, options.Jo2, options.n2, "Exact mode");
    addConditionOptions(app, options.conditions, "Exact mode: conditions and modules");
}

model::SecondDiode secondDiode(const ExactOptions &options)
{
    return readSecondDiode(options.Jo2, options.n2);
}

// Only presence counts here, so even "--from abc" without --exact is reported as a usage error,
// not as a bad number.
void checkExactOptions(const ExactOptions &options)
{
    if (options.enabled)
        return;
    for (const auto &[flag, text] : {std::pair{"--from", &options.from},
                                     {"--step", &options.step},
                                     {"--to", &options.to},
                                     {"--Jo2", &options.Jo2},
                                     {"--n2", &options.n2}}) {
        if (*text)
            throw CliError(std::string(flag) + " needs --exact", ExitStatus::Usage);
    }
    // options.conditions runs parallel to model::conditionFields: entry i holds the text of the
    // option named by field i.
    for (std::size_t i = 0; i < model::conditionFields.size(); ++i) {
        if (options.conditions[i])
            throw CliError(std::string("--") + model::conditionFields[i].name + " needs --exact", ExitStatus::Usage);
    }
}

ExitStatus runExact(const model::CellParameters &p, const ExactOptions &options, const RunOutputs &outputs)
{
    // Without --Jo2 and the conditions the device is the one-diode cell, bit for bit.
    model::DeviceParameters device = deviceAt(p, options.conditions);
    warnOfCelsius(device);
    // Has to be set before the device is solved on the next line, or the figures would be those of
    // a single diode.
    device.second = secondDiode(options);
    const model::ExactDevice solved(device);
    const model::ExactFigures figures = solved.figures();
    // The figures are solved first because the curve's default end depends on their Voc.
    const model::CurveRange range =
        model::exactCurveRange(readVoltage("from", options.from), readVoltage("step", options.step),
                               readVoltage("to", options.to), figures.Voc);
    model::requireFiniteCurrents(solved, range);
    const std::vector<std::string> warnings = report::figureWarnings(figures, device.conditions.cells);

    // Opened once everything is read and checked, so that a refusal leaves the files untouched.
    std::optional<Output> points;
    std::optional<Output> png;
    if (!outputs.points.empty())
        points.emplace(outputs.points);
    if (!outputs.png.empty())
        png.emplace(outputs.png);
    catchInterruption();
    // Filled only for a plot, which needs every point at once; the table then reuses these points
    // instead of solving them again. Left empty, it tells writePoints to solve slice by slice.
    std::vector<model::CurvePoint> whole;
    if (png)
        whole = solved.curve(range.from, range.step, 0, range.count);
    if (points)
        writePoints(*points, solved, range, whole);
    if (png) {
        stopIfInterrupted();
        // Gives the curve away, so the points must have been written by now.
        writePlot(*png, std::move(whole), figures);
    }
    for (const std::string &warning : warnings)
        printError("warning: " + warning);
    // Once the points or the picture went to standard output, the figures are left out, as they
    // would mix with that data.
    if (Output::isStandardOutput(outputs.points) || Output::isStandardOutput(outputs.png))
        return ExitStatus::Success;
    Output out("-");
    // The last argument tells whether --Jo2 was given, not whether it is above zero: "--Jo2 0"
    // still counts.
    const report::Json json =
        report::exactDeviceJson(device, solved.cell().parameters(), figures, range.count,
                                model::anyConditionGiven(options.conditions), options.Jo2.has_value());
    out.write(outputs.json ? report::jsonText(json) + '\n' : report::exactFiguresText(figures));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
