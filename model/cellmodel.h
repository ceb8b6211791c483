#pragma once
// The one-diode cell equation that both modes solve. With Io = Jo S, Iph = Jph S and the
// junction voltage x = V - Rs I, the model current I at terminal voltage V satisfies
//
//     I = Io (exp(q x / (n k T)) - 1) - Iph + x / Rsh
//
// (negative while the cell delivers power). The grid search evaluates it step by step at
// extended precision (CellModel); the exact mode solves it in double precision (exactcell.h).

#include "model/cellparameters.h"
#include "platform/limitedexp.h"

namespace model {

namespace cell {
inline constexpr double q = 1.6e-19;                ///< elementary charge, C
inline constexpr double k = 1.38e-23;               ///< Boltzmann constant, J/K
inline constexpr double referenceIrradiance = 1000; ///< the irradiance the parameters describe, W/m^2
inline constexpr double lightPower = 0.1;           ///< incident light power density at referenceIrradiance, W/cm^2
} // namespace cell

/// The thermal voltage n k T / q of the exact mode, V.
inline double thermalVoltage(double n, double T)
{
    return n * cell::k * T / cell::q;
}

/// The one-diode model current F(V, I), evaluated step by step at extended precision.
class CellModel {
public:
    /// Derives the per-run constants; Io = Jo * S may overflow.
    CellModel(const CellParameters &p, fp::LimitedExp &exp);

    /// One evaluation: F(V, I) before it is held (the residual uses this extended value) and the exponential it took.
    struct Evaluation {
        long double F;
        double e;
    };
    /// Evaluates F(V, I) with the faults and the exponential's report of the original order.
    Evaluation evaluate(double V, double I) const;

    /// dr/dI of the residual r = I - F at a candidate whose exponential was e.
    long double residualSlope(double e) const;
    /// How far a computed residual may stray from the smooth residual near F.
    long double residualTolerance(long double F) const;
    /// Whether no candidate of the sweep can fault or overflow, and the residual is concave in I.
    bool isTame() const;

private:
    CellParameters m_p;
    fp::LimitedExp &m_exp;
    double m_Io;
    double m_b;
    long double m_photocurrent;
};

} // namespace model
