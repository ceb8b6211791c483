/*
 * Maps between the logarithms a solver varies and the physical cell and second diode. Two
 * numberings run through it: k is the fitted index, j the position among the free parameters, and
 * m_free, filled by the constructor, leads from j to k. Cells are rebuilt by laying down the held
 * values and then writing the exponentials of the free ones. With a nonzero m_junction the
 * saturation-current coordinates are shifted, and both directions of the map use the same shift.
 */
#include "fit/parameterset.h"

#include "model/cellmodel.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace fit {

namespace {

// Jo .. n follow S in the parameter table; T comes last.
constexpr std::size_t firstFitted = 1;

} // namespace

// Valid for k below oneDiodeCount: n, k = 4, is entry 5 of the table, and a larger k would leave
// the fitted entries.
const model::ParameterField &fittedField(std::size_t k)
{
    return model::parameterFields[firstFitted + k];
}

const char *fittedName(std::size_t k)
{
    return k < oneDiodeCount ? fittedField(k).name : model::secondDiodeFields[k - oneDiodeCount].name;
}

const char *fittedUnit(std::size_t k)
{
    return k < oneDiodeCount ? fittedField(k).unit : model::secondDiodeFields[k - oneDiodeCount].unit;
}

std::optional<std::size_t> fittedIndex(std::string_view name)
{
    for (std::size_t k = 0; k < twoDiodeCount; ++k)
        if (name == fittedName(k))
            return k;
    return std::nullopt;
}

double fittedValue(const model::CellParameters &cell, const model::SecondDiode &second, std::size_t k)
{
    if (k < oneDiodeCount)
        return cell.*fittedField(k).value;
    return second.*model::secondDiodeFields[k - oneDiodeCount].value;
}

double &fittedValue(model::CellParameters &cell, model::SecondDiode &second, std::size_t k)
{
    if (k < oneDiodeCount)
        return cell.*fittedField(k).value;
    return second.*model::secondDiodeFields[k - oneDiodeCount].value;
}

ParameterSet::ParameterSet(double S, double T, const HeldValues &held, DiodeModel diodes)
    : m_S(S)
    , m_T(T)
    , m_held(held)
    , m_diodes(diodes)
{
    model::checkParameter(model::parameterFields.front(), S);
    model::checkParameter(model::parameterFields.back(), T);
    const std::size_t count = countOf(diodes);
    for (std::size_t k = count; k < twoDiodeCount; ++k)
        if (held[k])
            throw std::invalid_argument(std::string(fittedName(k)) + " belongs to the two-diode model");
    for (std::size_t k = 0; k < count; ++k) {
        if (!held[k]) {
            // k rises, so m_free is sorted by fitted index. With two diodes and n held it is 0, 1,
            // 2, 3, 5, 6, and free parameter 4 is Jo2.
            m_free.push_back(k);
        } else if (k < oneDiodeCount) {
            model::checkParameter(fittedField(k), *held[k]);
        } else {
            model::SecondDiode second;
            second.*model::secondDiodeFields[k - oneDiodeCount].value = *held[k];
            model::checkSecondDiode(second);
        }
    }
}

// Differs from a negated isHeld: in the one-diode model Jo2 and n2 are neither held nor free.
bool ParameterSet::isFree(std::size_t k) const
{
    for (const std::size_t f : m_free)
        if (f == k)
            return true;
    return false;
}

model::CellParameters ParameterSet::cell(const double *logs) const
{
    model::CellParameters c = withHeld({});
    model::SecondDiode d;
    // The coordinate is log Jo + s, so s is taken off before the exponential. d only receives the
    // second diode's values, which second() returns.
    for (std::size_t j = 0; j < m_free.size(); ++j)
        fittedValue(c, d, m_free[j]) = std::exp(logs[j] - shift(m_free[j], logs));
    return c;
}

model::SecondDiode ParameterSet::second(const double *logs) const
{
    if (m_diodes == DiodeModel::One)
        return {0, model::SecondDiode{}.n2};
    model::CellParameters c;
    model::SecondDiode d = secondWithHeld({});
    for (std::size_t j = 0; j < m_free.size(); ++j)
        fittedValue(c, d, m_free[j]) = std::exp(logs[j] - shift(m_free[j], logs));
    return d;
}

std::vector<double> ParameterSet::logs(const model::CellParameters &cell, const model::SecondDiode &second) const
{
    std::vector<double> x;
    for (const std::size_t k : m_free)
        x.push_back(std::log(fittedValue(cell, second, k)));
    if (m_junction == 0)
        return x;
    // The shifts depend on the ideality factors only, which are plain logarithms.
    const std::vector<double> plain = x;
    for (std::size_t j = 0; j < m_free.size(); ++j)
        x[j] += shift(m_free[j], plain.data());
    return x;
}

// The junction voltage replaces any earlier one. Logarithms taken from one set must not be given
// to a set with another x, which would decode a different Jo.
ParameterSet ParameterSet::atJunction(double x) const
{
    ParameterSet set = *this;
    set.m_junction = x;
    return set;
}

// x / (n k T / q) for log Jo (with n2 for log Jo2) at logs of this set, 0 for the others.
double ParameterSet::shift(std::size_t k, const double *logs) const
{
    if (m_junction == 0 || (k != fitted::Jo && k != fitted::Jo2))
        return 0;
    const std::size_t ideality = k == fitted::Jo ? fitted::n : fitted::n2;
    double n = 0;
    // The ideality factor is either held or decoded from its own entry in logs, which is never
    // shifted. With n = 1 at 298.15 K and x = 0.6 V, the shift is 0.6 / 0.02569, about 23.4.
    if (m_held[ideality])
        n = *m_held[ideality];
    for (std::size_t j = 0; j < m_free.size(); ++j)
        if (m_free[j] == ideality)
            n = std::exp(logs[j]);
    return m_junction / model::thermalVoltage(n, m_T);
}

// With psi = log Jo + s, s = x / (n Vt): log Jo = psi - s and d(log Jo)/d(log n) = s, so
// dI/d(log n) at fixed psi gains dI/d(log Jo) s.
void ParameterSet::shiftSlopes(const double *logs, std::array<double, twoDiodeCount> &slopes) const
{
    // logs goes by free position but slopes by fitted index. No term is needed when n is held, as
    // s is then constant, or when Jo is held, as it then does not move with n.
    if (isFree(fitted::Jo) && isFree(fitted::n))
        slopes[fitted::n] += slopes[fitted::Jo] * shift(fitted::Jo, logs);
    if (isFree(fitted::Jo2) && isFree(fitted::n2))
        slopes[fitted::n2] += slopes[fitted::Jo2] * shift(fitted::Jo2, logs);
}

model::CellParameters ParameterSet::withHeld(model::CellParameters start) const
{
    start.S = m_S;
    start.T = m_T;
    for (std::size_t k = 0; k < oneDiodeCount; ++k)
        if (m_held[k])
            start.*fittedField(k).value = *m_held[k];
    return start;
}

model::SecondDiode ParameterSet::secondWithHeld(model::SecondDiode start) const
{
    // Jo2 is 0 whatever start holds, in line with second().
    if (m_diodes == DiodeModel::One)
        return {0, model::SecondDiode{}.n2};
    for (std::size_t k = oneDiodeCount; k < twoDiodeCount; ++k)
        if (m_held[k])
            start.*model::secondDiodeFields[k - oneDiodeCount].value = *m_held[k];
    return start;
}

} // namespace fit
