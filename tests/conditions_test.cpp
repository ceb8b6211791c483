/*
 * Checks the translation of a solar cell from its reference conditions to another irradiance, cell
 * temperature and number of cells in series, and the figures and curves solved from it. A shared
 * table of devices feeds the translation, round-trip and module tests, and the expected values are
 * worked out again at 50 digits, so that the double results are judged against something far more
 * precise than themselves. Other tests compare bit for bit with the plain cell at reference
 * conditions, fit temperature coefficients, differentiate the solved Voc numerically and pin the
 * wording of refusals. The last test covers the hint for temperatures that look like Celsius.
 */
#include "model/conditions.h"
#include "model/celsiushint.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"
#include "platform/numbertext.h"
#include "tests/exactcells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using mirelka_test::HP;
using mirelka_test::Reference;
using model::CellParameters;
using model::DeviceParameters;
using model::ExactFigures;

// Largest relative error accepted for a value in double precision, about 4500 times double's
// machine epsilon. It leaves room for rounding in the powers, exponentials and the solver, but not
// for a slightly different constant or formula.
constexpr double goal = 1e-12;

// Tcell is set here in every case, which is what lets the code below dereference the optional
// without asking. Fields not named here, such as the second diode, keep their defaults.
DeviceParameters device(const CellParameters &cell, model::TemperatureModel m, double G, double Tcell, int cells)
{
    DeviceParameters d;
    d.cell = cell;
    d.temperature = m;
    d.conditions.G = G;
    d.conditions.Tcell = Tcell;
    d.conditions.cells = cells;
    return d;
}

// The translation straight from its equations at 50 digits, with the cell equation's k and q.
CellParameters translatedAtHighPrecision(const DeviceParameters &d)
{
    const CellParameters &p = d.cell;
    // Tcell must hold a value here: an empty one has no temperature to translate to. The doubles
    // are widened before any arithmetic, so the products and differences below round at 50 digits
    // and not at 16.
    const HP G = d.conditions.G, T = p.T, Tc = *d.conditions.Tcell;
    // The two constants are first rounded to double and only their quotient is taken at 50 digits.
    // Writing them as decimal strings would give slightly different numbers from the doubles.
    const HP kq = HP(1.38e-23) / HP(1.6e-19);
    const HP Eg = d.temperature.Eg;
    // The gap changes linearly with temperature, by a relative coefficient. For the CdTe-like
    // model at 350 K from 298.15 K it is 1.475 * (1 - 0.0003 * 51.85), about 1.452.
    const HP EgT = Eg * (1 + HP(d.temperature.dEgdT) * (Tc - T));
    const HP Jph = HP(p.Jph) * G / 1000 * (1 + HP(d.temperature.alpha) * (Tc - T));
    // At Tc = T both factors are 1 and Jo stays as it is. For the CdTe-like cell at 260 K the cube
    // is about 0.663 and the exponent about 57.36 - 66.53 = -9.17, so Jo falls from 1e-16 to about
    // 6.9e-21.
    const HP Jo = HP(p.Jo) * pow(Tc / T, 3) * exp(Eg / (kq * T) - EgT / (kq * Tc));
    // The shunt resistance goes inversely with irradiance: 500 at 1000 W/m^2 becomes 5000 at 100
    // W/m^2. G must therefore not be 0.
    const HP Rsh = HP(p.Rsh) * 1000 / G;
    // The copy carries S, Rs and n over unchanged; the other parameters are replaced, each rounded
    // to double once, at the end.
    CellParameters q = p;
    q.Jph = static_cast<double>(Jph);
    q.Jo = static_cast<double>(Jo);
    q.Rsh = static_cast<double>(Rsh);
    q.T = d.conditions.Tcell.value();
    return q;
}

// An exact value of 0 has no relative error, so the absolute one is returned instead. The round
// trip with Jo2 = 0 relies on this, as it would otherwise divide by zero.
double relative(double value, const HP &exact)
{
    return exact == 0 ? std::fabs(value) : static_cast<double>(abs(HP(value) - exact) / abs(exact));
}

// A macro, so that a failure is reported at the line of the test that used it. Both value and
// exact are evaluated more than once, so they must have no side effects, and exact must be a
// high-precision number because its digits are printed with str.
#define EXPECT_CLOSE(value, exact, what)                                                                               \
    EXPECT_LE(relative(value, exact), goal)                                                                            \
        << (what) << ": " << fp::shortestText(value) << " against " << (exact).str(20)

const model::TemperatureModel silicon{};
const model::TemperatureModel cdte{1.475, -0.0003, 0.0004};
const model::TemperatureModel gaas{1.424, -0.000433, 0.0006};

// The values stand in the order S, Jo, Jph, Rs, Rsh, n, T. The initialisers are positional, so
// reordering the fields of the record would silently change these cells.
const CellParameters siliconCell{156.25, 1e-12, 0.035, 0.002, 500, 1.1, 298.15};
const CellParameters smallCell{}; // the window's default cell at 300 K
const CellParameters cdteCell{100, 1e-16, 0.025, 0.01, 800, 1.5, 298.15};
const CellParameters gaasCell{4, 1e-19, 0.028, 0.05, 1e4, 1.0, 300};

struct Case {
    const char *name;
    DeviceParameters d;
};

const std::vector<Case> &cases()
{
    // Built on the first call, from inside a running test, when the cells and temperature models
    // above are already initialised.
    static const std::vector<Case> table = {
        {"silicon, reference", device(siliconCell, silicon, 1000, 298.15, 1)},
        {"silicon, cold, 100 W/m^2", device(siliconCell, silicon, 100, 260, 1)},
        {"silicon, hot, 1100 W/m^2", device(siliconCell, silicon, 1100, 350, 1)},
        {"36-cell module, 800 W/m^2, 320 K", device(siliconCell, silicon, 800, 320, 36)},
        {"60-cell module, 200 W/m^2, 260 K", device(siliconCell, silicon, 200, 260, 60)},
        {"72-cell module, 1100 W/m^2, 350 K", device(siliconCell, silicon, 1100, 350, 72)},
        {"default cell, 400 W/m^2, 330 K", device(smallCell, silicon, 400, 330, 1)},
        {"CdTe-like, cold", device(cdteCell, cdte, 600, 260, 1)},
        {"CdTe-like module, hot", device(cdteCell, cdte, 1000, 350, 60)},
        {"GaAs-like, 100 W/m^2, hot", device(gaasCell, gaas, 100, 350, 1)},
        {"GaAs-like, 1100 W/m^2, cold", device(gaasCell, gaas, 1100, 260, 36)},
    };
    return table;
}

// The expected values are written out here from the equations instead of taken from
// translatedAtHighPrecision, so they stay at 50 digits and are not rounded to double before the
// comparison.
TEST(Conditions, TranslationMatchesAHighPrecisionEvaluation)
{
    for (const Case &c : cases()) {
        const CellParameters q = model::operatingCell(c.d);
        const HP kq = HP(1.38e-23) / HP(1.6e-19);
        const HP T = c.d.cell.T, Tc = *c.d.conditions.Tcell;
        const HP Eg = c.d.temperature.Eg;
        const HP EgT = Eg * (1 + HP(c.d.temperature.dEgdT) * (Tc - T));
        EXPECT_CLOSE(q.Jph, HP(c.d.cell.Jph) * HP(c.d.conditions.G) / 1000 * (1 + HP(c.d.temperature.alpha) * (Tc - T)),
                     std::string(c.name) + " Jph");
        // The exponential turns an absolute error of its argument into a relative error of Jo. The
        // two terms subtracted are in the tens, so their rounding in double is around 1e-14, well
        // inside the goal.
        EXPECT_CLOSE(q.Jo, HP(c.d.cell.Jo) * pow(Tc / T, 3) * exp(Eg / (kq * T) - EgT / (kq * Tc)),
                     std::string(c.name) + " Jo");
        EXPECT_CLOSE(q.Rsh, HP(c.d.cell.Rsh) * 1000 / HP(c.d.conditions.G), std::string(c.name) + " Rsh");
        EXPECT_EQ(q.T, *c.d.conditions.Tcell) << c.name;
        // These parameters must come through bit-equal in value, hence EXPECT_EQ and no tolerance:
        // the translation may copy them but not compute with them.
        for (double CellParameters::*kept : {&CellParameters::S, &CellParameters::Rs, &CellParameters::n}) {
            EXPECT_EQ(q.*kept, c.d.cell.*kept) << c.name;
        }
        // A second diode's saturation current follows the same law.
        EXPECT_EQ(model::saturationAtTemperature(c.d.cell.Jo, c.d.cell.T, *c.d.conditions.Tcell, c.d.temperature), q.Jo);
    }
}

// referenceCell divides out what operatingCell multiplied in: the round trip returns every
// parameter of the reference cell (and the second diode's Jo2) to 1e-12, and the way back
// translates to the operating cell again.
TEST(Conditions, ReferenceCellInvertsTheTranslation)
{
    for (const Case &c : cases()) {
        for (const double Jo2 : {0.0, 1e-8, 3e-11}) {
            const std::string name = std::string(c.name) + (Jo2 != 0 ? ", Jo2 " + fp::shortestText(Jo2) : "");
            DeviceParameters d = c.d;
            d.second = {Jo2, 2.0};
            const CellParameters operating = model::operatingCell(d);
            // referenceCell takes the second diode as it is at the operating temperature, so Jo2
            // is first translated forward on its own. A Jo2 of 0 means no second diode and is
            // handed over as it is.
            const model::SecondDiode second{
                Jo2 == 0 ? 0.0 : model::saturationAtTemperature(Jo2, d.cell.T, *d.conditions.Tcell, d.temperature), 2.0};
            const DeviceParameters back =
                model::referenceCell(operating, d.conditions.G, d.cell.T, d.temperature, second);
            for (double CellParameters::*p :
                 {&CellParameters::S, &CellParameters::Jo, &CellParameters::Jph, &CellParameters::Rs,
                  &CellParameters::Rsh, &CellParameters::n, &CellParameters::T}) {
                EXPECT_CLOSE(back.cell.*p, HP(d.cell.*p), name);
            }
            EXPECT_CLOSE(back.second.Jo2, HP(Jo2), name + " Jo2");
            EXPECT_EQ(back.second.n2, 2.0) << name;
            EXPECT_EQ(back.conditions.G, d.conditions.G) << name;
            EXPECT_EQ(back.conditions.Tcell, d.conditions.Tcell) << name;
            // The cell that came back also carries G and Tcell, so it can be translated forward
            // again without setting its conditions.
            const CellParameters again = model::operatingCell(back);
            for (double CellParameters::*p : {&CellParameters::Jo, &CellParameters::Jph, &CellParameters::Rsh}) {
                EXPECT_CLOSE(again.*p, HP(operating.*p), name + " again");
            }
        }
    }
    // Conditions the translation cannot have come from are refused.
    CellParameters operating = siliconCell;
    // Going back divides by the irradiance and by both absolute temperatures, so a zero in any of
    // them must end in DomainError and not in an infinite or undefined parameter.
    EXPECT_THROW(model::referenceCell(operating, 0, 298.15, silicon), model::DomainError);
    EXPECT_THROW(model::referenceCell(operating, 800, 0, silicon), model::DomainError);
    operating.T = 0;
    EXPECT_THROW(model::referenceCell(operating, 800, 298.15, silicon), model::DomainError);
    operating.T = 400;
    // With alpha = -0.02 the photocurrent's factor from 298.15 K to 400 K is 1 - 0.02 * 101.85 =
    // -1.037. Dividing by it would give a reference cell with a photocurrent of the wrong sign.
    EXPECT_THROW(model::referenceCell(operating, 800, 298.15, {1.121, 0, -0.02}), model::DomainError);
}

// N cells in series are one diode with N n, N Rs and N Rsh: the module is solved as that cell
// at 50 digits, from the translation at 50 digits.
TEST(Conditions, ModuleFiguresAndCurveMatchAHighPrecisionSolution)
{
    for (const Case &c : cases()) {
        const std::string name = c.name;
        const int N = c.d.conditions.cells;
        CellParameters m = translatedAtHighPrecision(c.d);
        // Jph and Jo are not scaled, because the same current passes through all cells in series.
        // For 36 silicon cells at 800 W/m^2, n goes from 1.1 to 39.6, Rs from 0.002 to 0.072 and
        // Rsh from 500 / 0.8 = 625 to 22500.
        m.n *= N;
        m.Rs *= N;
        m.Rsh *= N;
        const Reference ref(m);
        const model::ExactDevice device(c.d);
        const ExactFigures f = device.figures();

        // The third argument is the incident power: 1e-4 takes W/m^2 to W/cm^2 and N * S is the
        // module's area. For the 36-cell case that is 0.08 * 36 * 156.25 = 450 W.
        mirelka_test::expectFigures(f, ref, HP(c.d.conditions.G) * HP(1e-4) * N * c.d.cell.S, name);

        const double step = f.Voc / 7;
        // The third argument is the index of the first point, so the curve begins at -step + 2 *
        // step, a seventh of Voc. The voltages are compared exactly: they must be computed from
        // the index, since adding up steps would round differently.
        const std::vector<model::CurvePoint> points = device.curve(-step, step, 2, 8);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].V, -step + static_cast<double>(2 + i) * step) << name;
            const HP I = ref.current(points[i].V);
            // The current passes through zero at Voc, where a plain relative error would blow up.
            // Adding the photocurrent to the divisor keeps the measure meaningful there.
            EXPECT_LE(static_cast<double>(abs(HP(points[i].I) - I) / (abs(I) + ref.Iph())), goal)
                << name << " I at " << points[i].V;
        }
    }
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and it lets a NaN match a NaN with the same
// bits, which == never does.
bool sameBytes(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// At 1000 W/m^2 and the cell's own temperature a single cell is the exact mode's cell, to the bit.
TEST(Conditions, ReferenceConditionsKeepTheCellsDoubles)
{
    for (const CellParameters &p :
         {siliconCell, smallCell, cdteCell, gaasCell, CellParameters{0.5, 1e-13, 0, 10, 5e4, 1, 300}}) {
        // An empty Tcell stands for the cell's own temperature, so it and an explicit p.T must
        // lead to identical results. G and cells are left at their defaults.
        for (const std::optional<double> Tcell : {std::optional<double>(), std::optional<double>(p.T)}) {
            DeviceParameters d;
            d.cell = p;
            d.conditions.Tcell = Tcell;
            const CellParameters q = model::operatingCell(d);
            for (double CellParameters::*field :
                 {&CellParameters::S, &CellParameters::Jo, &CellParameters::Jph, &CellParameters::Rs,
                  &CellParameters::Rsh, &CellParameters::n, &CellParameters::T})
                EXPECT_TRUE(sameBytes(q.*field, p.*field));
            const model::ExactCell cell(p);
            const model::ExactDevice device(d);
            const ExactFigures a = cell.figures(), b = device.figures();
            for (double ExactFigures::*figure :
                 {&ExactFigures::Voc, &ExactFigures::Isc, &ExactFigures::Pmax, &ExactFigures::Vmp, &ExactFigures::Imp,
                  &ExactFigures::efficiency, &ExactFigures::Roc, &ExactFigures::Rsc})
                EXPECT_TRUE(sameBytes(a.*figure, b.*figure)) << p.Jph;
            EXPECT_EQ(a.FF.has_value(), b.FF.has_value());
            // The check above does not stop the test, so both optionals are asked again before
            // they are dereferenced.
            if (a.FF && b.FF) {
                EXPECT_TRUE(sameBytes(*a.FF, *b.FF));
            }
            const auto ca = cell.curve(-0.2, 0.001, 100, 900), cb = device.curve(-0.2, 0.001, 100, 900);
            for (std::size_t i = 0; i < ca.size(); ++i)
                EXPECT_TRUE(sameBytes(ca[i].V, cb[i].V) && sameBytes(ca[i].I, cb[i].I)) << i;
        }
    }
}

// With the default temperature model a silicon cell loses about 2 mV/K of Voc, gains a little
// current and loses power; the straight line through the four temperatures agrees with one
// through Voc solved at 50 digits.
TEST(ConditionsMatrix, SiliconCoefficientsAndTheMatrixLayout)
{
    // The band gap's term scales with n, so with Jo = 1e-12 the slope reaches -2.67 mV/K at n = 1.2.
    for (const double n : {1.0, 1.1, 1.15}) {
        DeviceParameters d;
        d.cell = {100, 1e-12, 0.035, 1e-3, 1e4, n, 298.15};
        const model::ConditionsMatrix m = model::conditionsMatrix(d);
        // Fatal on a mismatch, because the loop below indexes by this layout: seven irradiances
        // with four temperatures each, temperature running fastest. Row 9, for example, has
        // irradiance 9 / 4 = 2 and temperature 9 % 4 = 1, counted from 0.
        ASSERT_EQ(m.rows.size(), 28u);
        for (std::size_t i = 0; i < m.rows.size(); ++i) {
            EXPECT_EQ(m.rows[i].G, model::matrixIrradiances[i / 4]);
            EXPECT_EQ(m.rows[i].Tcell, model::matrixTemperatures[i % 4]);
        }
        const model::TemperatureCoefficients &c = m.coefficients;
        EXPECT_GT(c.betaVocAbs, -2.6e-3) << n;
        EXPECT_LT(c.betaVocAbs, -1.6e-3) << n;
        EXPECT_GT(c.alphaIscAbs, 0) << n;
        EXPECT_LT(c.gammaPmaxAbs, 0) << n;

        // Running sums of a least-squares line of Voc over temperature, kept at 50 digits because
        // the slope is a small difference of large products.
        HP sx = 0, sy = 0, sxy = 0, sxx = 0;
        HP Voc25;
        for (const double Tcell : model::matrixTemperatures) {
            DeviceParameters at = d;
            at.conditions.Tcell = Tcell;
            // With no current flowing there is no drop over Rs, so the junction voltage at 0 is
            // the open-circuit voltage.
            const HP Voc = Reference(translatedAtHighPrecision(at)).junction(0);
            // The exact comparison finds its row only while the temperature table holds the very
            // double 298.15. That Voc is the divisor for the relative coefficient below.
            if (Tcell == 298.15)
                Voc25 = Voc;
            sx += Tcell;
            sy += Voc;
            sxy += Tcell * Voc;
            sxx += HP(Tcell) * Tcell;
        }
        // The 4 is the number of temperatures summed and must change together with
        // matrixTemperatures.
        const HP slope = (4 * sxy - sx * sy) / (4 * sxx - sx * sx);
        // Looser than the goal above, since a slope from a few millivolts per kelvin magnifies the
        // rounding errors of the Voc values it is drawn through.
        EXPECT_LE(relative(c.betaVocAbs, slope), 1e-9) << n;
        EXPECT_LE(relative(c.betaVoc, slope / Voc25), 1e-9) << n;
    }
}

// Pins the exact text of each refusal, and that the same text can be put together from the
// exception's field and rule.
TEST(Conditions, RefusesValuesOutsideTheirDomain)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        // A double for every field, cells included, so that 2.5 and NaN can be offered as a number
        // of cells.
        double value;
        const char *message;
    } refused[] = {
        {"G", 0, "G must be a finite number greater than 0"},
        {"G", -5, "G must be a finite number greater than 0"},
        {"G", inf, "G must be a finite number greater than 0"},
        {"Tcell", 0, "Tcell must be a finite number greater than 0"},
        {"Tcell", nan, "Tcell must be a finite number greater than 0"},
        {"cells", 0, "cells must be a whole number from 1 to 1000000"},
        {"cells", 2.5, "cells must be a whole number from 1 to 1000000"},
        {"cells", 1e7, "cells must be a whole number from 1 to 1000000"},
        {"cells", nan, "cells must be a whole number from 1 to 1000000"},
        {"Eg", 0, "Eg must be a finite number greater than 0"},
        {"dEgdT", inf, "dEgdT must be a finite number"},
        {"alpha", nan, "alpha must be a finite number"},
    };
    for (const auto &r : refused) {
        DeviceParameters d;
        const auto field = std::find_if(model::conditionFields.begin(), model::conditionFields.end(),
                                        [&](const model::ConditionField &f) { return std::string(f.name) == r.name; });
        // Must be fatal: the iterator is dereferenced next, and a misspelt name in the table above
        // would leave it at the end.
        ASSERT_NE(field, model::conditionFields.end()) << r.name;
        try {
            // The value may be refused either when it is set or when the device is built; both
            // calls stand inside the try, so either counts. Reaching ADD_FAILURE means that
            // neither threw.
            model::setCondition(d, *field, r.value);
            model::ExactDevice device(d);
            ADD_FAILURE() << r.name << " = " << r.value << " was taken";
        } catch (const model::DomainError &e) {
            EXPECT_STREQ(e.what(), r.message);
            // A front end words the field and the rule in its own language.
            EXPECT_EQ(e.field() + " must " + e.rule(), r.message);
        }
    }
    // The table's default texts are the records' defaults.
    const DeviceParameters d;
    for (const model::ConditionField &f : model::conditionFields) {
        // The default text "T" refers to the cell's own temperature and is not a number, so it
        // cannot be parsed and compared like the others.
        if (std::string(f.defaultText) != "T") {
            EXPECT_EQ(fp::textToFloat(f.defaultText, '.'), f.get(d)) << f.name;
        }
    }
}

// Procedure 4's ε is the band gap voltage for which dVoc/dT = (Voc - ε) / T: the derivative of
// the solved device's Voc by its cell temperature (central differences, the photocurrent held,
// a shunt too large to matter) gives it back for any n.
TEST(Conditions, BandGapVoltageGivesTheSolvedVocsSlope)
{
    model::TemperatureModel m;
    // Holds the photocurrent constant over temperature, so that the slope of Voc comes from the
    // saturation current and the thermal voltage alone.
    m.alpha = 0;
    for (const double n : {1.0, 1.3, 1.8}) {
        for (const double Tcell : {273.15, 318.0, 348.0}) {
            const CellParameters cell{4, 2e-11, 0.036, 0.03, 1e12, n, 298.15};
            const auto Voc = [&](double T) { return model::ExactDevice(device(cell, m, 1000, T, 1)).figures().Voc; };
            // The error of a central difference shrinks with the square of h, while rounding in
            // Voc is divided by 2h. A hundredth of a kelvin keeps both below the tolerance of
            // 1e-6.
            constexpr double h = 0.01;
            const double slope = (Voc(Tcell + h) - Voc(Tcell - h)) / (2 * h);
            // The relation above solved for ε. With a Voc of 0.55 V and a slope of -2 mV/K at 318
            // K, for instance, it would give 0.55 + 0.636 = 1.186 V.
            const double epsilon = Voc(Tcell) - Tcell * slope;
            EXPECT_NEAR(model::bandGapVoltage(n, cell.T, Tcell, m), epsilon, 1e-6 * epsilon) << n << " " << Tcell;
        }
    }
}

} // namespace

// A temperature below 200 K is most likely degrees Celsius: the hint names it in kelvin.
TEST(CelsiusHint, TakesAColdTemperatureForDegreesCelsius)
{
    // The hint adds 273.15 to the number as typed, so 199.5 becomes 472.65. The limit itself is
    // excluded: exactly 200 gives no hint, and neither does NaN, while zero and negative values
    // do.
    const struct {
        double T;
        const char *hint; // none: no hint
    } cases[] = {
        {33, "33 K: did you mean 306.15 K?"},
        {25, "25 K: did you mean 298.15 K?"},
        {0, "0 K: did you mean 273.15 K?"},
        {-10, "-10 K: did you mean 263.15 K?"},
        {199.5, "199.5 K: did you mean 472.65 K?"},
        {200, nullptr},
        {298.15, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<std::string> hint = model::celsiusHint(c.T);
        // Fatal, since the hint is dereferenced next whenever one is expected.
        ASSERT_EQ(hint.has_value(), c.hint != nullptr) << c.T;
        if (c.hint)
            EXPECT_EQ(*hint, c.hint);
    }
}
