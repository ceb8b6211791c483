#include "fit/parameterset.h"

#include "model/exactcell.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace fit {

namespace {

// Jo .. n follow S in the parameter table; T comes last.
constexpr std::size_t firstFitted = 1;

double &valueOf(model::CellParameters &cell, std::size_t k)
{
    return cell.*fittedField(k).value;
}

} // namespace

const model::ParameterField &fittedField(std::size_t k)
{
    return model::parameterFields[firstFitted + k];
}

std::optional<std::size_t> fittedIndex(std::string_view name)
{
    for (std::size_t k = 0; k < fittedCount; ++k)
        if (name == fittedField(k).name)
            return k;
    return std::nullopt;
}

ParameterSet::ParameterSet(double S, double T, const HeldValues &held)
    : m_S(S)
    , m_T(T)
    , m_held(held)
{
    model::checkParameter(model::parameterFields.front(), S);
    model::checkParameter(model::parameterFields.back(), T);
    for (std::size_t k = 0; k < fittedCount; ++k) {
        if (held[k])
            model::checkParameter(fittedField(k), *held[k]);
        else
            m_free.push_back(k);
    }
}

model::CellParameters ParameterSet::cell(const double *logs) const
{
    model::CellParameters c = withHeld({});
    for (std::size_t j = 0; j < m_free.size(); ++j)
        valueOf(c, m_free[j]) = std::exp(logs[j]);
    return c;
}

std::vector<double> ParameterSet::logs(const model::CellParameters &cell) const
{
    std::vector<double> x;
    for (const std::size_t k : m_free)
        x.push_back(std::log(cell.*fittedField(k).value));
    return x;
}

model::CellParameters ParameterSet::withHeld(model::CellParameters start) const
{
    start.S = m_S;
    start.T = m_T;
    for (std::size_t k = 0; k < fittedCount; ++k)
        if (m_held[k])
            valueOf(start, k) = *m_held[k];
    return start;
}

} // namespace fit
