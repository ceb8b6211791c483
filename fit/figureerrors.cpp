#include "fit/figureerrors.h"

#include "fit/covariance.h"
#include "model/conditions.h"

#include <cmath>
#include <limits>

// The cell's current I(V) solves I = J(V - Rs I), with J(x) the current the diodes and the shunt
// carry at junction voltage x and g = J'(x) their conductance. With h = 1 + Rs g,
//
//     I_V = dI/dV = g / h,    I_VV = g' / h^3,    I_p = dI/d(log p) at fixed V (currentslopes.h),
//
// and as x moves with p at fixed V by x_p = -Rs_p I - Rs I_p (Rs_p = Rs for log Rs, else 0),
//
//     g_p  = dg/d(log p) at fixed x + g' x_p,
//     I_Vp = d(I_V)/d(log p) = (g_p - Rs_p g^2) / h^2.
//
// Isc = -I(0):                          dIsc = -I_p(0);
// Voc, where I(Voc) = 0:                dVoc = -I_p / I_V there;
// the maximum power point, where H = I + V I_V = 0 (P = -V I, dP/dV = -H):
//     dPmax = -Vmp I_p                  (dP/dV = 0 there),
//     dVmp  = -H_p / H_V,               H_p = I_p + Vmp I_Vp,  H_V = 2 I_V + Vmp I_VV,
//     dImp  = -(I_p + I_V dVmp)         (Imp = -I(Vmp));
// FF = Pmax / (Voc Isc) and Eff, proportional to Pmax, follow by their logarithms.
//
// A module of N cells has N times the cell's Voc, Pmax and Vmp at the same currents, and a
// device at other conditions is its translated cell, whose logarithms differ from the reference
// cell's by constants (the derivation in conditionsfit.cpp). So d(ln F)/d(ln p) of the cell at
// its operating conditions is the device's, and u(F) = |F| sqrt(r^T C r) with r that gradient
// and C the covariance of the logarithms of the fitted parameters.

namespace fit {

namespace {

// dF/d(log p) divided by F.
Slopes relative(const Slopes &d, double F)
{
    Slopes r;
    for (std::size_t k = 0; k < r.size(); ++k)
        r[k] = d[k] / F;
    return r;
}

} // namespace

FigureGradients figureGradients(const model::TwoDiodeCell &cell, const model::ExactFigures &figures)
{
    const CurrentSlopes slopes(cell);
    const double Rs = cell.parameters().Rs;
    FigureGradients r;

    const CurrentSlopes::Junction zero = slopes.junction(0);
    Slopes d;
    for (std::size_t k = 0; k < d.size(); ++k)
        d[k] = -zero.slopes[k];
    r.Isc = relative(d, figures.Isc);

    const CurrentSlopes::Junction open = slopes.junction(figures.Voc);
    const double openSlope = open.g / (1 + Rs * open.g);
    for (std::size_t k = 0; k < d.size(); ++k)
        d[k] = -open.slopes[k] / openSlope;
    r.Voc = relative(d, figures.Voc);

    const double V = figures.Vmp;
    const CurrentSlopes::Junction m = slopes.junction(V);
    const double h = 1 + Rs * m.g;
    const double IV = m.g / h;
    const double IVV = m.dg / (h * h * h);
    const double HV = 2 * IV + V * IVV;
    Slopes dPmax, dVmp, dImp;
    for (std::size_t k = 0; k < d.size(); ++k) {
        const double Rsp = k == fitted::Rs ? Rs : 0;
        const double Ip = m.slopes[k];
        const double xp = -Rsp * m.I - Rs * Ip;
        const double gp = m.gSlopes[k] + m.dg * xp;
        const double IVp = (gp - Rsp * m.g * m.g) / (h * h);
        dVmp[k] = -(Ip + V * IVp) / HV;
        dImp[k] = -(Ip + IV * dVmp[k]);
        dPmax[k] = -V * Ip;
    }
    r.Pmax = relative(dPmax, figures.Pmax);
    r.Vmp = relative(dVmp, figures.Vmp);
    r.Imp = relative(dImp, figures.Imp);
    r.efficiency = r.Pmax;
    for (std::size_t k = 0; k < d.size(); ++k)
        r.FF[k] = r.Pmax[k] - r.Voc[k] - r.Isc[k];
    return r;
}

std::optional<model::ExactFigures> figureErrors(const FitResult &fit, const model::DeviceParameters &device)
{
    const model::ExactDevice exact(device);
    const model::TwoDiodeCell &cell = exact.cell();
    if (cell.parameters().Jph == 0)
        return std::nullopt;
    const model::ExactFigures f = exact.figures();
    const FigureGradients r = figureGradients(cell, cell.figures());
    const Covariance covariance(fit);
    const auto u = [&](double F, const Slopes &gradient) {
        return std::fabs(F) * std::sqrt(covariance.variance(gradient));
    };
    model::ExactFigures e;
    e.Voc = u(f.Voc, r.Voc);
    e.Isc = u(f.Isc, r.Isc);
    e.Pmax = u(f.Pmax, r.Pmax);
    e.FF = u(f.FF.value_or(0), r.FF);
    e.efficiency = u(f.efficiency, r.efficiency);
    e.Vmp = u(f.Vmp, r.Vmp);
    e.Imp = u(f.Imp, r.Imp);
    e.Roc = e.Rsc = std::numeric_limits<double>::quiet_NaN();
    return e;
}

} // namespace fit
