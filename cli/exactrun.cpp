#include "cli/exactrun.h"

#include "cli/drawing.h"
#include "cli/figurestext.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/output.h"
#include "model/exactcell.h"
#include "model/parametertable.h"
#include "model/twodiodecell.h"
#include "model/pointstext.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace cli {

namespace {

// A long curve is solved and written in slices of this many points, so that its text never
// has to be held whole and Ctrl+C ends it between two slices.
constexpr std::size_t slice = 1 << 16;

struct Range {
    double from;
    double step;
    std::size_t count;
};

double readOr(const std::optional<std::string> &text, double otherwise)
{
    return text ? fp::textToFloat(*text, separator) : otherwise;
}

Range curveRange(const ExactOptions &options, double Voc)
{
    const model::CurveRange standard = model::defaultCurveRange(Voc);
    const double from = readOr(options.from, standard.from);
    const double step = readOr(options.step, standard.step);
    if (!(step > 0))
        throw CliError("--step must be greater than 0", ExitStatus::Failed);
    const double to = readOr(options.to, model::defaultCurveEnd(from, step, Voc));
    if (!(to >= from))
        throw CliError(!options.to ? "--from must not lie beyond the curve's default end, 0.8 V or Voc when higher"
                                          : "--to must not be below --from",
                       ExitStatus::Failed);
    const std::size_t count = model::pointCount(from, step, to);
    if (count > maxCurvePoints)
        throw CliError("the curve from --from to --to by --step must have at most " + std::to_string(maxCurvePoints) +
                           " points",
                       ExitStatus::Failed);
    return {from, step, count};
}

// The current grows with the voltage, so a curve holds a number beyond a double only at an end;
// such a curve is refused before anything is written, as figures beyond a double are.
void requireFiniteCurrents(const model::TwoDiodeCell &cell, const Range &range)
{
    if (range.count == 0)
        return;
    for (const double V : {range.from, range.from + static_cast<double>(range.count - 1) * range.step}) {
        if (!std::isfinite(cell.current(V)))
            throw CliError("the current at " + fp::shortestText(V) +
                               " V lies beyond the range of a double; end the curve lower with --to",
                           ExitStatus::Failed);
    }
}

// The points in slices; from `whole` when the curve was solved whole for the plot.
void writePoints(Output &out, const model::TwoDiodeCell &cell, const Range &range,
                 const std::vector<model::CurvePoint> &whole)
{
    out.write(model::curveTableHeader());
    for (std::size_t first = 0; first < range.count; first += slice) {
        stopIfInterrupted();
        const std::size_t count = std::min(slice, range.count - first);
        const auto begin = whole.begin() + static_cast<std::ptrdiff_t>(std::min(first, whole.size()));
        out.write(model::curveTableRows(whole.empty() ? cell.curve(range.from, range.step, first, count)
                                                      : std::vector<model::CurvePoint>(begin, begin + count)));
    }
    out.finish();
}

void writePlot(Output &out, std::vector<model::CurvePoint> curve, const model::ExactFigures &figures)
{
    out.write(drawing().exactPlotPng(std::move(curve), figures));
    out.finish();
}

} // namespace

void addExactOptions(CLI::App &app, ExactOptions &options)
{
    app.add_flag("--exact", options.enabled,
                 "solve the cell equation exactly, for a cell or module of\n"
                 "any size: figures with 10 significant digits (JSON adds Vmp\n"
                 "and Imp), --points as V,I, --png an 800 x 600 I-V and P-V plot")
        ->group("Exact mode");
    const auto voltage = [&](const std::string &flag, std::optional<std::string> &text, const std::string &description) {
        app.add_option(flag, text, description)
            ->type_name("V")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Exact mode");
    };
    voltage("--from", options.from, "first voltage of the curve (default -0.2)");
    voltage("--step", options.step, "voltage step of the curve (default 0.001)");
    voltage("--to", options.to, "last voltage (default 0.8, or the first step at or\nbeyond Voc when Voc is higher)");
    for (const auto &[field, text] : {std::pair{&model::secondDiodeFields[0], &options.Jo2}, {&model::secondDiodeFields[1], &options.n2}}) {
        const std::string unit = *field->unit ? std::string(", ") + field->unit : std::string();
        app.add_option(std::string("--") + field->name, *text,
                       std::string(field->description) + unit + " (default " + field->defaultText + ")")
            ->type_name("TEXT")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Exact mode");
    }
}

model::SecondDiode secondDiode(const ExactOptions &options)
{
    model::SecondDiode second;
    for (const auto &[field, text] : {std::pair{&model::secondDiodeFields[0], &options.Jo2}, {&model::secondDiodeFields[1], &options.n2}}) {
        if (!*text)
            continue;
        try {
            second.*field->value = fp::textToFloat(**text, separator);
        } catch (const std::exception &e) {
            throw CliError(std::string("--") + field->name + ": " + e.what(), ExitStatus::Failed);
        }
    }
    return second;
}

void checkExactOptions(const ExactOptions &options)
{
    if (options.enabled)
        return;
    for (const auto &[flag, text] : {std::pair{"--from", &options.from}, {"--step", &options.step}, {"--to", &options.to},
                                     {"--Jo2", &options.Jo2}, {"--n2", &options.n2}}) {
        if (*text)
            throw CliError(std::string(flag) + " needs --exact", ExitStatus::Usage);
    }
}

ExitStatus runExact(const model::CellParameters &p, const ExactOptions &options, const RunOutputs &outputs)
{
    // Without --Jo2 the cell is the one-diode cell, bit for bit.
    const model::SecondDiode second = secondDiode(options);
    const model::TwoDiodeCell cell(p, second);
    const model::ExactFigures figures = cell.figures();
    const Range range = curveRange(options, figures.Voc);
    requireFiniteCurrents(cell, range);
    const std::vector<std::string> warnings = figureWarnings(figures);

    // Opened once everything is read and checked, so that a refusal leaves the files untouched.
    std::optional<Output> points;
    std::optional<Output> png;
    if (!outputs.points.empty())
        points.emplace(outputs.points);
    if (!outputs.png.empty())
        png.emplace(outputs.png);
    catchInterruption();
    std::vector<model::CurvePoint> whole;
    if (png)
        whole = cell.curve(range.from, range.step, range.count);
    if (points)
        writePoints(*points, cell, range, whole);
    if (png) {
        stopIfInterrupted();
        writePlot(*png, std::move(whole), figures);
    }
    for (const std::string &warning : warnings)
        printError("warning: " + warning);
    if (Output::isStandardOutput(outputs.points) || Output::isStandardOutput(outputs.png))
        return ExitStatus::Success;
    Output out("-");
    Json json = exactRunJson(figures, range.count);
    if (options.Jo2) {
        json["Jo2"] = jsonNumber(second.Jo2);
        json["n2"] = jsonNumber(second.n2);
    }
    if (!warnings.empty())
        json["warnings"] = warnings;
    out.write(outputs.json ? jsonText(json) + '\n' : exactFiguresText(figures));
    out.finish();
    return ExitStatus::Success;
}

} // namespace cli
