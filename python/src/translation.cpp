// The translation of a measured curve to other conditions and the coefficients determined from
// a device's curves, as `mirelka-cli translate` and `mirelka-cli coefficients --json` give them.

#include "python/src/bindings.h"
#include "python/src/values.h"

#include "fit/coefficients.h"
#include "fit/iec60891.h"
#include "report/coefficientsreport.h"

#include <pybind11/stl.h>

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

py::tuple translate(const Doubles &v, const Doubles &i, const GT &from, const GT &to, int procedure,
                    const std::map<std::string, double> &given, const std::optional<std::string> &sign)
{
    if (procedure != 1 && procedure != 2 && procedure != 4)
        throw std::invalid_argument("procedure must be 1, 2 or 4");
    fit::TranslationRequest request;
    request.procedure = static_cast<fit::Procedure>(procedure);
    request.from = {from.first, from.second};
    request.to = {to.first, to.second};
    request.coefficients = coefficients(given);
    fit::checkTranslation(request);
    const fit::MeasuredCurve curve = measuredCurve(v, i, sign);
    fit::TranslatedCurve translated;
    {
        py::gil_scoped_release release;
        translated = fit::translateCurve(curve, request);
    }
    return py::make_tuple(py::array_t<double>(static_cast<py::ssize_t>(translated.V.size()), translated.V.data()),
                          py::array_t<double>(static_cast<py::ssize_t>(translated.I.size()), translated.I.data()),
                          translated.warnings);
}

py::object coefficientSet(const std::string &manifest, const GT &to)
{
    const fit::Conditions target{to.first, to.second};
    fit::checkTarget(target);
    report::Json json;
    {
        py::gil_scoped_release release;
        const std::vector<fit::DeviceCurve> curves = fit::readDeviceCurves(manifest, {});
        json = report::coefficientsJson(fit::determineCoefficients(curves, target));
    }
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
               "sign"_a = py::none(), "The translated curve (V, I) and its warnings, as `mirelka-cli translate`.");
    module.def("_coefficients", &coefficientSet, "manifest"_a, "to"_a,
               "The coefficients, the object `mirelka-cli coefficients --json` prints.");
}

} // namespace pybindings
