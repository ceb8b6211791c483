#include "fit/measuredfigures.h"
#include "model/exactcell.h"
#include "tests/moduleset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const model::CellParameters cell{100, 2e-10, 0.036, 0.008, 30, 1.2, 298.15};

struct Points {
    std::vector<double> V, I; // I generated
};

// An exact curve from `from` to 5 % past Voc by `step`, with normal noise of sV on the voltage and
// sI on the current.
template <class Device>
Points sampled(const Device &device, double from, double step, double sV, double sI, std::mt19937_64 &random)
{
    const double end = device.figures().Voc * 1.05;
    std::normal_distribution<double> dV(0, sV), dI(0, sI);
    Points p;
    for (double V = from; V <= end; V += step) {
        p.V.push_back(V + (sV ? dV(random) : 0));
        p.I.push_back(-device.current(V) + (sI ? dI(random) : 0));
    }
    return p;
}

// Figure by figure: the measured figures' value, the exact figures' value, the tolerance without noise.
struct Figure {
    const char *name;
    std::function<std::optional<fit::MeasuredFigure>(const fit::MeasuredFigures &)> measured;
    std::function<double(const model::ExactFigures &)> exact;
    double tolerance; // relative
};

const Figure figures[] = {
    {"Isc", [](const fit::MeasuredFigures &f) { return f.Isc; }, [](const model::ExactFigures &e) { return e.Isc; },
     1e-6},
    {"Voc", [](const fit::MeasuredFigures &f) { return f.Voc; }, [](const model::ExactFigures &e) { return e.Voc; },
     2e-4},
    {"Pmax", [](const fit::MeasuredFigures &f) { return f.Pmax; }, [](const model::ExactFigures &e) { return e.Pmax; },
     2e-5},
    {"Vmp", [](const fit::MeasuredFigures &f) { return f.Vmp; }, [](const model::ExactFigures &e) { return e.Vmp; },
     2e-4},
    {"Imp", [](const fit::MeasuredFigures &f) { return f.Imp; }, [](const model::ExactFigures &e) { return e.Imp; },
     2e-4},
    {"FF", [](const fit::MeasuredFigures &f) { return f.FF; }, [](const model::ExactFigures &e) { return *e.FF; }, 3e-4},
    {"Rsc", [](const fit::MeasuredFigures &f) { return f.Rsc; }, [](const model::ExactFigures &e) { return e.Rsc; },
     0.01},
    {"Roc", [](const fit::MeasuredFigures &f) { return f.Roc; }, [](const model::ExactFigures &e) { return e.Roc; },
     0.05},
};

// Without noise the local fits land on the exact figures: a cell swept by 1 mV, and the module
// set's 60-cell module at STC with its 201 points.
TEST(MeasuredFigures, ReadAnExactCurvesFigures)
{
    std::mt19937_64 random(1);
    const model::ExactCell exactCell(cell);
    const model::ExactDevice module(moduleset::module(1000, 298.15));
    const struct {
        const char *name;
        Points points;
        model::ExactFigures exact;
    } curves[] = {
        {"cell", sampled(exactCell, -0.1, 1e-3, 0, 0, random), exactCell.figures()},
        {"module", sampled(module, -1, (module.figures().Voc * 1.05 + 1) / 200, 0, 0, random), module.figures()},
    };
    for (const auto &c : curves) {
        const fit::MeasuredFigures f = fit::measuredFigures(c.points.V, c.points.I);
        for (const Figure &figure : figures) {
            SCOPED_TRACE(std::string(c.name) + " " + figure.name);
            const auto measured = figure.measured(f);
            ASSERT_TRUE(measured);
            const double exact = figure.exact(c.exact);
            EXPECT_NEAR(measured->value, exact, figure.tolerance * exact);
        }
    }
}

// The reported uncertainties are the scatter of the figures over many noisy copies of a curve:
// their root mean square within a quarter of the standard deviation of the figures, and the
// mean figure on the exact one within its standard error and the noise-free tolerance.
TEST(MeasuredFigures, UncertaintiesMatchTheScatterOfNoisyCopies)
{
    constexpr int copies = 200;
    const model::ExactCell exactCell(cell);
    const model::ExactDevice module(moduleset::module(1000, 298.15));
    const double cellIsc = exactCell.figures().Isc, moduleIsc = module.figures().Isc;
    const struct {
        const char *name;
        std::function<Points(std::mt19937_64 &)> copy;
        model::ExactFigures exact;
    } curves[] = {
        {"cell", [&](std::mt19937_64 &r) { return sampled(exactCell, -0.1, 2e-3, 0.5e-3, 5e-4 * cellIsc, r); },
         exactCell.figures()},
        {"module",
         [&](std::mt19937_64 &r) {
             return sampled(module, -1, (module.figures().Voc * 1.05 + 1) / 200, moduleset::voltageNoise,
                            moduleset::currentNoise * moduleIsc, r);
         },
         module.figures()},
    };
    for (const auto &c : curves) {
        std::mt19937_64 random(7);
        std::vector<fit::MeasuredFigures> found;
        for (int k = 0; k < copies; ++k) {
            const Points p = c.copy(random);
            found.push_back(fit::measuredFigures(p.V, p.I));
        }
        for (const Figure &figure : figures) {
            if (std::string(figure.name) == "Rsc") // the line near 0 V is nearly flat: its slope is mostly noise
                continue;
            SCOPED_TRACE(std::string(c.name) + " " + figure.name);
            double mean = 0, meanSquare = 0, uSquare = 0;
            for (const fit::MeasuredFigures &f : found) {
                const auto m = figure.measured(f);
                ASSERT_TRUE(m);
                mean += m->value / copies;
                meanSquare += m->value * m->value / copies;
                uSquare += m->uncertainty * m->uncertainty / copies;
            }
            const double scatter = std::sqrt((meanSquare - mean * mean) * copies / (copies - 1));
            EXPECT_NEAR(std::sqrt(uSquare), scatter, 0.25 * scatter);
            const double exact = figure.exact(c.exact);
            EXPECT_NEAR(mean, exact, 4 * scatter / std::sqrt(copies) + figure.tolerance * exact);
        }
    }
}

TEST(MeasuredFigures, SayWhatACurveDoesNotGive)
{
    std::mt19937_64 random(1);
    const model::ExactCell exactCell(cell);
    const Points whole = sampled(exactCell, -0.1, 1e-3, 0, 0, random);
    const double Vmp = exactCell.figures().Vmp, Voc = exactCell.figures().Voc;
    const auto part = [&](double from, double to) {
        Points p;
        for (std::size_t k = 0; k < whole.V.size(); ++k)
            if (whole.V[k] >= from && whole.V[k] <= to) {
                p.V.push_back(whole.V[k]);
                p.I.push_back(whole.I[k]);
            }
        return p;
    };
    Points dark = part(0, 0.7);
    for (double &i : dark.I)
        i = -std::fabs(i) - 1e-3;
    const struct {
        const char *name;
        Points points;
        std::string message;
    } refused[] = {
        {"dark", dark, "the curve delivers no power"},
        {"short of Vmp", part(-0.1, Vmp - 0.05),
         "the curve's largest power lies at its highest voltage: it does not reach its maximum power point"},
        {"past Vmp", part(Vmp + 0.01, Voc),
         "the curve's largest power lies at its lowest voltage: it does not reach its maximum power point"},
    };
    for (const auto &c : refused) {
        try {
            fit::measuredFigures(c.points.V, c.points.I);
            ADD_FAILURE() << c.name;
        } catch (const fit::FiguresError &e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }

    // Short of Voc: no Voc, FF or Roc; the rest as the whole curve gives them.
    const Points shortOfVoc = part(-0.1, Voc - 0.02);
    const fit::MeasuredFigures f = fit::measuredFigures(shortOfVoc.V, shortOfVoc.I);
    EXPECT_FALSE(f.Voc || f.FF || f.Roc);
    EXPECT_NEAR(f.Pmax.value, exactCell.figures().Pmax, 2e-5 * exactCell.figures().Pmax);
    // A current that does not fall near 0 V gives no Rsc.
    Points flat = whole;
    for (std::size_t k = 0; k < flat.V.size(); ++k)
        if (flat.V[k] < 0.1)
            flat.I[k] = 3.6;
    EXPECT_FALSE(fit::measuredFigures(flat.V, flat.I).Rsc);
}

} // namespace
