// The translation of a measured curve to other conditions, the coefficients determined from a
// device's curves and a curve's own figures, as `mirelka-cli translate`, `coefficients --json`
// and `curve --json` give them.

#include "python/src/bindings.h"
#include "python/src/values.h"

#include "fit/coefficients.h"
#include "fit/iec60891.h"
#include "report/coefficientsreport.h"
#include "fit/measuredfigures.h"
#include "report/measuredfiguresreport.h"
#include "platform/fielderror.h"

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
                c.*field.value = value;
                known = true;
            }
        if (!known)
            throw py::type_error("'" + keyword(name) + "' is not a coefficient of the translation");
    }
    return c;
}

// `found`: the JSON of coefficientsJson, whose coefficients (and target) stand where neither
// `given` nor `to` says otherwise.
py::tuple translate(const Doubles &v, const Doubles &i, const GT &from, const std::optional<GT> &to, int procedure,
                    const std::map<std::string, double> &given, const std::optional<std::string> &sign,
                    const std::optional<std::string> &found)
{
    if (procedure != 1 && procedure != 2 && procedure != 4)
        throw std::invalid_argument("procedure must be 1, 2 or 4");
    fit::TranslationRequest request;
    request.procedure = static_cast<fit::Procedure>(procedure);
    request.from = {from.first, from.second};
    std::optional<fit::Conditions> target;
    if (found) {
        const report::CoefficientFile file = report::readCoefficientsJson(*found, request.procedure);
        request.coefficients = file.coefficients;
        target = file.target;
    }
    if (to)
        target = fit::Conditions{to->first, to->second};
    if (!target)
        throw std::invalid_argument("to is needed (or a coefficient set with its target)");
    request.to = *target;
    const fit::TranslationCoefficients keywords = coefficients(given);
    for (const fit::CoefficientField &field : fit::coefficientFields)
        if (keywords.*field.value)
            request.coefficients.*field.value = keywords.*field.value;
    if (given.contains("epsilon"))
        request.coefficients.epsilon = keywords.epsilon;
    const fit::MeasuredCurve curve = measuredCurve(v, i, sign);
    fit::TranslatedCurve translated;
    try {
        fit::checkTranslation(request);
        py::gil_scoped_release release;
        translated = fit::translateCurve(curve, request);
    } catch (const fit::TranslationRangeError &e) {
        std::string keyword = e.field() == "G" || e.field() == "T" ? "from_, to" : e.field();
        std::replace(keyword.begin(), keyword.end(), '-', '_');
        throw std::invalid_argument(keyword + ": " + e.what());
    }
    return py::make_tuple(py::array_t<double>(static_cast<py::ssize_t>(translated.V.size()), translated.V.data()),
                          py::array_t<double>(static_cast<py::ssize_t>(translated.I.size()), translated.I.data()),
                          translated.warnings);
}

py::object coefficientSet(const std::string &manifest, const GT &to, int cells)
{
    const fit::Conditions target{to.first, to.second};
    fit::checkTarget(target);
    if (cells < 1)
        throw platform::FieldError("{cells} must be 1 or more");
    report::Json json;
    {
        py::gil_scoped_release release;
        const std::vector<fit::DeviceCurve> curves = fit::readDeviceCurves(manifest, {});
        json = report::coefficientsJson(fit::determineCoefficients(curves, target, cells));
    }
    return pythonValue(json);
}

// The figures of measured points as `mirelka-cli curve --json` prints them, without "file".
py::object curveFigures(const Doubles &v, const Doubles &i, const std::optional<std::string> &sign)
{
    const fit::MeasuredCurve curve = measuredCurve(v, i, sign);
    std::vector<double> generated(curve.I.size());
    for (std::size_t k = 0; k < generated.size(); ++k)
        generated[k] = -curve.I[k];
    fit::MeasuredFigures figures;
    {
        py::gil_scoped_release release;
        figures = fit::measuredFigures(curve.V, generated);
    }
    report::Json json = report::Json::object();
    json["points"] = curve.V.size();
    json["sign"] = fit::currentSignName(curve.sign);
    report::addMeasuredFiguresJson(json, figures);
    return pythonValue(json);
}

} // namespace

void addTranslation(py::module_ &module)
{
    py::list names;
    for (const fit::CoefficientField &field : fit::coefficientFields)
        names.append(keyword(field.name));
    module.attr("_COEFFICIENTS") = names;
    py::dict needed;
    for (const fit::Procedure procedure : {fit::Procedure::One, fit::Procedure::Two, fit::Procedure::Four}) {
        py::list keywords;
        for (const std::string &name : fit::neededCoefficients(procedure))
            keywords.append(keyword(name));
        needed[py::int_(static_cast<int>(procedure))] = keywords;
    }
    module.attr("_NEEDED_COEFFICIENTS") = needed;
    module.attr("_DEFAULT_EPSILON") = fit::defaultEpsilon;
    module.def("_translate", &translate, "v"_a, "i"_a, "from_"_a, "to"_a, "procedure"_a, "coefficients"_a,
               "sign"_a = py::none(), "found"_a = py::none(),
               "The translated curve (V, I) and its warnings, as `mirelka-cli translate`.");
    module.def("_coefficients", &coefficientSet, "manifest"_a, "to"_a, "cells"_a = 1,
               "The coefficients, the object `mirelka-cli coefficients --json` prints.");
    module.def("_curve_figures", &curveFigures, "v"_a, "i"_a, "sign"_a = py::none(),
               "The points' own figures, the object `mirelka-cli curve --json` prints.");
}

} // namespace pybindings
