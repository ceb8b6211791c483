#pragma once
// An independent solution of the cell equation (one diode, or two) at 50 digits, for tests of the
// exact mode.

#include "model/cellparameters.h"
#include "model/device.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <algorithm>

namespace mirelka_test {

/// Narrows [lo, hi] around the maximum of a function with one maximum there by golden sections,
/// until it is no wider than `width`.
template <typename T, typename F>
void goldenSectionMaximum(T &lo, T &hi, const F &f, const T &width)
{
    using std::sqrt;
    const T ratio = (sqrt(T(5)) - 1) / 2;
    T a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
    T fa = f(a), fb = f(b);
    while (hi - lo > width) {
        if (fa < fb) {
            lo = a;
            a = b;
            fa = fb;
            b = lo + ratio * (hi - lo);
            fb = f(b);
        } else {
            hi = b;
            b = a;
            fb = fa;
            a = hi - ratio * (hi - lo);
            fa = f(a);
        }
    }
}

using HP = boost::multiprecision::cpp_bin_float_50;

// The cell equation with the same double parameters and constants, solved independently at 50
// digits by bisection on its implicit form; slopes by central differences, the maximum power
// point by golden-section search on the power.
class Reference {
public:
    explicit Reference(const model::CellParameters &p, const model::SecondDiode &d = {})
        : m_Io(HP(p.Jo) * p.S)
        , m_Io2(HP(d.Jo2) * p.S)
        , m_Iph(HP(p.Jph) * p.S)
        , m_Vt(HP(p.n) * HP(1.38e-23) * p.T / HP(1.6e-19))
        , m_Vt2(HP(d.n2) * HP(1.38e-23) * p.T / HP(1.6e-19))
        , m_Rs(p.Rs)
        , m_Rsh(p.Rsh)
    {
    }

    /// The model current at junction voltage x.
    HP junctionCurrent(const HP &x) const
    {
        const HP first = m_Io * (exp(x / m_Vt) - 1) - m_Iph + x / m_Rsh;
        return m_Io2 == 0 ? first : first + m_Io2 * (exp(x / m_Vt2) - 1);
    }
    /// The model current at terminal voltage V.
    HP current(const HP &V) const
    {
        return bisect([&](const HP &I) { return I - junctionCurrent(V - m_Rs * I); });
    }
    /// The junction voltage at model current I.
    HP junction(const HP &I) const
    {
        return bisect([&](const HP &x) { return junctionCurrent(x) - I; });
    }
    /// The terminal voltage at model current I.
    HP voltage(const HP &I) const { return junction(I) + m_Rs * I; }
    /// dV/dI of the model current at model current I.
    HP slopeResistance(const HP &I) const
    {
        const HP h = HP(1e-18) * (abs(I) + m_Iph + m_Io);
        return (voltage(I + h) - voltage(I - h)) / (2 * h);
    }
    HP Iph() const { return m_Iph; }
    /// Both saturation currents.
    HP Io() const { return m_Io + m_Io2; }
    HP Rs() const { return m_Rs; }

    struct PowerPoint {
        HP V, I;
    };
    /// The largest delivered power -V I between the junction voltages lo and hi.
    PowerPoint maximumPower(HP lo, HP hi) const
    {
        const auto power = [&](const HP &x) {
            const HP I = junctionCurrent(x);
            return -(x + m_Rs * I) * I;
        };
        goldenSectionMaximum(lo, hi, power, HP(1e-40) * abs(hi));
        const HP x = (lo + hi) / 2;
        const HP I = junctionCurrent(x);
        return {x + m_Rs * I, -I};
    }

private:
    // The zero of a rising function: widen a bracket around 0, then halve it to 35 digits,
    // twenty beyond a double's.
    template <class F>
    static HP bisect(const F &f)
    {
        HP lo = -1, hi = 1;
        while (f(lo) > 0)
            lo *= 16;
        while (f(hi) < 0)
            hi *= 16;
        for (int i = 0; i < 4000; ++i) {
            const HP mid = (lo + hi) / 2;
            if (mid == lo || mid == hi || hi - lo < HP(1e-35) * std::max(abs(lo), abs(hi)))
                break;
            (f(mid) < 0 ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    }

    HP m_Io, m_Io2, m_Iph, m_Vt, m_Vt2, m_Rs, m_Rsh;
};

} // namespace mirelka_test
