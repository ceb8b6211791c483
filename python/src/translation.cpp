// The translation of a measured curve to other conditions, the coefficients determined from a
// device's curves and a curve's own figures, as `mirelka-cli translate`, `coefficients --json`
// and `curve --json` give them.

#include "python/src/bindings.h"

#include "cli/coefficientsreport.h"
#include "cli/jsontext.h"
#include "cli/measuredfiguresreport.h"
#include "fit/coefficients.h"
#include "fit/iec60891.h"
#include "fit/measuredfigures.h"
#include "platform/numbertext.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace pybindings {

namespace {

using namespace py::literals;

using GT = std::pair<double, double>;

// Turns the keyword dict into the coefficient struct by looking each name up in
// fit::coefficientFields. Fields that were not named keep their default, which translate relies on
// when it lays the keywords over a file's set.
fit::TranslationCoefficients coefficients(const std::map<std::string, double> &given)
{
    fit::TranslationCoefficients c;
    for (const auto &[name, value] : given) {
        if (name == "epsilon") {
            c.epsilon = value;
            continue;
        }
        bool known = false;
        for (const fit::CoefficientField &field : fit::coefficientFields)
            if (name == field.name) {
                // field.value is a pointer to member, so a row of the table ties a name to the
                // struct field it fills.
                c.*field.value = value;
                known = true;
            }
        // A misspelt name raises an error instead of being silently left out of the translation.
        if (!known)
            throw std::invalid_argument("'" + name + "' is not a coefficient of the translation");
    }
    return c;
}

// `found`: the JSON of coefficientsJson, whose coefficients (and target) stand where neither
// `given` nor `to` says otherwise.
py::tuple translate(const Doubles &v, const Doubles &i, const GT &from, const std::optional<GT> &to, int procedure,
                    const std::map<std::string, double> &given, const std::optional<std::string> &sign,
                    const std::optional<std::string> &found)
{
    // Checked before the cast below, so that only these three numbers ever become a
    // fit::Procedure; 3 is refused.
    if (procedure != 1 && procedure != 2 && procedure != 4)
        throw std::invalid_argument("procedure must be 1, 2 or 4");
    fit::TranslationRequest request;
    request.procedure = static_cast<fit::Procedure>(procedure);
    request.from = {from.first, from.second};
    std::optional<fit::Conditions> target;
    // The file is read for the chosen procedure, so request.procedure has to be set by now. Its
    // values go in first, and the arguments then override them.
    if (found) {
        const cli::CoefficientFile file = cli::readCoefficientsJson(*found, request.procedure);
        request.coefficients = file.coefficients;
        target = file.target;
    }
    if (to)
        target = fit::Conditions{to->first, to->second};
    if (!target)
        throw std::invalid_argument("to is needed (or a coefficient set with its target)");
    request.to = *target;
    const fit::TranslationCoefficients keywords = coefficients(given);
    // Only fields the caller set replace the file's; the others keep what was read from found, or
    // their default without it.
    for (const fit::CoefficientField &field : fit::coefficientFields)
        if (keywords.*field.value)
            request.coefficients.*field.value = keywords.*field.value;
    // For epsilon, being present in the dict decides, not its value: an explicit epsilon of 0
    // still replaces the file's.
    if (given.contains("epsilon"))
        request.coefficients.epsilon = keywords.epsilon;
    const fit::MeasuredCurve curve = measuredCurve(v, i, sign);
    fit::TranslatedCurve translated;
    try {
        fit::checkTranslation(request);
        // The GIL is released only for the computation, which works on C++ data. If it throws,
        // unwinding takes the GIL back before the handler below runs.
        py::gil_scoped_release release;
        translated = fit::translateCurve(curve, request);
    } catch (const fit::TranslationRangeError &e) {
        // The error names a field, but a Python caller knows arguments: G and T came in through
        // from_ and to, and a hyphenated field such as a-b is reported as a_b.
        std::string keyword = e.field() == "G" || e.field() == "T" ? "from_, to" : e.field();
        std::replace(keyword.begin(), keyword.end(), '-', '_');
        throw std::invalid_argument(keyword + ": " + e.what());
    }
    // Without a base object pybind11 copies the data, so the arrays outlive translated.
    return py::make_tuple(py::array_t<double>(static_cast<py::ssize_t>(translated.V.size()), translated.V.data()),
                          py::array_t<double>(static_cast<py::ssize_t>(translated.I.size()), translated.I.data()),
                          translated.warnings);
}

std::string coefficientsJson(const std::string &manifest, const GT &to, int cells)
{
    const fit::Conditions target{to.first, to.second};
    // Written as a negated comparison so that NaN is refused too; target.G <= 0 would let it
    // through.
    if (!(target.G > 0) || !(target.T > 0))
        throw std::invalid_argument("to: the irradiance and the temperature must be greater than 0");
    if (cells < 1)
        throw std::invalid_argument("cells must be 1 or more");
    // Stays released until the function returns: reading, fitting and JSON writing yield a
    // std::string, which pybind11 converts once the GIL is held again.
    py::gil_scoped_release release;
    const std::vector<fit::DeviceCurve> curves = fit::readDeviceCurves(manifest, {});
    return cli::coefficientsJson(fit::determineCoefficients(curves, target, cells));
}

// The figures of measured points as `mirelka-cli curve --json` prints them, without "file".
std::string curveFiguresJson(const Doubles &v, const Doubles &i, const std::optional<std::string> &sign)
{
    const fit::MeasuredCurve curve = measuredCurve(v, i, sign);
    // measuredFigures takes the currents with the opposite sign to curve.I: -5.2 is passed as 5.2.
    std::vector<double> generated(curve.I.size());
    for (std::size_t k = 0; k < generated.size(); ++k)
        generated[k] = -curve.I[k];
    fit::MeasuredFigures figures;
    {
        py::gil_scoped_release release;
        figures = fit::measuredFigures(curve.V, generated);
    }
    cli::Json json = cli::Json::object();
    json["points"] = curve.V.size();
    // Taken from the curve, not from the argument, which may be None.
    json["sign"] = fit::currentSignName(curve.sign);
    cli::addMeasuredFiguresJson(json, figures);
    return cli::jsonText(json);
}

} // namespace

// The name from_ carries an underscore because from is a Python keyword. to has no default, so a
// caller relying on found's target must pass None explicitly.
void addTranslation(py::module_ &module)
{
    module.def("_translate", &translate, "v"_a, "i"_a, "from_"_a, "to"_a, "procedure"_a, "coefficients"_a,
               "sign"_a = py::none(), "found"_a = py::none(),
               "The translated curve (V, I) and its warnings, as `mirelka-cli translate`.");
    module.def("_coefficients_json", &coefficientsJson, "manifest"_a, "to"_a, "cells"_a = 1,
               "The coefficients as `mirelka-cli coefficients --json` prints them.");
    module.def("_curve_figures_json", &curveFiguresJson, "v"_a, "i"_a, "sign"_a = py::none(),
               "The points' own figures as `mirelka-cli curve --json` prints them.");
}

} // namespace pybindings
