#pragma once
// The cells the exact solvers are tested on, and how their values are measured against the
// 50-digit reference of exactreference.h.

#include "model/cellparameters.h"
#include "model/device.h"
#include "model/exactcell.h"
#include "platform/numbertext.h"
#include "tests/exactreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace mirelka_test {

struct ExactCase {
    const char *name;
    model::CellParameters p;
    model::SecondDiode d = {}; ///< none unless Jo2 > 0
};

inline model::CellParameters with(model::CellParameters p, double model::CellParameters::*field, double value)
{
    p.*field = value;
    return p;
}

/// Cells and modules of every size the exact mode is for, and the edges of its domain.
inline const std::vector<ExactCase> &oneDiodeCells()
{
    using model::CellParameters;
    static const CellParameters d;
    static const std::vector<ExactCase> table = {
        {"default cell", d},
        {"25.52 cm^2 silicon cell", {25.52, 1.2174e-8, 0.029811, 0.0365469, 52.88979, 1.475956, 306.15}},
        {"156 mm cell, 10 A", {243.36, 2e-13, 0.041, 0.003, 200, 1.05, 298.15}},
        {"156 mm cell behind 5 ohm", {243.36, 2e-13, 0.041, 5, 200, 1.05, 298.15}},
        {"36-cell module", {156.25, 9e-10, 0.035, 0.3, 150, 36 * 1.3, 298.15}},
        {"60-cell module, hot", {243.36, 4.6e-11, 0.037, 0.35, 300, 60 * 1.2, 338.15}},
        {"microampere cell", {0.01, 1e-12, 1e-4, 100, 1e7, 1.2, 300}},
        {"Rs = 0", with(d, &CellParameters::Rs, 0)},
        {"Rsh = 1e12", with(d, &CellParameters::Rsh, 1e12)},
        {"dark cell", with(d, &CellParameters::Jph, 0)},
        {"leaky shunt, 20 ohm", with(d, &CellParameters::Rsh, 20)},
        {"Rs = 0, Rsh = 1e12", with(with(d, &CellParameters::Rs, 0), &CellParameters::Rsh, 1e12)},
    };
    return table;
}

/// From a 5 mA cell to a 60-cell-like device, with weak and strong second diodes.
inline const std::vector<ExactCase> &twoDiodeCells()
{
    using model::CellParameters;
    static const CellParameters d;
    static const std::vector<ExactCase> table = {
        {"default cell, n2 = 2", d, {1e-9, 2}},
        {"5 mA cell, strong second diode", d, {1e-7, 2}},
        {"n2 = 1.8", d, {1e-8, 1.8}},
        {"n2 = 3", d, {1e-7, 3}},
        {"Rs = 0", with(d, &CellParameters::Rs, 0), {1e-7, 2}},
        {"dark cell", with(d, &CellParameters::Jph, 0), {1e-8, 2}},
        {"25.52 cm^2 silicon cell", {25.52, 1e-12, 0.029811, 0.0365469, 52.88979, 1.0, 306.15}, {2e-8, 2}},
        {"156 mm cell, 10 A", {243.36, 2e-13, 0.041, 0.003, 200, 1.05, 298.15}, {1e-7, 2.2}},
        {"60-cell-like device", {243.36, 4.6e-11, 0.037, 0.35, 300, 60 * 1.2, 338.15}, {1e-7, 60 * 2.0}},
        {"leaky shunt, 20 ohm", {0.5, 1e-13, 10e-3, 10, 20, 1, 300}, {1e-7, 2}},
    };
    return table;
}

/// The relative accuracy every exact value reaches.
inline constexpr double exactGoal = 1e-12;

/// The worst relative error seen, printed at the end of the program.
struct WorstError {
    double error = 0;
    std::string where;
    void see(double e, const std::string &what)
    {
        if (e > error) {
            error = e;
            where = what;
        }
    }
    ~WorstError()
    {
        if (!where.empty())
            std::printf("worst relative error of the exact cells: %.3g (%s)\n", error, where.c_str());
    }
};
inline WorstError worstError;

inline double relative(double value, const HP &exact, const HP &scale)
{
    return static_cast<double>(abs(HP(value) - exact) / scale);
}

/// Expects value within exactGoal of exact, relative to exact (or absolutely, where exact is 0).
inline void expectClose(double value, const HP &exact, const std::string &what)
{
    const double e = exact == 0 ? std::fabs(value) : relative(value, exact, abs(exact));
    worstError.see(e, what);
    EXPECT_LE(e, exactGoal) << what << ": " << fp::shortestText(value) << " against " << exact.str(20);
}

/// A current near open circuit is a small difference of the photocurrent and the diode current,
/// so a point is measured against the larger of its own size and the photocurrent's.
inline void expectCurrent(double value, const HP &exact, const Reference &ref, const std::string &what)
{
    const HP scale = std::max(abs(exact), ref.Iph() + ref.Io());
    const double e = relative(value, exact, scale);
    worstError.see(e, what);
    EXPECT_LE(e, exactGoal) << what << ": " << fp::shortestText(value) << " against " << exact.str(20);
}

/// Expects every figure of a lit cell within exactGoal of the reference's; `light` is the power
/// falling on the cell, W.
inline void expectFigures(const model::ExactFigures &f, const Reference &ref, const HP &light, const std::string &name)
{
    const HP Isc = -ref.current(0);
    const HP Voc = ref.junction(0);
    const Reference::PowerPoint mpp = ref.maximumPower(ref.Rs() * Isc, Voc);
    const HP Pmax = mpp.V * mpp.I;
    expectClose(f.Voc, Voc, name + " Voc");
    expectClose(f.Isc, Isc, name + " Isc");
    expectClose(f.Pmax, Pmax, name + " Pmax");
    expectClose(f.Vmp, mpp.V, name + " Vmp");
    expectClose(f.Imp, mpp.I, name + " Imp");
    ASSERT_TRUE(f.FF) << name;
    expectClose(*f.FF, Pmax / (Voc * Isc), name + " FF");
    expectClose(f.efficiency, Pmax / light * 100, name + " Eff");
    expectClose(f.Roc, ref.slopeResistance(0), name + " Roc");
    expectClose(f.Rsc, ref.slopeResistance(-Isc), name + " Rsc");
}

} // namespace mirelka_test
