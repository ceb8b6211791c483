#pragma once
// An independent solution of a device of unlike cells, for the tests of circuit/: every cell of
// every substring, module and string summed as the circuit joins them, each cell's junction
// voltage found by bisection of its implicit equation (in double), then finished at 50 digits by
// Newton steps; the maxima of power located on a fine grid of the string's current (or the
// device's voltage) and by golden-section search, their power then evaluated at 50 digits.

#include "circuit/layout.h"
#include "model/cellmodel.h"
#include "model/conditions.h"
#include "tests/exactreference.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace mirelka_test {

/// One cell's equation in the model's sign, I = f(x) with the junction voltage x.
template <class Real>
struct ReferenceCell {
    Real Iph, Io, Vt, Io2, Vt2, Rs, Gsh, Gbr, a, Vbr, m;

    Real f(const Real &x) const
    {
        using std::exp;
        using std::pow;
        Real I = Io * (exp(x / Vt) - 1) - Iph + Gsh * x;
        if (Io2 != 0)
            I += Io2 * (exp(x / Vt2) - 1);
        if (a != 0)
            I += a * Gbr * x * pow(1 - x / Vbr, -m);
        return I;
    }

    Real df(const Real &x) const
    {
        using std::exp;
        using std::pow;
        Real d = Io / Vt * exp(x / Vt) + Gsh;
        if (Io2 != 0)
            d += Io2 / Vt2 * exp(x / Vt2);
        if (a != 0)
            d += a * Gbr * (pow(1 - x / Vbr, -m) + x * m / Vbr * pow(1 - x / Vbr, -m - 1));
        return d;
    }
};

/// The junction voltage of model current I by bisection in double; -inf when no voltage carries I.
inline double bisectJunction(const ReferenceCell<double> &c, double I)
{
    double lo, hi;
    if (I >= c.f(0)) {
        lo = 0;
        hi = c.Vt;
        while (c.f(hi) < I)
            hi *= 2;
    } else {
        hi = 0;
        if (c.a != 0) {
            double gap = -c.Vbr / 2;
            while (c.f(c.Vbr + gap) > I)
                gap /= 2;
            lo = c.Vbr + gap;
        } else {
            if (c.Gsh == 0 && I <= -c.Io - c.Io2 - c.Iph)
                return -std::numeric_limits<double>::infinity();
            lo = -c.Vt;
            while (c.f(lo) > I)
                lo *= 2;
        }
    }
    for (int i = 0; i < 2000; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        (c.f(mid) < I ? lo : hi) = mid;
    }
    return lo + (hi - lo) / 2;
}

/// The root of g near x0 and x1 by the secant method at 50 digits (both within a double's
/// rounding of it, so that a few steps reach 40 digits).
template <class G>
HP secantRoot(const G &g, HP x0, HP x1)
{
    HP g0 = g(x0), g1 = g(x1);
    for (int i = 0; i < 40 && g1 != g0; ++i) {
        const HP x2 = x1 - g1 * (x1 - x0) / (g1 - g0);
        x0 = x1;
        g0 = g1;
        x1 = x2;
        g1 = g(x1);
        if (abs(x1 - x0) <= HP(1e-42) * (abs(x1) + HP(1e-30)))
            break;
    }
    return x1;
}

/// A device of unlike cells, every cell of it.
class ReferenceDevice {
public:
    explicit ReferenceDevice(const circuit::ArrayParameters &p)
        : m_p(p)
    {
        const circuit::Layout &l = p.layout;
        std::vector<int> sizes = l.substrings.empty() ? std::vector<int>{l.cells} : l.substrings;
        const double Tdevice = p.Tcell.value_or(p.cell.T);
        std::map<std::tuple<int, int, int>, std::pair<double, double>> shade;
        for (const circuit::ShadedCell &c : p.shade)
            shade[{c.string - 1, c.module - 1, c.cell - 1}] = {c.G, c.Tcell.value_or(Tdevice)};
        m_strings.resize(static_cast<std::size_t>(l.strings));
        for (int s = 0; s < l.strings; ++s) {
            for (int m = 0; m < l.modules; ++m) {
                int c = 0;
                for (const int size : sizes) {
                    std::vector<int> substring;
                    for (int k = 0; k < size; ++k, ++c) {
                        const auto found = shade.find({s, m, c});
                        const std::pair<double, double> at =
                            found == shade.end() ? std::pair{p.G, Tdevice} : found->second;
                        substring.push_back(kind(at.first, at.second));
                    }
                    m_strings[static_cast<std::size_t>(s)].push_back(substring);
                }
            }
        }
        m_diodeVt = HP(p.bypass.N) * HP(1.38e-23) * Tdevice / HP(1.6e-19);
        m_photocurrent = 0;
        for (const auto &c : m_cells)
            m_photocurrent = std::max(m_photocurrent, c.first.Iph);
    }

    /// The voltage of string s at its model current I, in double.
    double stringVoltage(std::size_t s, double I) const
    {
        double V = 0;
        std::vector<double> kinds(m_cells.size(), std::numeric_limits<double>::quiet_NaN());
        for (const std::vector<int> &substring : m_strings[s])
            V += substringVoltage(substring, I, kinds);
        return V;
    }

    /// The same at 50 digits.
    HP stringVoltageHP(std::size_t s, const HP &I) const
    {
        HP V = 0;
        for (const std::vector<int> &substring : m_strings[s])
            V += substringVoltageHP(substring, I);
        return V;
    }

    /// The current of string s at voltage V (double bisection).
    double stringCurrent(std::size_t s, double V) const
    {
        double lo = -2 * m_photocurrent - 1e-9, hi = 2 * m_photocurrent + 1e-9;
        while (stringVoltage(s, lo) > V)
            lo *= 2;
        while (stringVoltage(s, hi) < V)
            hi *= 2;
        for (int i = 0; i < 200; ++i) {
            const double mid = lo + (hi - lo) / 2;
            if (mid <= lo || mid >= hi)
                break;
            (stringVoltage(s, mid) < V ? lo : hi) = mid;
        }
        return lo + (hi - lo) / 2;
    }

    /// The same at 50 digits, by secant steps from the double solution.
    HP stringCurrentHP(std::size_t s, double V) const
    {
        const double I = stringCurrent(s, V);
        return secantRoot([&](const HP &x) { return stringVoltageHP(s, x) - V; }, HP(I),
                          HP(I) + 1e-9 * (std::fabs(I) + m_photocurrent));
    }

    std::size_t strings() const { return m_strings.size(); }

    /// The device's model current at voltage V.
    double current(double V) const
    {
        double I = 0;
        for (std::size_t s = 0; s < m_strings.size(); ++s)
            I += stringCurrent(s, V);
        return I;
    }

    /// The cells' current of a substring at which they add up to -Vf (double bisection, then
    /// 50-digit secant steps).
    HP turnOn(std::size_t s, std::size_t substring) const
    {
        const std::vector<int> &cells = m_strings[s][substring];
        const double target = -m_p.bypass.Vf;
        double lo = -2 * m_photocurrent - 1e-9, hi = 0;
        while (cellsVoltage(cells, lo) > target)
            lo *= 2;
        for (int i = 0; i < 200; ++i) {
            const double mid = lo + (hi - lo) / 2;
            if (mid <= lo || mid >= hi)
                break;
            (cellsVoltage(cells, mid) < target ? lo : hi) = mid;
        }
        return secantRoot([&](const HP &I) { return cellsVoltageHP(cells, I) - target; }, HP(lo),
                          HP(lo) + 1e-9 * m_photocurrent);
    }

    /// Where a Shockley bypass diode of substring `substring` of string s starts to take more of a
    /// further ampere than its cells (its conductance exceeds theirs): the string's model current,
    /// first from 0 towards the short-circuit current, by a scan and bisection in double with the
    /// cells' slope by central differences; none when it does not between 0 A and Isc.
    std::optional<double> shockleyTurnOn(std::size_t s, std::size_t substring) const
    {
        const std::vector<int> &cells = m_strings[s][substring];
        const circuit::Bypass &b = m_p.bypass;
        const double Vt = static_cast<double>(m_diodeVt);
        const auto lead = [&](double I) {
            const double Ic = cellsCurrentBesideDiode(cells, I), h = 1e-7 * (std::fabs(Ic) + 1);
            const double r = (cellsVoltage(cells, Ic + h) - cellsVoltage(cells, Ic - h)) / (2 * h);
            return b.IS / Vt * std::exp(-cellsVoltage(cells, Ic) / Vt) * r - 1;
        };
        const double Isc = shortCircuit(s);
        double before = 0;
        if (lead(0) >= 0)
            return 0.0;
        for (int i = 1; i <= 400; ++i) {
            const double I = Isc * i / 400;
            if (lead(I) >= 0) {
                double a = before, z = I; // lead(a) < 0 <= lead(z), a above z
                for (int k = 0; k < 80; ++k) {
                    const double mid = a + (z - a) / 2;
                    (lead(mid) < 0 ? a : z) = mid;
                }
                return a + (z - a) / 2;
            }
            before = I;
        }
        return std::nullopt;
    }

    /// The substrings of string s (each module's in series order).
    std::size_t substrings(std::size_t s) const { return m_strings[s].size(); }

    /// Voc of the device (double bisection on its current).
    double openCircuit() const
    {
        double lo = -1, hi = 1;
        while (current(lo) > 0)
            lo *= 2;
        while (current(hi) < 0)
            hi *= 2;
        for (int i = 0; i < 200; ++i) {
            const double mid = lo + (hi - lo) / 2;
            if (mid <= lo || mid >= hi)
                break;
            (current(mid) < 0 ? lo : hi) = mid;
        }
        return lo + (hi - lo) / 2;
    }

    /// A local maximum of the delivered power: where, and its power at 50 digits.
    struct Maximum {
        double V;
        double P;
    };

    /// Every local maximum of the delivered power between short and open circuit, from a grid
    /// of `points` refined by golden-section search: along the string's current for one string,
    /// else along the voltage.
    std::vector<Maximum> maxima(int points) const
    {
        if (m_strings.size() == 1)
            return maximaAlong(
                points, shortCircuit(0), 0, [&](double I) { return -I * stringVoltage(0, I); },
                [&](double I) {
                    return Maximum{stringVoltage(0, I), static_cast<double>(-I * stringVoltageHP(0, I))};
                });
        return maximaAlong(
            points, 0, openCircuit(), [&](double V) { return -V * current(V); },
            [&](double V) {
                HP I = 0;
                for (std::size_t s = 0; s < m_strings.size(); ++s)
                    I += stringCurrentHP(s, V);
                return Maximum{V, static_cast<double>(-V * I)};
            });
    }

    /// The model current of string s at 0 V.
    double shortCircuit(std::size_t s) const { return stringCurrent(s, 0); }

    template <class Power, class Exact>
    static std::vector<Maximum> maximaAlong(int points, double from, double to, const Power &power, const Exact &exact)
    {
        std::vector<double> P(static_cast<std::size_t>(points) + 1);
        const auto at = [&](int i) { return from + (to - from) * i / points; };
        for (int i = 0; i <= points; ++i)
            P[static_cast<std::size_t>(i)] = power(at(i));
        std::vector<Maximum> found;
        for (int i = 1; i < points; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (!(P[k] > P[k - 1] && P[k] >= P[k + 1]))
                continue;
            double lo = at(i - 1), hi = at(i + 1);
            goldenSectionMaximum(lo, hi, power, 1e-11 * std::fabs(to - from));
            found.push_back(exact(lo + (hi - lo) / 2));
        }
        return found;
    }

    /// The voltage of a substring's cells at current I in double (no diode).
    double cellsVoltage(const std::vector<int> &cells, double I) const
    {
        std::vector<double> solved(m_cells.size(), std::numeric_limits<double>::quiet_NaN());
        double V = 0;
        for (const int k : cells) {
            double &v = solved[static_cast<std::size_t>(k)];
            if (std::isnan(v))
                v = cellVoltage(k, I);
            V += v;
        }
        return V;
    }

private:
    int kind(double G, double Tcell)
    {
        const auto found = m_kinds.find({G, Tcell});
        if (found != m_kinds.end())
            return found->second;
        const circuit::ArrayParameters &p = m_p;
        const model::CellParameters c = model::operatingCell({p.cell, p.second, p.temperature, {G, Tcell, 1}});
        const double Jo2 =
            p.second.Jo2 == 0 ? 0 : model::saturationAtTemperature(p.second.Jo2, p.cell.T, Tcell, p.temperature);
        const HP q(1.6e-19), k(1.38e-23);
        ReferenceCell<HP> hp{HP(c.Jph) * c.S,
                             HP(c.Jo) * c.S,
                             HP(c.n) * k * c.T / q,
                             HP(Jo2) * c.S,
                             HP(p.second.n2) * k * c.T / q,
                             HP(c.Rs),
                             G > 0 ? 1 / HP(c.Rsh) : HP(0),
                             1 / HP(p.cell.Rsh),
                             HP(p.breakdown.a),
                             HP(p.breakdown.Vbr),
                             HP(p.breakdown.m)};
        const auto d = [](const HP &x) { return static_cast<double>(x); };
        ReferenceCell<double> lo{d(hp.Iph), d(hp.Io),  d(hp.Vt), d(hp.Io2), d(hp.Vt2), d(hp.Rs),
                                 d(hp.Gsh), d(hp.Gbr), d(hp.a),  d(hp.Vbr), d(hp.m)};
        m_cells.push_back({lo, hp});
        return m_kinds[{G, Tcell}] = static_cast<int>(m_cells.size() - 1);
    }

    double cellVoltage(int k, double I) const
    {
        const ReferenceCell<double> &c = m_cells[static_cast<std::size_t>(k)].first;
        return bisectJunction(c, I) + c.Rs * I;
    }

    HP cellVoltageHP(int k, const HP &I) const
    {
        const auto &[lo, c] = m_cells[static_cast<std::size_t>(k)];
        HP x = bisectJunction(lo, static_cast<double>(I));
        for (int i = 0; i < 8; ++i) {
            const HP step = (c.f(x) - I) / c.df(x);
            x -= step;
            if (abs(step) < HP(1e-45) * (abs(x) + 1))
                break;
        }
        return x + c.Rs * I;
    }

    HP cellsVoltageHP(const std::vector<int> &cells, const HP &I) const
    {
        std::map<int, HP> solved;
        HP V = 0;
        for (const int k : cells) {
            auto found = solved.find(k);
            if (found == solved.end())
                found = solved.emplace(k, cellVoltageHP(k, I)).first;
            V += found->second;
        }
        return V;
    }

    // The diode joins the cells as a parallel branch at the substring's voltage; `kinds` holds
    // each kind's voltage at I once solved.
    double substringVoltage(const std::vector<int> &cells, double I, std::vector<double> &kinds) const
    {
        const circuit::Bypass &b = m_p.bypass;
        if (b.kind != circuit::Bypass::Kind::Shockley) {
            double V = 0;
            for (const int k : cells) {
                double &v = kinds[static_cast<std::size_t>(k)];
                if (std::isnan(v))
                    v = cellVoltage(k, I);
                V += v;
            }
            return b.kind == circuit::Bypass::Kind::Ideal ? std::max(V, -b.Vf) : V;
        }
        return cellsVoltage(cells, cellsCurrentBesideDiode(cells, I));
    }

    // The cells' current Ic where Ic + Ib(V(Ic)) = I beside a Shockley bypass diode, by bisection.
    double cellsCurrentBesideDiode(const std::vector<int> &cells, double I) const
    {
        const circuit::Bypass &b = m_p.bypass;
        const double Vt = static_cast<double>(m_diodeVt);
        const auto diode = [&](double V) { return -b.IS * std::expm1(-V / Vt); };
        double lo = I - b.IS, hi = std::max(I, 0.0) + 1e-9;
        while (hi + diode(cellsVoltage(cells, hi)) < I)
            hi = 2 * hi + 1;
        for (int i = 0; i < 200; ++i) {
            const double mid = lo + (hi - lo) / 2;
            if (mid <= lo || mid >= hi)
                break;
            (mid + diode(cellsVoltage(cells, mid)) < I ? lo : hi) = mid;
        }
        return lo + (hi - lo) / 2;
    }

    HP substringVoltageHP(const std::vector<int> &cells, const HP &I) const
    {
        const circuit::Bypass &b = m_p.bypass;
        switch (b.kind) {
        case circuit::Bypass::Kind::None:
            return cellsVoltageHP(cells, I);
        case circuit::Bypass::Kind::Ideal: {
            const HP V = cellsVoltageHP(cells, I);
            return V > -b.Vf ? V : HP(-b.Vf);
        }
        case circuit::Bypass::Kind::Shockley:
            break;
        }
        const auto diode = [&](const HP &V) { return -HP(b.IS) * (exp(-V / m_diodeVt) - 1); };
        // Secant steps from the double solution.
        std::vector<double> kinds(m_cells.size(), std::numeric_limits<double>::quiet_NaN());
        const double V0 = substringVoltage(cells, static_cast<double>(I), kinds);
        const HP Ic = I - diode(V0);
        const HP root = secantRoot([&](const HP &x) { return x + diode(cellsVoltageHP(cells, x)) - I; }, Ic,
                                   Ic + HP(1e-9) * (abs(Ic) + m_photocurrent));
        return cellsVoltageHP(cells, root);
    }

    circuit::ArrayParameters m_p;
    std::map<std::pair<double, double>, int> m_kinds;
    std::vector<std::pair<ReferenceCell<double>, ReferenceCell<HP>>> m_cells;
    std::vector<std::vector<std::vector<int>>> m_strings; ///< string -> substrings in series -> cell kinds
    HP m_diodeVt;
    double m_photocurrent = 0;
};

} // namespace mirelka_test
