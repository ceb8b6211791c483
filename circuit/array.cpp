/*
 * Solves strings in parallel by finding, for a terminal voltage, one current per string type, and
 * deriving the device current, the cells' points, the diode states and the hottest cells from that
 * vector of currents. The grouped device and its string solver are built once, after the
 * parameters are checked, and are then only read. Each public query makes its own workspace and
 * passes it through every evaluation. The full solution first chooses what the curve is walked
 * along, then finds open and short circuit, samples between them, and reads the figures and maxima
 * from the samples.
 */
#include "circuit/array.h"

#include "circuit/curvesampler.h"
#include "circuit/stringsolver.h"
#include "circuit/topology.h"
#include "model/figuretracker.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

namespace circuit {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
constexpr double inf = std::numeric_limits<double>::infinity();
// Steps of the search for a Shockley diode's turn-on between 0 A and the short-circuit current.
constexpr int turnOnSteps = 64;

// The caller passes the values already known at both ends, which must differ in sign or include a
// zero. The result is the final bracket, not a single root, so each caller picks the end or
// midpoint it needs. The iteration limit is a local variable because Boost writes the count used
// back into it.
std::pair<double, double> toms748(const std::function<double(double)> &f, double a, double b, double fa, double fb)
{
    std::uintmax_t iterations = 200;
    // The width is measured against the larger end. A bracket with one end at 0 can never pass
    // this test while it has any width, so there the search ends on an exact zero or at the
    // iteration limit.
    const auto close = [](double lo, double hi) { return hi - lo <= 4 * eps * std::max(std::fabs(lo), std::fabs(hi)); };
    return boost::math::tools::toms748_solve(f, a, b, fa, fb, close, iterations);
}

} // namespace

// Members are initialised in declaration order, and the string solver is constructed from the
// topology, so the topology must stay declared before it. Array holds this struct by pointer, so
// moving an Array leaves these members at their addresses.
struct Array::Solved {
    explicit Solved(const ArrayParameters &p)
        : layout(p.layout)
        , topology(p)
        , strings(topology, p.bypass, p.Tcell.value_or(p.cell.T))
    {
        // The type's index is kept, not its position among the types in use: vectors of string
        // currents run over all string types and are indexed by it.
        for (std::size_t k = 0; k < topology.stringTypes().size(); ++k) {
            if (topology.stringTypes()[k].strings > 0)
                active.push_back(static_cast<int>(k));
        }
    }

    int count(int stringType) const { return topology.stringTypes()[static_cast<std::size_t>(stringType)].strings; }

    // Each string type's current at terminal voltage V.
    std::vector<double> currents(double V, Workspace &w) const
    {
        // Types without strings keep 0 A, so the vector can be indexed by any string type.
        std::vector<double> I(topology.stringTypes().size(), 0.0);
        for (const int k : active)
            I[static_cast<std::size_t>(k)] = strings.current(k, V, w);
        return I;
    }

    // The device's point at string currents I (one per type), their voltage V.
    CurveSample pointAt(double V, const std::vector<double> &I, Workspace &w) const
    {
        CurveSample s;
        s.t = s.V = V;
        // The curve's parameter here is the voltage itself, so dV/dt is 1 and dI/dt is the
        // conductance. Parallel strings add conductances: three strings with a slope of 2 ohm
        // contribute 1.5 A/V. Index 0 is the slope just below the point and index 1 just above,
        // which differ where a diode turns on.
        s.dV[0] = s.dV[1] = 1;
        for (const int k : active) {
            const StringValue v = strings.string(k, I[static_cast<std::size_t>(k)], w);
            s.I += count(k) * I[static_cast<std::size_t>(k)];
            s.dI[0] += count(k) / v.below;
            s.dI[1] += count(k) / v.above;
        }
        return s;
    }

    // The Shockley diode's share of a further ampere against its cells': above 0 once it takes more.
    double shockleyLead(int substringType, double I, Workspace &w) const
    {
        // The cells carry Ic and the diode carries the rest of I. A further ampere divides by
        // conductance, so the diode takes more than the cells once its conductance times their
        // summed resistance r exceeds 1: with 0.5 A/V and 3 ohm the lead is 0.5.
        const double Ic = strings.cellsCurrent(substringType, I, w);
        const StringValue v = strings.substring(substringType, I, w);
        double r = 0;
        for (const KindCount &k : topology.substringTypes()[static_cast<std::size_t>(substringType)].cells)
            r += k.count * strings.kind(k.kind, Ic, w).r;
        return strings.diodeConductance(v.V) * r - 1;
    }

    // Where the diode of a substring type in a string type starts to conduct (model sign).
    std::optional<double> turnOn(int stringType, int substringType, Workspace &w) const
    {
        // Isc is the lower limit of the range, since delivered currents are negative; a turn-on
        // outside Isc to 0 A is reported as none.
        const double Isc = strings.shortCircuit(stringType);
        if (strings.bypass().kind == Bypass::Kind::Ideal) {
            const double on = strings.turnOn(substringType);
            return on >= Isc && on <= 0 ? std::optional<double>(on) : std::nullopt;
        }
        const auto lead = [&](double I) { return shockleyLead(substringType, I, w); };
        double before = 0, leadBefore = lead(0);
        // The diode already leads with no string current, so there is no crossing to look for.
        if (leadBefore >= 0)
            return 0.0;
        // Scans from 0 A towards short circuit, so the first sign change found is the one at the
        // smallest delivered current. With Isc = -8 A the steps are 0.125 A. The previous point
        // always has a negative lead, which gives the root search its bracket.
        for (int i = 1; i <= turnOnSteps; ++i) {
            const double I = Isc * i / turnOnSteps;
            const double l = lead(I);
            if (l >= 0) {
                // The lead rises as the current falls: search it in -I.
                const auto bracket = toms748([&](double m) { return lead(-m); }, -before, -I, leadBefore, l);
                // The upper end in -I is the one with the larger delivered current, on the
                // conducting side of the crossing; negating it returns to the model's sign.
                return -bracket.second;
            }
            before = I;
            leadBefore = l;
        }
        return std::nullopt;
    }

    // Tests the actual current, without the limits that turnOn applies. A diode can therefore be
    // conducting while its turn-on is none, for example when a negative terminal voltage drives
    // the string beyond its short-circuit current.
    bool conducting(int substringType, double I, Workspace &w) const
    {
        switch (strings.bypass().kind) {
        case Bypass::Kind::Ideal:
            return I < strings.turnOn(substringType);
        case Bypass::Kind::Shockley:
            return shockleyLead(substringType, I, w) >= 0;
        case Bypass::Kind::None:
            break;
        }
        return false;
    }

    std::vector<BypassState> bypassStates(const std::vector<double> &I, Workspace &w) const;
    std::optional<CellOperatingPoint> hottest(const std::vector<double> &I, Workspace &w) const;
    CellOperatingPoint cellAt(int s, int m, int c, double I, Workspace &w) const;

    Layout layout;
    Topology topology;
    StringSolver strings;
    std::vector<int> active; ///< the string types some string is of
};

CellOperatingPoint Array::Solved::cellAt(int s, int m, int c, double I, Workspace &w) const
{
    // The place is given from 0 and recorded from 1. Module type and substring position together
    // select the substring type, which decides how much current passes the cells.
    const int mt = topology.moduleType(s, m);
    const int kind = topology.kind(mt, c);
    const int st = topology.moduleTypes()[static_cast<std::size_t>(mt)]
                       .substrings[static_cast<std::size_t>(topology.substringOf(c))];
    // The cell's voltage and power must use the current left to the cells, not the string's, or a
    // bypassed cell would be credited with current its diode carries.
    const double Ic = strings.cellsCurrent(st, I, w);
    const KindValue v = strings.kind(kind, Ic, w);
    const CellKind &k = topology.kinds()[static_cast<std::size_t>(kind)];
    return {s + 1, m + 1, c + 1, k.G, k.Tcell, v.V, Ic, v.V * Ic};
}

std::vector<BypassState> Array::Solved::bypassStates(const std::vector<double> &I, Workspace &w) const
{
    std::vector<BypassState> states;
    if (strings.bypass().kind == Bypass::Kind::None)
        return states;
    // A turn-on depends only on this pair of types, so it is searched once and reused at every
    // place: 600 equal substrings in equal strings cost one search.
    std::map<std::pair<int, int>, std::optional<double>> onAt; // (string type, substring type)
    for (int s = 0; s < layout.strings; ++s) {
        const int k = topology.stringType(s);
        const double Ik = I[static_cast<std::size_t>(k)];
        for (int m = 0; m < layout.modules; ++m) {
            const std::vector<int> &substrings =
                topology.moduleTypes()[static_cast<std::size_t>(topology.moduleType(s, m))].substrings;
            for (std::size_t j = 0; j < substrings.size(); ++j) {
                const int st = substrings[j];
                auto found = onAt.find({k, st});
                if (found == onAt.end())
                    found = onAt.emplace(std::pair{k, st}, turnOn(k, st, w)).first;
                BypassState state{s + 1, m + 1, static_cast<int>(j) + 1, std::nullopt, conducting(st, Ik, w)};
                // Stored turn-ons are in the model's sign, the record is in delivered current: -5
                // A becomes 5 A. A turn-on of none leaves the field empty.
                if (found->second)
                    state.onAt = -*found->second;
                states.push_back(state);
            }
        }
    }
    return states;
}

// Each kind of cell in each substring type of each module type of each string type once; the
// place of the hottest is the first such cell in series order.
std::optional<CellOperatingPoint> Array::Solved::hottest(const std::vector<double> &I, Workspace &w) const
{
    std::optional<CellOperatingPoint> best;
    // The places are swapped between the two sides, so that at equal power the earlier place wins:
    // a cell in module 1 beats an equally hot one in module 3.
    const auto better = [](const CellOperatingPoint &a, const CellOperatingPoint &b) {
        return std::tie(a.P, b.string, b.module, b.cell) > std::tie(b.P, a.string, a.module, a.cell);
    };
    for (const int k : active) {
        for (const KindCount &module : topology.stringTypes()[static_cast<std::size_t>(k)].modules) {
            const int mt = module.kind;
            const auto [s, m] = topology.firstPlace(k, mt);
            const std::vector<int> &substrings = topology.moduleTypes()[static_cast<std::size_t>(mt)].substrings;
            std::map<std::pair<int, int>, bool> seen; // (substring type, kind)
            for (std::size_t j = 0; j < substrings.size(); ++j) {
                const int first = topology.substringStarts()[j], last = topology.substringStarts()[j + 1];
                for (int c = first; c < last; ++c) {
                    // The insertion fails for a pair already met, which skips cells that would
                    // give the same point at a later place.
                    if (!seen.emplace(std::pair{substrings[j], topology.kind(mt, c)}, true).second)
                        continue;
                    const CellOperatingPoint p = cellAt(s, m, c, I[static_cast<std::size_t>(k)], w);
                    if (!best || better(p, *best))
                        best = p;
                }
            }
        }
    }
    return best;
}

Array::Array(const ArrayParameters &parameters)
    : m_parameters(parameters)
{
    // The check must come before the grouping, which relies on valid parameters; this is why the
    // solver is created in the body and not in the initialiser list.
    checkArray(m_parameters);
    m_solved = std::make_unique<Solved>(m_parameters);
}

// These are defaulted here because the header only declares Solved, and destroying it needs the
// complete type. A moved-from Array has no Solved and may only be assigned to, destroyed or asked
// for its parameters.
Array::~Array() = default;
Array::Array(Array &&) noexcept = default;
Array &Array::operator=(Array &&) noexcept = default;

double Array::current(double V) const
{
    Workspace w(m_solved->topology);
    const std::vector<double> I = m_solved->currents(V, w);
    double sum = 0;
    for (const int k : m_solved->active)
        sum += m_solved->count(k) * I[static_cast<std::size_t>(k)];
    return sum;
}

std::vector<CellOperatingPoint> Array::operatingPoints(double V) const
{
    const Solved &d = *m_solved;
    Workspace w(d.topology);
    const std::vector<double> I = d.currents(V, w);
    const Layout &l = m_parameters.layout;
    std::vector<CellOperatingPoint> points;
    // The counts are widened before multiplying, so the product is not formed in int. The cell at
    // (s, m, c) ends up at index (s * modules + m) * cells + c.
    points.reserve(static_cast<std::size_t>(l.strings) * static_cast<std::size_t>(l.modules) *
                   static_cast<std::size_t>(l.cells));
    for (int s = 0; s < l.strings; ++s) {
        for (int m = 0; m < l.modules; ++m) {
            for (int c = 0; c < l.cells; ++c)
                points.push_back(d.cellAt(s, m, c, I[static_cast<std::size_t>(d.topology.stringType(s))], w));
        }
    }
    return points;
}

std::vector<BypassState> Array::bypassStates(double V) const
{
    Workspace w(m_solved->topology);
    return m_solved->bypassStates(m_solved->currents(V, w), w);
}

// One kind of string is walked along its current, from short circuit (its own) to open circuit,
// with each ideal diode's turn-on a point; several kinds along the voltage, each string's current
// found at each voltage, a turn-on a point at the voltage where its string reaches it.
ArraySolution Array::solve() const
{
    const Solved &d = *m_solved;
    Workspace w(d.topology);
    ArraySolution solution;
    model::ExactFigures &f = solution.figures;

    const bool single = d.active.size() == 1;
    CurveFunction at;
    double t0 = 0, t1 = 0;
    std::vector<double> kinks;
    std::map<double, std::pair<int, double>> forced; // a kink's voltage -> (string type, its current)
    if (single) {
        const int k = d.active.front();
        const double P = d.count(k);
        // The parameter t is one string's current, so dI/dt is the number of strings P. When both
        // neighbouring samples are given, their saved states are restored first, and the state
        // after the evaluation is saved for later points between them.
        at = [&d, &w, k, P](double t, const CurveSample *a, const CurveSample *b) {
            if (a && b)
                w.restore(a->state, b->state);
            const StringValue v = d.strings.string(k, t, w);
            CurveSample s;
            s.t = t;
            s.V = v.V;
            s.I = P * t;
            s.dV[0] = v.below;
            s.dV[1] = v.above;
            s.dI[0] = s.dI[1] = P;
            s.state = w.save();
            return s;
        };
        t0 = d.strings.shortCircuit(k);
        f.Voc = d.strings.openCircuit(k);
        // t0 is negative in the model's sign: three strings at -8 A give 24 A. t1 stays 0, which
        // is open circuit in this parameter.
        f.Isc = -P * t0;
        // A dark cell without shunt or breakdown sends its string's voltage to -inf at its
        // saturation current, where 0 V may lie within the rounding of the current: the walk
        // starts at the first current of a finite voltage.
        for (int i = 0; i < 64 && t0 < 0 && !std::isfinite(d.strings.string(k, t0, w).V); ++i)
            t0 = std::nextafter(t0, 0.0);
        // Kinks are given in the walk's own parameter: string currents here, voltages in the other
        // branch.
        if (d.strings.bypass().kind == Bypass::Kind::Ideal) {
            for (std::size_t st = 0; st < d.topology.substringTypes().size(); ++st)
                kinks.push_back(d.strings.turnOn(static_cast<int>(st)));
        }
    } else {
        at = [&d, &w, &forced](double V, const CurveSample *a, const CurveSample *b) {
            if (a && b)
                w.restore(a->state, b->state);
            std::vector<double> I = d.currents(V, w);
            // The lookup needs the very same double that was stored as the kink. Inverting the
            // voltage could land on either side of the turn-on by rounding, so the exact current
            // replaces the result.
            if (const auto kink = forced.find(V); kink != forced.end())
                I[static_cast<std::size_t>(kink->second.first)] = kink->second.second;
            CurveSample s = d.pointAt(V, I, w);
            s.state = w.save();
            return s;
        };
        double lowest = inf, highest = -inf;
        for (const int k : d.active) {
            lowest = std::min(lowest, d.strings.openCircuit(k));
            highest = std::max(highest, d.strings.openCircuit(k));
        }
        const auto total = [&](double V) { return at(V, nullptr, nullptr).I; };
        // At the lowest open-circuit voltage no string takes current and at the highest none
        // delivers any, so the total changes sign between them. Equal voltages are taken directly,
        // since they leave no bracket to search.
        f.Voc = lowest == highest ? lowest : [&] {
            const auto bracket = toms748(total, lowest, highest, total(lowest), total(highest));
            return bracket.first + (bracket.second - bracket.first) / 2;
        }();
        f.Isc = -total(0);
        t1 = f.Voc;
        if (d.strings.bypass().kind == Bypass::Kind::Ideal) {
            for (const int k : d.active) {
                for (std::size_t st = 0; st < d.topology.substringTypes().size(); ++st) {
                    const double on = d.strings.turnOn(static_cast<int>(st));
                    if (!(on > d.strings.shortCircuit(k) && on < 0))
                        continue;
                    const double V = d.strings.string(k, on, w).V;
                    // Turn-ons at or beyond the ends of the walk are dropped. If two string types
                    // turn on at the same voltage, the first keeps the entry and the kink is
                    // listed once.
                    if (V > 0 && V < f.Voc && forced.emplace(V, std::pair{k, on}).second)
                        kinks.push_back(V);
                }
            }
        }
    }

    // Written as a negation so that NaN also ends here. The solution then has only figures: no
    // curve, maxima, diode states or hottest cells.
    if (!(f.Voc > 0 && f.Isc > 0)) {
        // No power: a dark device's curve runs through the origin.
        const CurveSample origin = at(0, nullptr, nullptr);
        f.Voc = std::max(f.Voc, 0.0);
        f.Isc = std::max(f.Isc, 0.0);
        f.Roc = f.Rsc = origin.dV[1] / origin.dI[1];
        return solution;
    }

    const SampledCurve sampled = sampleCurve(at, t0, t1, kinks, f.Voc, f.Isc, leastCurvePoints);
    for (const CurveSample &s : sampled.points)
        solution.curve.push_back({s.V, s.I});
    // The walk's ends are short and open circuit, also where the short circuit lies within the
    // rounding of a current at which a dark cell's voltage runs to -inf.
    solution.curve.front().V = 0;
    solution.curve.back().I = 0;
    // Each end takes the slope on the side that lies inside the curve: above the first point,
    // below the last.
    f.Rsc = sampled.points.front().dV[1] / sampled.points.front().dI[1];
    f.Roc = sampled.points.back().dV[0] / sampled.points.back().dI[0];
    std::size_t global = 0;
    for (std::size_t i = 0; i < sampled.maxima.size(); ++i) {
        const CurveSample &s = sampled.maxima[i];
        solution.maxima.push_back({s.V, -s.I, s.power(), false});
        // The strict comparison keeps the earlier of two equal maxima. The index serves both lists
        // because they are filled in the same order.
        if (s.power() > sampled.maxima[global].power())
            global = i;
    }
    if (!solution.maxima.empty()) {
        PowerMaximum &g = solution.maxima[global];
        g.global = true;
        f.Pmax = g.P;
        f.Vmp = g.V;
        f.Imp = g.I;
        // Both factors are above 0 after the early return. For example, 240 W with 40 V and 8 A
        // gives 0.75.
        f.FF = f.Pmax / (f.Voc * f.Isc);
        const double light = d.topology.light();
        f.efficiency = light > 0 ? f.Pmax / light * model::figures::percent : 0;
    }

    // Each string's current at the global maximum and at short circuit.
    const auto stringCurrents = [&](double V, double t) {
        if (!single)
            return d.currents(V, w);
        std::vector<double> I(d.topology.stringTypes().size(), 0.0);
        I[static_cast<std::size_t>(d.active.front())] = t;
        return I;
    };
    const CurveSample *best = solution.maxima.empty() ? nullptr : &sampled.maxima[global];
    if (best) {
        const std::vector<double> I = stringCurrents(best->V, best->t);
        solution.bypass = d.bypassStates(I, w);
        solution.hottestAtMaximum = d.hottest(I, w);
    } else {
        // Without a maximum the diode states are those at short circuit.
        solution.bypass = d.bypassStates(stringCurrents(0, t0), w);
    }
    solution.hottestAtShortCircuit = d.hottest(stringCurrents(0, t0), w);
    return solution;
}

} // namespace circuit
