// mirelka-cli: the same run as the window's Start, with the figures written to standard output.

#include "cli/clioptions.h"
#include "cli/pngchart.h"
#include "model/characteristicrun.h"
#include "model/figurelist.h"
#include "platform/messagetext.h"
#include "platform/numbertext.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace {

constexpr char separator = '.';

void writeFigures(std::ostream &out, const model::CurveFigures &figures)
{
    for (const model::FigureField &field : model::figureFields) {
        std::string line = field.name;
        line.resize(6, ' ');
        line += fp::formatFloat(figures.*field.value, field.decimals, separator);
        if (*field.unit)
            line += std::string("  ") + field.unit;
        out << line << '\n';
    }
}

std::string jsonNumber(double value)
{
    return std::isfinite(value) ? fp::shortestText(value) : "null";
}

void writeJson(std::ostream &out, const model::RunOutcome &outcome)
{
    out << '{';
    for (const model::FigureField &field : model::figureFields)
        out << '"' << field.name << "\":" << jsonNumber(outcome.figures.*field.value) << ',';
    out << "\"points\":" << outcome.points << ",\"unconverged\":" << outcome.unconverged << "}\n";
}

void writePoints(std::ostream &out, const std::vector<model::SweepPoint> &points)
{
    out << "V,I,converged\n";
    for (const model::SweepPoint &p : points)
        out << fp::shortestText(p.V) << ',' << fp::shortestText(p.I) << ',' << (p.converged ? 1 : 0)
            << '\n';
}

void fail(const std::string &message)
{
    std::cerr << "mirelka-cli: " << fp::withFullStop(message) << '\n';
}

void cannotWrite(const std::string &fileName)
{
    fail("cannot write '" + fileName + "'.");
}

int run(const cli::Options &options)
{
    std::vector<model::SweepPoint> points;
    model::RunHooks hooks;
    hooks.expOverflow = [] { std::cerr << "mirelka-cli: exp: OVERFLOW error\n"; };
    if (!options.pointsFile.empty())
        hooks.everyPoint = [&points](const model::SweepPoint &p) { points.push_back(p); };
    std::optional<cli::PngChart> png;
    if (!options.pngFile.empty()) {
        png.emplace();
        hooks.plot = [&png](const model::SweepPoint &p) { png->plot(p); };
    }

    const bool pointsToStdout = options.pointsFile == "-";
    auto flushPoints = [&]() -> bool {
        if (options.pointsFile.empty())
            return true;
        if (pointsToStdout) {
            writePoints(std::cout, points);
            return true;
        }
        std::ofstream file(options.pointsFile, std::ios::binary);
        writePoints(file, points);
        file.close();
        if (!file) {
            cannotWrite(options.pointsFile);
            return false;
        }
        return true;
    };

    auto savePng = [&]() -> bool {
        if (!png || png->save(options.pngFile))
            return true;
        cannotWrite(options.pngFile);
        return false;
    };

    model::RunOutcome outcome;
    try {
        outcome = model::runCharacteristic(model::readCellParameters(options.texts, separator), hooks);
    } catch (const std::exception &e) {
        flushPoints();
        savePng();
        fail(e.what());
        return 1;
    }
    const bool pointsWritten = flushPoints();
    const bool pngWritten = savePng();
    if (!pointsWritten || !pngWritten)
        return 1;
    if (pointsToStdout)
        return 0;
    if (options.json)
        writeJson(std::cout, outcome);
    else
        writeFigures(std::cout, outcome.figures);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string error;
    const auto options = cli::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "mirelka-cli: " << error << '\n' << cli::usageLine() << '\n';
        return 2;
    }
    if (options->help) {
        std::cout << cli::helpText();
        return 0;
    }
    if (options->version) {
        std::cout << "mirelka-cli 1.1\n";
        return 0;
    }
    return run(*options);
}
