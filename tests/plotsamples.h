#pragma once
// Cells for the plot tests with figures known in closed form: an ideal diode under light,
// I(V) = -Iph + Io (exp(V / Vt) - 1), so Isc = Iph and Voc = Vt ln(Iph / Io + 1); the maximum
// power point is found here by bisection on dP/dV, which falls monotonically up to Voc.

#include "model/exactcell.h"

#include <cmath>
#include <vector>

namespace plotsamples {

struct IdealCell {
    double Iph = 5e-3;
    double Io = 5e-14;
    double Vt = 0.0259;

    double current(double V) const { return -Iph + Io * std::expm1(V / Vt); }

    std::vector<model::CurvePoint> curve(double from, double step, int count) const
    {
        std::vector<model::CurvePoint> points;
        for (int k = 0; k < count; ++k) {
            const double V = from + k * step;
            points.push_back({V, current(V)});
        }
        return points;
    }

    model::ExactFigures figures() const
    {
        model::ExactFigures f;
        f.Isc = Iph;
        f.Voc = Vt * std::log(Iph / Io + 1);
        double low = 0, high = f.Voc;
        for (int i = 0; i < 200; ++i) {
            const double V = (low + high) / 2;
            const double slope = Iph - Io * std::expm1(V / Vt) - V * Io * std::exp(V / Vt) / Vt;
            (slope > 0 ? low : high) = V;
        }
        f.Vmp = low;
        f.Imp = -current(low);
        f.Pmax = f.Vmp * f.Imp;
        f.FF = f.Pmax / (f.Voc * f.Isc);
        return f;
    }
};

} // namespace plotsamples
