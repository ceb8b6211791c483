/*
 * Fits one measured curve and flattens the outcome into a CSV row whose columns line up with the
 * header. Both functions walk the same two lists, the fitted fields and model::figureFields, and
 * leave out the same two figures, so a change to one walk must be made in the other. Reading,
 * fitting and computing the figures run inside one try block, and a std::exception from there
 * becomes the text of the last column instead of leaving the function.
 */
#include "cli/fitrow.h"

#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/exactcell.h"
#include "model/figurelist.h"
#include "platform/numbertext.h"

#include <cmath>
#include <exception>
#include <vector>

namespace cli {

namespace {

// Quoted when it holds a delimiter, a quote or a line end, its quotes doubled.
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the field is written twice, so a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string numberField(double value)
{
    return std::isfinite(value) ? fp::shortestText(value) : std::string();
}

std::vector<double> fittedValues(const std::string &path, double T, double S)
{
    fit::FitOptions options;
    options.S = S;
    options.T = T;
    const fit::FitResult r = fit::fitCurve(fit::readCurveFile(path), options);
    std::vector<double> values;
    for (std::size_t k = 0; k < fit::fittedCount; ++k)
        values.push_back(r.cell.*fit::fittedField(k).value);
    values.push_back(r.rmse);
    values.push_back(r.maxResidual);
    const model::CurveFigures figures = model::asCurveFigures(model::ExactCell(r.cell).figures());
    for (const model::FigureField &field : model::figureFields)
        if (field.value != &model::CurveFigures::Roc && field.value != &model::CurveFigures::Rsc)
            values.push_back(figures.*field.value);
    return values;
}

} // namespace

std::string fitRowHeader()
{
    std::string header = "file,G,T";
    for (std::size_t k = 0; k < fit::fittedCount; ++k)
        header += std::string(",") + fit::fittedField(k).name;
    header += ",rmse,max_residual";
    for (const model::FigureField &field : model::figureFields)
        if (field.value != &model::CurveFigures::Roc && field.value != &model::CurveFigures::Rsc)
            header += std::string(",") + field.name;
    return header + ",error\n";
}

std::string fitRow(const std::string &path, const std::string &name, double G, double T, double S)
{
    std::string row = csvField(name) + ',' + numberField(G) + ',' + numberField(T);
    std::vector<double> values;
    std::string error;
    try {
        values = fittedValues(path, T, S);
    } catch (const std::exception &e) {
        error = e.what();
    }
    // Five parameters, two residual figures and five figures of the fitted cell.
    constexpr std::size_t columns = fit::fittedCount + 2 + 5;
    // After an exception `values` is still empty, so this makes 5 + 2 + 5 = 12 NANs, which
    // numberField turns into 12 empty fields. The count is kept by hand: a column added above
    // needs it raised, or resize would cut the last value off.
    values.resize(columns, NAN);
    for (const double value : values)
        row += ',' + numberField(value);
    // A message may hold commas or quotes too, so it is escaped like the name.
    return row + ',' + csvField(error) + '\n';
}

} // namespace cli
