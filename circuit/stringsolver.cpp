#include "circuit/stringsolver.h"

#include "circuit/bracketedroot.h"
#include "model/cellmodel.h"

#include <algorithm>
#include <cmath>

namespace circuit {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The root of a voltage V(I) - target that rises with I, and its slope there.
template <class Value>
Root voltageRoot(double lo, double hi, double start, double target, const Value &value)
{
    return bracketedRoot(lo, hi, start, [&](double I) {
        const StringValue v = value(I);
        return Residual{v.V - target, v.above, nan, eps * (v.size + std::fabs(target)), 0};
    });
}

// A current far enough below (or above) 0 that V(I) is at or below (at or above) target: the
// voltage of every part is unbounded as the current grows, or held by a bypass diode.
template <class Value>
double currentBelow(double scale, double target, const Value &value)
{
    double I = -scale;
    for (int i = 0; i < 2100 && value(I).V > target; ++i)
        I *= 2;
    return I;
}

template <class Value>
double currentAbove(double scale, double target, const Value &value)
{
    double I = scale;
    for (int i = 0; i < 2100 && value(I).V < target; ++i)
        I *= 2;
    return I;
}

void add(StringValue &sum, const StringValue &part, double count)
{
    sum.V += count * part.V;
    sum.below += count * part.below;
    sum.above += count * part.above;
    sum.size += count * part.size;
}

} // namespace

Workspace::Workspace(const Topology &topology)
    : m_kinds(topology.kinds().size())
    , m_otherKinds(topology.kinds().size())
    , m_substrings(topology.substringTypes().size())
    , m_cellsCurrent(topology.substringTypes().size(), nan)
    , m_strings(topology.stringTypes().size())
    , m_otherStrings(topology.stringTypes().size())
{
}

std::size_t Workspace::save()
{
    const std::size_t state = m_savedKinds.size() / m_kinds.size();
    if (m_savedKinds.empty()) {
        // A curve's points and a few more.
        m_savedKinds.reserve(768 * m_kinds.size());
        m_savedCellsCurrents.reserve(768 * m_cellsCurrent.size());
        m_savedStrings.reserve(768 * m_strings.size());
    }
    m_savedKinds.insert(m_savedKinds.end(), m_kinds.begin(), m_kinds.end());
    m_savedCellsCurrents.insert(m_savedCellsCurrents.end(), m_cellsCurrent.begin(), m_cellsCurrent.end());
    m_savedStrings.insert(m_savedStrings.end(), m_strings.begin(), m_strings.end());
    return state;
}

namespace {

template <class Saved, class Present>
void copyBack(const Saved &saved, std::size_t state, Present &present)
{
    const auto first = saved.begin() + static_cast<std::ptrdiff_t>(state * present.size());
    std::copy(first, first + static_cast<std::ptrdiff_t>(present.size()), present.begin());
}

} // namespace

void Workspace::restore(std::size_t state)
{
    copyBack(m_savedKinds, state, m_kinds);
    copyBack(m_savedCellsCurrents, state, m_cellsCurrent);
    copyBack(m_savedStrings, state, m_strings);
    for (KindWalk &k : m_otherKinds)
        k.I = nan;
    for (StringWalk &s : m_otherStrings)
        s.V = nan;
}

void Workspace::restore(std::size_t state, std::size_t other)
{
    restore(state);
    copyBack(m_savedKinds, other, m_otherKinds);
    copyBack(m_savedStrings, other, m_otherStrings);
}

StringSolver::StringSolver(const Topology &topology, const Bypass &bypass, double Tdevice)
    : m_topology(topology)
    , m_bypass(bypass)
    , m_diodeVt(model::thermalVoltage(bypass.N, Tdevice))
{
    Workspace w(topology);
    const std::vector<SubstringType> &substrings = topology.substringTypes();
    m_turnOn.assign(substrings.size(), -std::numeric_limits<double>::infinity());
    if (bypass.kind == Bypass::Kind::Ideal) {
        for (std::size_t st = 0; st < substrings.size(); ++st) {
            const auto value = [&](double I) { return cells(static_cast<int>(st), I, w); };
            const double lo = currentBelow(largestPhotocurrent(substrings[st].cells), -bypass.Vf, value);
            m_turnOn[st] = voltageRoot(lo, 0, lo, -bypass.Vf, value).x;
        }
    }
    for (std::size_t k = 0; k < topology.stringTypes().size(); ++k) {
        if (topology.stringTypes()[k].strings == 0) {
            // The device's own string when every string holds a shaded module: no string is of it.
            m_open.push_back(std::numeric_limits<double>::quiet_NaN());
            m_short.push_back(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        const auto value = [&](double I) { return string(static_cast<int>(k), I, w); };
        const double Voc = value(0).V;
        m_open.push_back(Voc);
        if (!(Voc > 0)) {
            m_short.push_back(0);
            continue;
        }
        double scale = 0;
        for (const KindCount &module : topology.stringTypes()[k].modules) {
            for (const int st : topology.moduleTypes()[static_cast<std::size_t>(module.kind)].substrings)
                scale = std::max(scale, largestPhotocurrent(substrings[static_cast<std::size_t>(st)].cells));
        }
        const double lo = currentBelow(scale, 0, value);
        m_short.push_back(voltageRoot(lo, 0, lo, 0, value).x);
    }
}

// A start a little beyond the largest photocurrent: most strings' voltage is below 0 there.
double StringSolver::largestPhotocurrent(const std::vector<KindCount> &kinds) const
{
    double largest = 0;
    for (const KindCount &k : kinds) {
        const CellConstants &c = m_topology.kinds()[static_cast<std::size_t>(k.kind)].cell.constants();
        largest = std::max({largest, c.Iph, c.Io + c.Io2});
    }
    return 1.25 * largest + m_bypass.IS;
}

// Between two solutions the junction voltage lies between theirs (it rises with the current),
// and the cubic through both with their slopes dx/dI = 1 / f' is within a hair of it; else it is
// walked from the last solution along its slope.
KindValue StringSolver::kind(int kind, double I, Workspace &w) const
{
    Workspace::KindWalk &walk = w.m_kinds[static_cast<std::size_t>(kind)];
    if (walk.I == I)
        return walk.value;
    const Workspace::KindWalk &other = w.m_otherKinds[static_cast<std::size_t>(kind)];
    const BreakdownCell &cell = m_topology.kinds()[static_cast<std::size_t>(kind)].cell;
    const auto usable = [](const Workspace::KindWalk &k) {
        return !std::isnan(k.I) && std::isfinite(k.value.x) && k.dI > 0;
    };
    JunctionSolution s;
    if (usable(walk) && usable(other) && (I - walk.I) * (I - other.I) < 0) {
        const auto &[a, b] = walk.I < other.I ? std::pair{walk, other} : std::pair{other, walk};
        const double h = b.I - a.I, u = (I - a.I) / h;
        const double start = (1 + 2 * u) * (1 - u) * (1 - u) * a.value.x + u * (1 - u) * (1 - u) * h / a.dI +
                             u * u * (3 - 2 * u) * b.value.x - u * u * (1 - u) * h / b.dI;
        s = cell.solveJunction(I, {a.value.x, b.value.x}, start);
    } else if (usable(walk) && I > walk.I) {
        // A walk to higher currents (as every walk along a curve goes) has its last junction
        // voltage below the new one.
        const double hi = cell.upperJunction(I);
        s = cell.solveJunction(I, {walk.value.x, hi}, std::min(walk.value.x + (I - walk.I) / walk.dI, hi));
    } else if (usable(walk)) {
        s = cell.solveJunction(I, walk.value.x + (I - walk.I) / walk.dI);
    } else {
        s = cell.solveJunction(I);
    }
    const double Rs = cell.constants().Rs;
    walk = {I, {s.x, s.x + Rs * I, Rs + 1 / s.dI}, s.dI};
    return walk.value;
}

StringValue StringSolver::cells(int substringType, double I, Workspace &w) const
{
    StringValue sum;
    for (const KindCount &k : m_topology.substringTypes()[static_cast<std::size_t>(substringType)].cells) {
        const KindValue v = kind(k.kind, I, w);
        add(sum, {v.V, v.r, v.r, std::fabs(v.V)}, k.count);
    }
    return sum;
}

double StringSolver::diodeCurrent(double V) const
{
    return -m_bypass.IS * std::expm1(-V / m_diodeVt);
}

double StringSolver::diodeConductance(double V) const
{
    return m_bypass.IS / m_diodeVt * std::exp(-V / m_diodeVt);
}

// The string's current I splits between the cells (Ic) and the diode at the substring's voltage:
// phi(Ic) = Ic + Ib(Vcells(Ic)) - I rises with Ic. The diode carries less than IS, so Ic > I - IS;
// for I < 0 the cells cannot carry current forwards (their voltage would be above 0 and the
// diode's current then too small), so Ic <= 0, and Ic <= I - Ib(Vcells(I)) as Vcells rises; for
// I >= 0 the diode carries nothing backwards, so Ic <= I.
StringValue StringSolver::shockley(int substringType, double I, Workspace &w) const
{
    const std::size_t st = static_cast<std::size_t>(substringType);
    const double atI = cells(substringType, I, w).V;
    const double lo = I - m_bypass.IS;
    const double hi = I >= 0 ? I : std::min(0.0, I - diodeCurrent(atI));
    double start = w.m_cellsCurrent[st];
    if (!(start >= lo && start <= hi))
        start = std::clamp(I - diodeCurrent(atI), lo, hi);
    const Root root = bracketedRoot(lo, hi, start, [&](double Ic) {
        const StringValue c = cells(substringType, Ic, w);
        const double Ib = diodeCurrent(c.V);
        const double gb = diodeConductance(c.V);
        return Residual{Ic + Ib - I, 1 + gb * c.above, nan,
                        eps * (std::fabs(Ic) + std::fabs(Ib) + std::fabs(I) + gb * c.size), 0};
    });
    w.m_cellsCurrent[st] = root.x;
    StringValue c = cells(substringType, root.x, w);
    const double slope = c.above / (1 + diodeConductance(c.V) * c.above);
    c.below = c.above = slope;
    return c;
}

double StringSolver::cellsCurrent(int substringType, double I, Workspace &w) const
{
    switch (m_bypass.kind) {
    case Bypass::Kind::Ideal:
        return std::max(I, turnOn(substringType));
    case Bypass::Kind::Shockley:
        shockley(substringType, I, w);
        return w.m_cellsCurrent[static_cast<std::size_t>(substringType)];
    case Bypass::Kind::None:
        break;
    }
    return I;
}

StringValue StringSolver::substring(int substringType, double I, Workspace &w) const
{
    Workspace::Memo &memo = w.m_substrings[static_cast<std::size_t>(substringType)];
    if (memo.I == I)
        return memo.value;
    StringValue v;
    switch (m_bypass.kind) {
    case Bypass::Kind::Ideal: {
        const double on = turnOn(substringType);
        if (I < on) {
            v = {-m_bypass.Vf, 0, 0, m_bypass.Vf};
        } else {
            v = cells(substringType, I, w);
            if (I == on) {
                v.V = -m_bypass.Vf;
                v.below = 0;
            }
        }
        break;
    }
    case Bypass::Kind::Shockley:
        v = shockley(substringType, I, w);
        break;
    case Bypass::Kind::None:
        v = cells(substringType, I, w);
        break;
    }
    memo = {I, v};
    return v;
}

StringValue StringSolver::string(int stringType, double I, Workspace &w) const
{
    StringValue sum;
    for (const KindCount &module : m_topology.stringTypes()[static_cast<std::size_t>(stringType)].modules) {
        StringValue moduleValue;
        for (const int st : m_topology.moduleTypes()[static_cast<std::size_t>(module.kind)].substrings)
            add(moduleValue, substring(st, I, w), 1);
        add(sum, moduleValue, module.count);
    }
    return sum;
}

// Between short and open circuit the bracket is known; beyond, it is walked out. A walk starts
// from the last current along the last slope.
double StringSolver::current(int stringType, double V, Workspace &w) const
{
    const std::size_t k = static_cast<std::size_t>(stringType);
    const auto value = [&](double I) { return string(stringType, I, w); };
    const double Voc = m_open[k], Isc = m_short[k];
    double lo = Isc, hi = 0;
    if (V > Voc) {
        lo = 0;
        hi = currentAbove(std::max(-Isc, 1e-12), V, value);
    } else if (V < 0) {
        hi = Isc;
        lo = currentBelow(std::max(-2 * Isc, 1e-12), V, value);
    }
    Workspace::StringWalk &walk = w.m_strings[k];
    const Workspace::StringWalk &other = w.m_otherStrings[k];
    double start = lo + (hi - lo) / 2;
    if (!std::isnan(walk.V) && !std::isnan(other.V) && (V - walk.V) * (V - other.V) < 0 && walk.slope > 0 &&
        other.slope > 0) {
        // Between two solutions: their currents bracket this one, the cubic through them starts it.
        const auto &[a, b] = walk.V < other.V ? std::pair{walk, other} : std::pair{other, walk};
        lo = std::max(lo, a.I);
        hi = std::min(hi, b.I);
        const double h = b.V - a.V, u = (V - a.V) / h;
        start = (1 + 2 * u) * (1 - u) * (1 - u) * a.I + u * (1 - u) * (1 - u) * h / a.slope +
                u * u * (3 - 2 * u) * b.I - u * u * (1 - u) * h / b.slope;
    } else if (!std::isnan(walk.V) && walk.slope > 0) {
        start = walk.I + (V - walk.V) / walk.slope;
    }
    start = std::clamp(start, lo, hi);
    const Root root = voltageRoot(lo, hi, start, V, value);
    const double slope = std::isnan(root.slope) ? value(root.x).above : root.slope;
    walk = {V, root.x, slope};
    return root.x;
}

} // namespace circuit
