#include "fit/conditionsfit.h"
#include "fit/curvefit.h"
#include "fit/figureerrors.h"
#include "fit/parameterset.h"
#include "model/conditions.h"
#include "model/twodiodecell.h"
#include "tests/exactreference.h"
#include "tests/fitfixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using mirelka_test::HP;
using model::CellParameters;
using model::SecondDiode;

// The figures of a cell from the 50-digit solution.
struct PreciseFigures {
    HP Voc, Isc, Pmax, FF, Vmp, Imp;
};

PreciseFigures precise(const CellParameters &p, const SecondDiode &d)
{
    const mirelka_test::Reference r(p, d);
    PreciseFigures f;
    f.Voc = r.junction(0);
    f.Isc = -r.current(0);
    const mirelka_test::Reference::PowerPoint m = r.maximumPower(0, f.Voc);
    f.Vmp = m.V;
    f.Imp = m.I;
    f.Pmax = m.V * m.I;
    f.FF = f.Pmax / (f.Voc * f.Isc);
    return f;
}

// The analytic d(ln F)/d(ln p) against central differences of the 50-digit figures, each
// parameter moved by a millionth of its logarithm either way (the steps taken as the doubles
// they round to), for cells of one diode and two.
TEST(FigureErrors, GradientsMatchDifferencesOfThePreciseFigures)
{
    const struct {
        const char *name;
        CellParameters p;
        SecondDiode d;
    } cases[] = {
        {"real cell", {25.52, 1.2174e-8, 0.029811, 0.0365469, 52.88979, 1.475956, 306.15}, {}},
        {"156 mm cell", {243, 3e-13, 0.042, 0.002, 40, 1.05, 298.15}, {}},
        {"small cell", {0.5, 1e-13, 10e-3, 10, 50e3, 1, 300}, {}},
        {"two diodes", {25.52, 8e-10, 0.0298, 0.038, 58, 1.1, 306.15}, {2e-7, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const model::TwoDiodeCell cell(c.p, c.d);
        const fit::FigureGradients g = fit::figureGradients(cell, cell.figures());
        for (std::size_t k = 0; k < fit::countOf(c.d.Jo2 > 0 ? fit::DiodeModel::Two : fit::DiodeModel::One); ++k) {
            SCOPED_TRACE(fit::fittedName(k));
            CellParameters up = c.p, down = c.p;
            SecondDiode dUp = c.d, dDown = c.d;
            const double value = fit::fittedValue(c.p, c.d, k);
            fit::fittedValue(up, dUp, k) = value * std::exp(1e-6);
            fit::fittedValue(down, dDown, k) = value * std::exp(-1e-6);
            const HP step = log(HP(fit::fittedValue(up, dUp, k)) / HP(fit::fittedValue(down, dDown, k)));
            const PreciseFigures at = precise(c.p, c.d), a = precise(up, dUp), b = precise(down, dDown);
            const auto difference = [&](HP PreciseFigures::*F) {
                return static_cast<double>((a.*F - b.*F) / step / (at.*F));
            };
            const struct {
                const char *name;
                double analytic;
                double numeric;
            } figures[] = {
                {"Voc", g.Voc[k], difference(&PreciseFigures::Voc)},
                {"Isc", g.Isc[k], difference(&PreciseFigures::Isc)},
                {"Pmax", g.Pmax[k], difference(&PreciseFigures::Pmax)},
                {"FF", g.FF[k], difference(&PreciseFigures::FF)},
                {"Vmp", g.Vmp[k], difference(&PreciseFigures::Vmp)},
                {"Imp", g.Imp[k], difference(&PreciseFigures::Imp)},
            };
            for (const auto &f : figures)
                EXPECT_NEAR(f.analytic, f.numeric, 1e-6 * std::fabs(f.numeric) + 1e-12) << f.name;
            EXPECT_EQ(g.efficiency[k], g.Pmax[k]);
        }
    }
}

// The seven figures and their reported uncertainties, and the spread of each over many fits.
using Figures = std::array<double, 7>;

Figures asArray(const model::ExactFigures &f)
{
    return {f.Voc, f.Isc, f.Pmax, f.FF.value_or(0), f.efficiency, f.Vmp, f.Imp};
}

constexpr const char *figureNames[] = {"Voc", "Isc", "Pmax", "FF", "Eff", "Vmp", "Imp"};

// Fits `copies` noisy copies (fit k of seed k + 1): each figure's sample standard deviation over
// the fits beside the root mean square of the uncertainties they report. The fit returns the
// fitted device's figures and their uncertainties.
void expectSpreadAsReported(std::size_t copies, const std::function<std::pair<Figures, Figures>(unsigned)> &fitCopy)
{
    Figures sum{}, squares{}, reported{};
    for (unsigned seed = 1; seed <= copies; ++seed) {
        const auto [figures, errors] = fitCopy(seed);
        for (std::size_t f = 0; f < figures.size(); ++f) {
            sum[f] += figures[f];
            squares[f] += figures[f] * figures[f];
            reported[f] += errors[f] * errors[f];
        }
    }
    const double n = static_cast<double>(copies);
    for (std::size_t f = 0; f < sum.size(); ++f) {
        const double mean = sum[f] / n;
        const double spread = std::sqrt((squares[f] - n * mean * mean) / (n - 1));
        const double u = std::sqrt(reported[f] / n);
        EXPECT_NEAR(spread / u, 1, 0.2) << figureNames[f] << ": spread " << spread << ", reported " << u;
    }
}

// 200 copies of a 50-point curve of a real-size cell with 0.2 % noise on the current: the
// spread of every fitted figure is the uncertainty the fit reports, within 20 % (the spread of
// 200 samples is itself uncertain by about 5 %).
TEST(FigureErrors, MonteCarloSpreadOfAFitsFiguresIsTheReportedUncertainty)
{
    const CellParameters truth{25.52, 1.2174e-8, 0.029811, 0.0365469, 52.88979, 1.475956, 306.15};
    fit::FitOptions options;
    options.S = truth.S;
    options.T = truth.T;
    expectSpreadAsReported(200, [&](unsigned seed) {
        const fit::FitResult r = fit::fitCurve(mirelka_test::litCurve(truth, {}, 50, 0.002, seed), options);
        model::DeviceParameters device;
        device.cell = r.cell;
        return std::pair{asArray(model::ExactDevice(device).figures()), asArray(*fit::figureErrors(r, device))};
    });
}

// The same for the fit across conditions: three curves of a 36-cell module at 400, 800 and
// 1000 W/m², the figures at the reference conditions (1000 W/m², 298.15 K), as a lab reports
// them. The noise is the same on every curve, as the fit's equal weights take it (noise in
// proportion to each curve's Isc makes the spreads differ from s^2 (J^T J)^-1 by some 20 %).
TEST(FigureErrors, MonteCarloSpreadOfTheReferenceFiguresAcrossConditions)
{
    model::DeviceParameters device;
    device.cell = {156.25, 2e-11, 0.038, 0.004, 4, 1.3, 298.15};
    device.conditions.cells = 36;
    fit::FitOptions options;
    options.S = device.cell.S;
    options.T = device.cell.T;
    options.cells = 36;
    const double noise = 0.002 * model::ExactDevice(device).figures().Isc;
    expectSpreadAsReported(200, [&](unsigned seed) {
        std::vector<fit::ConditionsCurve> curves;
        for (const auto &[G, Tcell] : {std::pair{400.0, 300.0}, {800.0, 318.0}, {1000.0, 330.0}}) {
            model::DeviceParameters at = device;
            at.conditions.G = G;
            at.conditions.Tcell = Tcell;
            const model::ExactDevice d(at);
            const model::ExactFigures f = d.figures();
            curves.push_back(
                {mirelka_test::syntheticCurve([&](double V) { return d.current(V); }, -0.02 * f.Voc, 1.02 * f.Voc, 30,
                                              {noise, 0, seed * 3 + static_cast<unsigned>(curves.size())}),
                 G, Tcell, ""});
        }
        const fit::ConditionsFitResult r = fit::fitConditions(curves, options, device.temperature);
        model::DeviceParameters fitted = device;
        fitted.cell = r.fit.cell;
        return std::pair{asArray(model::ExactDevice(fitted).figures()), asArray(*fit::figureErrors(r.fit, fitted))};
    });
}

} // namespace
