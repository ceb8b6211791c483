#pragma once
// A lab's set of measured curves of one module: a 60-cell module of 243.36 cm² cells solved by
// the exact mode at the 22 conditions of IEC 61853-1 it keeps, each curve 201 points from -1 V
// to 5 % past its Voc, with seeded noise of 0.05 % of Isc on the current and 0.5 mV on the
// voltage, the current in the generated sign as measuring equipment writes it.

#include "fit/coefficients.h"
#include "model/conditions.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace moduleset {

inline constexpr int cells = 60;
inline constexpr std::size_t points = 201;
inline constexpr double firstVoltage = -1;     // V
inline constexpr double pastVoc = 0.05;        // the sweep ends 5 % past Voc
inline constexpr double currentNoise = 5e-4;   // of Isc
inline constexpr double voltageNoise = 0.5e-3; // V

/// The module at G (W/m²) and Tcell (K): the cell's parameters hold at 1000 W/m², 298.15 K.
inline model::DeviceParameters module(double G, double Tcell)
{
    model::DeviceParameters d;
    d.cell = {243.36, 6e-13, 0.0385, 0.0045, 25, 1.08, 298.15};
    d.conditions = {G, Tcell, cells};
    return d;
}

/// The module's exact figures at G and Tcell.
inline model::ExactFigures trueFigures(double G, double Tcell)
{
    return model::ExactDevice(module(G, Tcell)).figures();
}

/// One measured curve: where, and its points (V in V, I generated in A).
struct Curve {
    double G = 0;
    double Tcell = 0;
    std::vector<double> V;
    std::vector<double> I;
    /// "G1000_T298.15" for file names and messages.
    std::string name() const
    {
        const auto text = [](double x) {
            std::string s = std::to_string(x);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.')
                s.pop_back();
            return s;
        };
        return "G" + text(G) + "_T" + text(Tcell);
    }
};

/// The module measured at G and Tcell with the noise drawn from `random` (`noise` 0: none).
inline Curve measured(double G, double Tcell, std::mt19937_64 &random, double noise = 1)
{
    const model::ExactDevice device(module(G, Tcell));
    const model::ExactFigures f = device.figures();
    const double step = (f.Voc * (1 + pastVoc) - firstVoltage) / (points - 1);
    std::normal_distribution<double> dI(0, currentNoise * f.Isc), dV(0, voltageNoise);
    const auto draw = [&](std::normal_distribution<double> &d) { return noise == 0 ? 0 : noise * d(random); };
    Curve c{G, Tcell, {}, {}};
    for (std::size_t k = 0; k < points; ++k) {
        const double V = firstVoltage + static_cast<double>(k) * step;
        c.V.push_back(V + draw(dV));
        c.I.push_back(-device.current(V) + draw(dI));
    }
    return c;
}

/// The 22 curves, G ascending and Tcell within each G; the same numbers for the same seed.
inline std::vector<Curve> measuredSet(std::uint64_t seed = 24, double noise = 1)
{
    std::mt19937_64 random(seed);
    std::vector<Curve> set;
    for (const double G : model::matrixIrradiances)
        for (const double T : model::matrixTemperatures)
            if (model::matrixConditionKept(G, T))
                set.push_back(measured(G, T, random, noise));
    return set;
}

/// The set as a lab's files give it, the current in the generated sign: the curves at `lowestG`
/// W/m² and above, named as Curve::name().
inline std::vector<fit::DeviceCurve> deviceCurves(double lowestG = 0)
{
    std::vector<fit::DeviceCurve> curves;
    for (const Curve &c : measuredSet()) {
        if (c.G < lowestG)
            continue;
        fit::DeviceCurve d{c.name(), {}, {c.G, c.Tcell}};
        d.curve.V = c.V;
        for (const double i : c.I)
            d.curve.I.push_back(-i);
        d.curve.sign = fit::CurrentSign::Generated;
        curves.push_back(std::move(d));
    }
    return curves;
}

} // namespace moduleset
