// The device from a datasheet: datasheets made at 50 digits from known devices come back to
// those devices, the device reproduces its datasheet, and datasheets no device reproduces are
// refused with their reason.

#include "fit/datasheet.h"
#include "model/conditions.h"
#include "tests/exactreference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using mirelka_test::HP;
using mirelka_test::Reference;

// A device's datasheet, every number from the 50-digit reference.
struct Sheet {
    // Currents are those of one cell, since cells in series share the current. The voltages and
    // beta (dVoc/dT in V/K) are for the whole module.
    double Isc, Voc, Imp, Vmp, beta;
};

// The cell of `d` translated to Tcell and the irradiance G, written out here at 50 digits (De
// Soto's law as the conditions model states it), and its open-circuit voltage.
HP openCircuitAt(const model::DeviceParameters &d, const HP &Tcell, const HP &G = 1000)
{
    // Rs is not used here, because no current flows through it at open circuit.
    const model::CellParameters &p = d.cell;
    const model::TemperatureModel &m = d.temperature;
    const HP T = p.T;
    // Both constants enter as doubles and are divided at 50 digits, so rounding beyond the inputs'
    // own stays out of the result.
    const HP kOverQ = HP(1.38e-23) / HP(1.6e-19);
    // Jph is a density, so S turns it into a current: 0.0375 * 243 gives 9.1125 A at 1000 W/m² and
    // the cell's own T, and 7.29 A at 800 W/m².
    const HP Iph = HP(p.Jph) * p.S * G / 1000 * (1 + HP(m.alpha) * (Tcell - T));
    // dEgdT is relative to Eg, per kelvin. 20 K above T, silicon's 1.121 becomes 1.121 * (1 -
    // 0.005354), about 1.115.
    const HP EgAt = HP(m.Eg) * (1 + HP(m.dEgdT) * (Tcell - T));
    // At Tcell = T the cube is 1 and the exponent 0, which leaves Jo * S. With 3e-13 and 243 that
    // is 7.29e-11 A.
    const HP Io = HP(p.Jo) * p.S * pow(Tcell / T, 3) * exp(HP(m.Eg) / (kOverQ * T) - EgAt / (kOverQ * Tcell));
    const HP Vt = HP(p.n) * kOverQ * Tcell;
    // The shunt conductance grows in proportion to G. An Rsh of 400 ohm at 1000 W/m² acts as 500
    // ohm at 800 W/m².
    const HP shunt = G / 1000 / HP(p.Rsh);
    // Iph - Io (exp(v / Vt) - 1) - v G falls with v: bisection between 0 and where the diode
    // alone carries Iph.
    HP lo = 0, hi = Vt * log(Iph / Io + 1) * 2;
    // 400 halvings shrink the bracket by about 1e120, so the number type sets the precision and
    // not the loop. The callers need those digits: they subtract two voltages that differ by some
    // nanovolts and divide by 2e-6 K.
    for (int i = 0; i < 400; ++i) {
        const HP mid = (lo + hi) / 2;
        (Iph - Io * (exp(mid / Vt) - 1) - mid * shunt > 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Takes the STC figures from the Reference of one cell and the slope from openCircuitAt, then
// scales the voltages to the module. Rounding to double comes last, so each number is rounded
// once.
Sheet datasheetOf(const model::DeviceParameters &d)
{
    const Reference r(d.cell);
    const HP N = d.conditions.cells;
    const HP voc = r.voltage(0);
    // The search for the maximum power point runs between short circuit and open circuit, so voc
    // has to be known first.
    const auto mp = r.maximumPower(0, voc);
    // dVoc/dT by a central difference of 1e-6 K: its error, h^2 / 6 times the third derivative,
    // is far below a double's last digit.
    const HP h = HP(1e-6);
    // Centred on the cell's own T with G left at its default of 1000 W/m², so the slope belongs to
    // the same conditions as the other four figures.
    const HP slope = (openCircuitAt(d, HP(d.cell.T) + h) - openCircuitAt(d, HP(d.cell.T) - h)) / (2 * h);
    // The reference gives the current at zero voltage a negative sign under light, hence the
    // minus. The values must follow the order of Sheet's fields, as nothing else ties them
    // together.
    return {static_cast<double>(-r.current(0)), static_cast<double>(N * voc), static_cast<double>(mp.I),
            static_cast<double>(N * mp.V), static_cast<double>(N * slope)};
}

// S is in cm², the currents per cm². Conditions other than the cell count keep their defaults.
model::DeviceParameters device(int cells, double S, double Jo, double Jph, double Rs, double Rsh, double n,
                               double alpha, double Eg, double dEgdT)
{
    model::DeviceParameters d;
    // Filled by position: the order must be that of the fields of CellParameters.
    d.cell = {S, Jo, Jph, Rs, Rsh, n, model::datasheetTemperature};
    // alpha comes last here but first among this function's three temperature arguments. All are
    // doubles, so a swap would compile without a word.
    d.temperature = {Eg, dEgdT, alpha};
    d.conditions.cells = cells;
    return d;
}

// Turns a Sheet into the input of the fit. S and the band gap are copied from the device, since
// the electrical figures do not determine them. Without withBeta the coefficient stays unset, not
// zero.
fit::Datasheet datasheetInput(const Sheet &s, const model::DeviceParameters &d, bool withBeta = true)
{
    fit::Datasheet in;
    in.Isc = s.Isc;
    in.Voc = s.Voc;
    in.Imp = s.Imp;
    in.Vmp = s.Vmp;
    in.cells = d.conditions.cells;
    // The device holds alpha relative to the current, the datasheet holds it in A/K. For the first
    // known device, 0.0005 * 9.11 is about 0.0046 A/K.
    in.alphaSc = d.temperature.alpha * s.Isc;
    if (withBeta)
        in.betaVoc = s.beta;
    in.S = d.cell.S;
    in.Eg = d.temperature.Eg;
    in.dEgdT = d.temperature.dEgdT;
    return in;
}

// The expected value must not be 0: the quotient would be infinite or NaN, and EXPECT_LT fails on
// both. That is why Rs, which may be 0, is compared in another way below.
double relative(double value, double expected)
{
    return std::abs(value - expected) / std::abs(expected);
}

struct KnownDevice {
    const char *name;
    model::DeviceParameters device;
};

// Eg in eV and its relative change per kelvin.
constexpr double siliconEg = 1.121, silicondEgdT = -0.0002677;

// Cells of 36 to 144 in series, n from 1 to 2, Rs from 0 to where the fill factor is 0.5, Rsh
// from 50 ohm to 1e6 ohm, silicon, CdTe-like and a-Si-like band gaps.
const KnownDevice knownDevices[] = {
    {"silicon 60", device(60, 243, 3e-13, 0.0375, 0.004, 400, 1.0, 0.0005, siliconEg, silicondEgdT)},
    {"silicon 72, Rsh 1e6", device(72, 243, 2e-12, 0.038, 0.006, 1e6, 1.2, 0.0004, siliconEg, silicondEgdT)},
    {"silicon 36, Rs 0", device(36, 100, 1e-10, 0.034, 0, 300, 1.5, 0.0006, siliconEg, silicondEgdT)},
    {"half cells 144", device(144, 120, 1e-12, 0.04, 0.002, 1000, 1.1, 0.0005, siliconEg, silicondEgdT)},
    {"silicon FF 0.5", device(60, 100, 1e-10, 0.035, 0.0696796768, 50, 1.3, 0.0005, siliconEg, silicondEgdT)},
    {"silicon 36, n 2, Rs 0, Rsh 1e6", device(36, 100, 1e-7, 0.035, 0, 1e6, 2.0, 0.0005, siliconEg, silicondEgdT)},
    {"silicon FF 0.5, Rsh 1e4", device(72, 243, 3e-13, 0.0375, 0.0286462171, 1e4, 1.0, 0.0005, siliconEg, silicondEgdT)},
    {"CdTe-like 116", device(116, 84, 2e-11, 0.022, 0.01, 5000, 1.6, 0.0004, 1.475, -0.0003)},
    {"a-Si-like 72", device(72, 80, 1e-9, 0.013, 0.5, 200, 2.0, 0.0008, 1.75, -0.0003)},
    {"a-Si-like FF 0.5", device(72, 80, 1e-9, 0.013, 0.2821835800, 200, 2.0, 0.0008, 1.75, -0.0003)},
    {"a-Si-like Rsh 50", device(48, 80, 2e-10, 0.013, 0.1, 50, 1.8, 0.0008, 1.75, -0.0003)},
};

// A round trip: device to datasheet at 50 digits, datasheet back to a device through the fit. Five
// figures stand against five unknowns, Jo, Jph, Rs, Rsh and n, so the device is expected back and
// not merely one that resembles it.
TEST(Datasheet, KnownDevicesComeBack)
{
    for (const KnownDevice &known : knownDevices) {
        SCOPED_TRACE(known.name);
        const model::DeviceParameters &d = known.device;
        const Sheet s = datasheetOf(d);
        const fit::DatasheetDevice found = fit::deviceFromDatasheet(datasheetInput(s, d));
        const model::CellParameters &c = found.device.cell;
        EXPECT_EQ(found.limit, fit::DatasheetLimit::None);
        // The parameters are allowed 1e-6, a thousand times more than the figures further down,
        // because they are inferred from a datasheet already rounded to doubles.
        EXPECT_LT(relative(c.Jo, d.cell.Jo), 1e-6);
        EXPECT_LT(relative(c.Jph, d.cell.Jph), 1e-6);
        EXPECT_LT(relative(c.n, d.cell.n), 1e-6);
        EXPECT_LT(relative(1 / c.Rsh, 1 / d.cell.Rsh), 1e-6);
        // Rs against the cell's scale voc / isc, as Rs may be 0.
        EXPECT_LT(std::abs(c.Rs - d.cell.Rs) / (s.Voc / d.conditions.cells / s.Isc), 1e-6);
        // S, T and the cell count are not fitted but carried through, so they must be exactly
        // equal.
        EXPECT_EQ(c.S, d.cell.S);
        EXPECT_EQ(c.T, model::datasheetTemperature);
        EXPECT_EQ(found.device.conditions.cells, d.conditions.cells);

        // The device's own module reproduces the datasheet.
        const model::ExactFigures &f = found.figures;
        EXPECT_LT(relative(f.Isc, s.Isc), 1e-9);
        EXPECT_LT(relative(f.Voc, s.Voc), 1e-9);
        EXPECT_LT(relative(f.Pmax, s.Imp * s.Vmp), 1e-9);
        // Power is flat at its maximum, so an error in Vmp changes Pmax in second order only. A
        // Vmp that is off by 1e-6 could pass the Pmax check; this line and the next catch it.
        EXPECT_LT(relative(f.Vmp, s.Vmp), 1e-9);
        EXPECT_LT(relative(f.Imp, s.Imp), 1e-9);
        EXPECT_LT(relative(found.betaVoc, s.beta), 1e-9);
    }
}

// dVoc/dTcell away from the reference too: 800 W/m², 45 °C.
TEST(Datasheet, OpenCircuitSlopeAgainstFiftyDigits)
{
    // The same irradiance and temperature are given twice, here at 50 digits and below as the
    // device's conditions. They must be changed together.
    const HP Tcell = HP(318.15), G = 800, h = HP(1e-6);
    for (const KnownDevice &known : knownDevices) {
        SCOPED_TRACE(known.name);
        // A copy, since the shared table is const and the other tests need its default conditions.
        model::DeviceParameters d = known.device;
        d.conditions.G = 800;
        d.conditions.Tcell = 318.15;
        const HP slope = (openCircuitAt(d, Tcell + h, G) - openCircuitAt(d, Tcell - h, G)) / (2 * h);
        // openCircuitAt works on one cell, openCircuitSlope on the module, hence the factor of the
        // cell count.
        EXPECT_LT(relative(fit::openCircuitSlope(d), static_cast<double>(d.conditions.cells * slope)), 1e-9);
    }
}

// Without the Voc coefficient n is 1 wherever the datasheet allows it; the STC figures still hold.
TEST(Datasheet, WithoutBetaTheIdealityIsOne)
{
    // Without beta four figures remain for five unknowns, so n has to be chosen. A device made
    // with n = 1.5 then need not come back, and the parameters are not compared here.
    for (const KnownDevice &known : knownDevices) {
        SCOPED_TRACE(known.name);
        const Sheet s = datasheetOf(known.device);
        const fit::DatasheetDevice found = fit::deviceFromDatasheet(datasheetInput(s, known.device, false));
        // A limit other than None means that n = 1 cannot meet the four STC figures. The knee is
        // then too sharp for it, and n must have moved down, not up.
        if (found.limit == fit::DatasheetLimit::None)
            EXPECT_EQ(found.device.cell.n, 1.0);
        else
            EXPECT_LT(found.device.cell.n, 1.0);
        EXPECT_LT(relative(found.figures.Isc, s.Isc), 1e-9);
        EXPECT_LT(relative(found.figures.Voc, s.Voc), 1e-9);
        EXPECT_LT(relative(found.figures.Pmax, s.Imp * s.Vmp), 1e-9);
    }
}

} // namespace

namespace {

// A datasheet that must be refused, with the kind of fault and a part of the message. Voltages are
// those of the module: 36 V on 60 cells is again 0.6 V per cell.
struct RefusalCase {
    const char *name;
    double Isc, Voc, Imp, Vmp;
    int cells;
    // Several faults can lie close together, so the kind is checked as well as the text. For
    // example, 0.95 * 0.57 / 0.6 = 0.9025 breaks the fill factor limit although Imp < Isc and Vmp
    // < Voc both hold.
    fit::DatasheetFault fault;
    const char *says;
};

// One cell of 1 A and 0.6 V unless the case says otherwise.
const RefusalCase refusals[] = {
    {"Imp at Isc", 1, 0.6, 1, 0.5, 1, fit::DatasheetFault::CurrentOrder, "Imp (1 A) must be less than Isc (1 A)"},
    {"Vmp above Voc", 1, 0.6, 0.9, 0.61, 1, fit::DatasheetFault::VoltageOrder, "Vmp (0.61 V) must be less than Voc"},
    {"fill factor 0.9025", 1, 0.6, 0.95, 0.57, 1, fit::DatasheetFault::FillFactor,
     "the fill factor 0.902500 is above 0.898022, the largest a diode of n = 0.5 allows"},
    {"fill factor 0.94 of 60 cells", 1, 36, 0.99, 34.2, 60, fit::DatasheetFault::FillFactor, "n = 0.5 allows"},
    {"knee too sharp for Rs >= 0", 1, 0.6, 0.9, 0.57, 1, fit::DatasheetFault::SeriesResistance, "needs Rs < 0"},
    {"Imp too near Isc for Rsh > 0", 1, 0.6, 0.99, 0.48, 1, fit::DatasheetFault::ShuntResistance, "needs Rsh <= 0"},
    {"Isc not above 0", -1, 0.6, 0.5, 0.5, 1, fit::DatasheetFault::Value, "Isc must be a finite number greater than 0"},
    {"Voc not a number", 1, NAN, 0.5, 0.5, 1, fit::DatasheetFault::Value, "Voc must be a finite number greater than 0"},
    {"no cells", 1, 0.6, 0.9, 0.5, 0, fit::DatasheetFault::Value, "cells must be a whole number from 1 to 1000000"},
};

TEST(Datasheet, RefusalsSayWhy)
{
    for (const RefusalCase &r : refusals) {
        SCOPED_TRACE(r.name);
        // Coefficients, area and band gap stay at their defaults: each refusal here must follow
        // from the four figures and the cell count alone.
        fit::Datasheet s;
        s.Isc = r.Isc;
        s.Voc = r.Voc;
        s.Imp = r.Imp;
        s.Vmp = r.Vmp;
        s.cells = r.cells;
        try {
            fit::deviceFromDatasheet(s);
            // Reached when the call returns. Without this line a datasheet wrongly accepted would
            // pass the test unnoticed.
            ADD_FAILURE() << "no refusal";
        } catch (const fit::DatasheetRefusal &e) {
            EXPECT_EQ(e.fault(), r.fault);
            // The message need only contain the expected text. On a failure the whole message is
            // printed.
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
        }
    }
}

// The largest fill factor of an ideal diode, found here by golden-section search in long double.
long double idealFillFactor(long double x)
{
    // v is the voltage as a fraction of Voc and x is Voc / (n k T / q). The bracket is the current
    // as a fraction of Isc: 1 at v = 0 and 0 at v = 1. The product is therefore the fill factor
    // that the point v would give.
    const auto ff = [x](long double v) { return v * (1 - std::expm1(v * x) / std::expm1(x)); };
    long double lo = 0, hi = 1;
    // Each step keeps about 0.618 of the interval, so 200 steps leave some 1e-42, far below the
    // resolution of long double. Both inner points are computed afresh each time, so the rounded
    // constant does no harm.
    for (int i = 0; i < 200; ++i) {
        // The curve has a single peak. If the left point a is the lower one, the peak lies to the
        // right of a and lo moves there; otherwise hi moves to b.
        const long double a = lo + (hi - lo) * 0.381966L, b = hi - (hi - lo) * 0.381966L;
        (ff(a) < ff(b) ? lo : hi) = ff(a) < ff(b) ? a : b;
    }
    return ff((lo + hi) / 2);
}

// The fill factor refusal names the ideal diode's; a lower bound of n below it lets the same
// datasheet through, with its STC figures exact.
TEST(Datasheet, BoundsOfTheIdealityFactor)
{
    // 0.96 * 0.564 / 0.6 = 0.9024, slightly above the 0.898022 that n = 0.5 can reach.
    fit::Datasheet s;
    s.Isc = 1;
    s.Voc = 0.6;
    s.Imp = 0.96;
    s.Vmp = 0.564;
    try {
        fit::deviceFromDatasheet(s);
        ADD_FAILURE() << "no refusal";
    } catch (const fit::DatasheetRefusal &e) {
        EXPECT_EQ(std::string(e.what()),
                  "the fill factor 0.902400 is above 0.898022, the largest a diode of n = 0.5 allows");
    }
    // The argument for n = 0.5 at 298.15 K: 0.6 V over half of 0.025715 V, about 46.66.
    const long double x = 0.6L / (0.5L * 1.38e-23L * 298.15L / 1.6e-19L);
    // The tolerance is half a unit of the sixth decimal, the last one that the message prints.
    EXPECT_NEAR(static_cast<double>(idealFillFactor(x)), 0.898022, 5e-7);
    // The pair holds the lower and upper bound of n. Resistances can only lower the fill factor,
    // so no n of 0.5 or more reaches 0.9024 and the result must lie between 0.3 and 0.5.
    const fit::DatasheetDevice found = fit::deviceFromDatasheet(s, {0.3, 3});
    EXPECT_GE(found.device.cell.n, 0.3);
    EXPECT_LT(found.device.cell.n, 0.5);
    EXPECT_LT(relative(found.figures.Pmax, s.Imp * s.Vmp), 1e-9);
    EXPECT_LT(relative(found.figures.Voc, s.Voc), 1e-9);
    EXPECT_LT(relative(found.figures.Isc, s.Isc), 1e-9);
}

// A coefficient out of reach: the four STC conditions hold exactly, the coefficient as near as
// the bounds allow, and the bound is named.
TEST(Datasheet, CoefficientOutOfReachTakesTheNearestBound)
{
    // The 60-cell silicon device, whose own coefficient is about -0.126 V/K. The cases ask for
    // about -0.38 and +0.126 V/K instead.
    const model::DeviceParameters &d = knownDevices[0].device;
    const Sheet s = datasheetOf(d);
    struct Case {
        double beta;
        fit::DatasheetLimit limit;
    };
    // Far more negative than any n up to Rs = 0 or Rsh without bound gives; then positive.
    for (const Case c :
         {Case{s.beta * 3, fit::DatasheetLimit::ShuntResistance}, Case{-s.beta, fit::DatasheetLimit::IdealityLow}}) {
        SCOPED_TRACE(c.beta);
        fit::Datasheet in = datasheetInput(s, d);
        in.betaVoc = c.beta;
        const fit::DatasheetDevice found = fit::deviceFromDatasheet(in);
        EXPECT_EQ(found.limit, c.limit);
        // At the lower bound n must be exactly 0.5. In the other case Rsh is measured against the
        // cell's voc / isc, here about 0.07 ohm; more than 1e9 times that counts as no shunt, and
        // an infinite Rsh passes too.
        if (c.limit == fit::DatasheetLimit::IdealityLow)
            EXPECT_EQ(found.device.cell.n, 0.5);
        else
            EXPECT_GT(found.device.cell.Rsh * s.Isc / (s.Voc / d.conditions.cells), 1e9);
        EXPECT_LT(relative(found.figures.Isc, s.Isc), 1e-9);
        EXPECT_LT(relative(found.figures.Voc, s.Voc), 1e-9);
        EXPECT_LT(relative(found.figures.Pmax, s.Imp * s.Vmp), 1e-9);
        EXPECT_LT(relative(found.figures.Vmp, s.Vmp), 1e-9);
        // The coefficient reached is the device's own.
        EXPECT_LT(relative(fit::openCircuitSlope(found.device), found.betaVoc), 1e-9);
    }
}

} // namespace

#include "fit/datasheeteach.h"
#include "report/modulerows.h"
#include "fit/modulelibrary.h"
#include "platform/numbertext.h"
#include "platform/textfield.h"

#include <filesystem>
#include <fstream>

namespace {

// The technology is text in the list, and the band gap is not a column. The reader has to derive
// Eg and dEgdT from that text, and the device holds what it must arrive at.
struct LibraryEntry {
    const char *name;
    const char *technology;
    model::DeviceParameters device;
};

// Devices of four technologies with the band gaps their technology names give.
const LibraryEntry libraryEntries[] = {
    {"Sunny Mono 300", "Mono-c-Si", device(60, 243, 3e-13, 0.0375, 0.004, 400, 0.9, 0.0005, 1.121, -0.0002677)},
    {"Desert CdTe 115, \"Series 4\"", "CdTe", device(116, 84, 2e-11, 0.022, 0.01, 5000, 1.6, 0.0004, 1.475, -0.0003)},
    {"Alpine CIGS 150", "CIGS", device(72, 150, 1e-9, 0.033, 0.02, 300, 1.5, 0.0001, 1.15, -0.0003)},
    {"Thin a-Si 90", "Thin Film a-Si", device(72, 80, 1e-9, 0.013, 0.5, 200, 2.0, 0.0008, 1.75, -0.0003)},
};

// Writes one line in the column order of the header in SetUp; the two must be changed together.
// The values after beta, from 1.5 to 280, are the same in each row and fit none of the devices, so
// a reader that took its parameters from them would fail the comparison.
std::string libraryRow(const LibraryEntry &e)
{
    const Sheet s = datasheetOf(e.device);
    // From cm² per cell to m² per module: 243 * 60 / 1e4 = 1.458 m².
    const double area = e.device.cell.S * e.device.conditions.cells / 1e4;
    return platform::csvField(e.name) + ",N,1/1/2020,45," + fp::shortestText(area) + ',' +
           std::to_string(e.device.conditions.cells) + ',' + fp::shortestText(s.Isc) + ',' + fp::shortestText(s.Voc) +
           ',' + fp::shortestText(s.Imp) + ',' + fp::shortestText(s.Vmp) + ',' +
           fp::shortestText(e.device.temperature.alpha * s.Isc) + ',' + fp::shortestText(s.beta) +
           ",1.5,9,1e-10,0.3,300,10,-0.4,SAM 2020,280," + e.technology + '\n';
}

// Gives each test a fresh module list in the temporary directory and removes it afterwards. Tests
// that need other contents overwrite the file at m_path.
class ModuleLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = (std::filesystem::temp_directory_path() /
                  ("mirelka-library-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".csv"))
                     .string();
        // Binary mode keeps the line ends as written on every platform: the header lines end in CR
        // LF and the module rows in LF, so both are read in one file. The stream closes at the end
        // of SetUp, before a test opens the file.
        std::ofstream out(m_path, std::ios::binary);
        out << "Name,BIPV,Date,T_NOCT,A_c,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref,alpha_sc,beta_oc,a_ref,I_L_ref,"
               "I_o_ref,R_s,R_sh_ref,Adjust,gamma_r,Version,PTC,Technology\r\n"
            << "Units,,,C,m2,,A,V,A,V,A/K,V/K,V,A,A,Ohm,Ohm,%,%/K,,W,\r\n"
            << "[0],,,,,,,,,,,,,,,,,,,,,\r\n";
        for (const LibraryEntry &e : libraryEntries)
            out << libraryRow(e);
        // Its Imp of 9.5 A exceeds its Isc of 9 A, and its date is empty. It must be read as a
        // module and be refused later, at the fit.
        out << "Broken 1,N,,45,1.6,60,9,38,9.5,31,0.004,-0.12,1.5,9,1e-10,0.3,300,10,-0.4,SAM,280,Multi-c-Si\n";
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    std::string m_path;
};

TEST_F(ModuleLibrary, EveryModuleComesBackToItsDevice)
{
    const std::vector<fit::LibraryModule> modules = fit::readModuleLibrary(m_path);
    // The extra one is the broken module. The count also shows that the units line and the line
    // after it are not taken for modules. ASSERT stops here because the loop below indexes by
    // position.
    ASSERT_EQ(modules.size(), std::size(libraryEntries) + 1);
    fit::ModuleEachSettings settings;
    // With two jobs modules may finish out of order, yet rows[k] must still belong to modules[k].
    settings.jobs = 2;
    const std::vector<fit::ModuleRow> rows = fit::deviceForEach(modules, settings);
    for (std::size_t k = 0; k < std::size(libraryEntries); ++k) {
        const LibraryEntry &e = libraryEntries[k];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(modules[k].name(), e.name);
        // ASSERT and not EXPECT, since the next line dereferences the device.
        ASSERT_TRUE(rows[k].device) << rows[k].error;
        const model::DeviceParameters &found = rows[k].device->device;
        EXPECT_EQ(found.temperature.Eg, e.device.temperature.Eg);
        EXPECT_EQ(found.temperature.dEgdT, e.device.temperature.dEgdT);
        // alpha and S went through a product, a text and a division, so they are equal up to
        // rounding but not bit for bit.
        EXPECT_LT(relative(found.temperature.alpha, e.device.temperature.alpha), 1e-12);
        EXPECT_LT(relative(found.cell.S, e.device.cell.S), 1e-12);
        EXPECT_LT(relative(found.cell.Jo, e.device.cell.Jo), 1e-6);
        EXPECT_LT(relative(found.cell.Jph, e.device.cell.Jph), 1e-6);
        // A relative comparison works here, as each entry of this list has Rs above 0.
        EXPECT_LT(relative(found.cell.Rs, e.device.cell.Rs), 1e-6);
        EXPECT_LT(relative(found.cell.Rsh, e.device.cell.Rsh), 1e-6);
        EXPECT_LT(relative(found.cell.n, e.device.cell.n), 1e-6);
        EXPECT_EQ(found.conditions.cells, e.device.conditions.cells);
    }
    // A refused module does not throw out of deviceForEach: its row has no device and carries the
    // reason, and the other modules still get theirs.
    const fit::ModuleRow &broken = rows.back();
    EXPECT_FALSE(broken.device);
    EXPECT_EQ(broken.error, "Imp (9.5 A) must be less than Isc (9 A)");
    // The result columns stay empty but keep their commas, so the error stands in its own column.
    EXPECT_EQ(report::moduleRowText(broken),
              "Broken 1,Multi-c-Si,60,,,,,,,,,,,Imp (9.5 A) must be less than Isc (9 A)\n");
    // The quoted name keeps its comma and quotes in the table.
    EXPECT_TRUE(report::moduleRowText(rows[1]).starts_with("\"Desert CdTe 115, \"\"Series 4\"\"\",CdTe,116,"));
}

// Columns are found by their names: another edition's order and extra columns read the same.
TEST_F(ModuleLibrary, ColumnsFoundByName)
{
    // Replaces the list that SetUp wrote, this time without a units line: the modules start right
    // after the header.
    std::ofstream out(m_path, std::ios::binary);
    out << "Technology,Extra,N_s,V_mp_ref,I_mp_ref,V_oc_ref,I_sc_ref,Name\n"
        << "Mono-c-Si,x,60,31.5,9.1,38.2,9.6,Plain 300\n"
        << "CIS,y,80,40,3,50,3.3,Plain CIS\n";
    // The stream outlives the reading below, so without this close the text could still sit in its
    // buffer.
    out.close();
    const std::vector<fit::LibraryModule> modules = fit::readModuleLibrary(m_path);
    ASSERT_EQ(modules.size(), 2u);
    const fit::Datasheet s = fit::moduleDatasheet(modules[0]);
    EXPECT_EQ(s.Isc, 9.6);
    EXPECT_EQ(s.Voc, 38.2);
    EXPECT_EQ(s.Imp, 9.1);
    EXPECT_EQ(s.Vmp, 31.5);
    EXPECT_EQ(s.cells, 60);
    // The list has no columns for area and Voc coefficient. Both must stay unset, not become 0,
    // since the fit treats a missing coefficient differently from a given one.
    EXPECT_FALSE(s.S);
    EXPECT_FALSE(s.betaVoc);
    EXPECT_EQ(fit::moduleDatasheet(modules[1]).Eg, 1.15);
    // Part of a name is enough to match, so one search can return several modules.
    EXPECT_EQ(fit::findModules(modules, "Plain").size(), 2u);
    ASSERT_EQ(fit::findModules(modules, "CIS").size(), 1u);
    EXPECT_EQ(fit::findModules(modules, "Plain 300").front()->name(), "Plain 300");
}

TEST_F(ModuleLibrary, ListsThatCannotBeRead)
{
    struct Case {
        const char *text;
        const char *says;
    };
    for (const Case c :
         {Case{"Name,N_s,I_sc_ref,V_oc_ref,I_mp_ref\n",
               ":1: the header has no column V_mp_ref (a CEC module list begins Name,BIPV,Date,T_NOCT,A_c,N_s,...)"},
          Case{"", ": is empty (no header line)"},
          Case{"Name,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref\n\"open,60,1,2,3,4\n",
               ":2: a quoted field is not closed on its line"}}) {
        SCOPED_TRACE(c.text);
        // The temporary stream is destroyed at the end of this statement, which writes the file
        // out before it is read.
        std::ofstream(m_path, std::ios::binary) << c.text;
        try {
            fit::readModuleLibrary(m_path);
            ADD_FAILURE() << "read";
        } catch (const fit::LibraryError &e) {
            // The whole message is compared: path, line number where there is one, and reason. An
            // empty file has no line to name.
            EXPECT_EQ(std::string(e.what()), m_path + c.says);
        }
    }
}

} // namespace

#include "bench/modulelist.h"

namespace {

// Plausible datasheets of every technology, with no device behind them: each gets a device that
// reproduces its four STC conditions, or is refused for its shape (never for a failing search).
TEST(Datasheet, SyntheticListOfEveryTechnology)
{
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("mirelka-synthetic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".csv"))
            .string();
    // As above, the temporary stream closes with the statement, so the list is complete when it is
    // read.
    std::ofstream(path, std::ios::binary) << mirelka_bench::syntheticModuleList(3000, 7);
    const std::vector<fit::LibraryModule> modules = fit::readModuleLibrary(path);
    // Removed before the first assertion, so that a failing test leaves no file behind. The
    // modules must hold their own data from here on.
    std::filesystem::remove(path);
    ASSERT_EQ(modules.size(), 3000u);
    std::size_t found = 0;
    for (const fit::LibraryModule &m : modules) {
        SCOPED_TRACE(m.name());
        const fit::Datasheet s = fit::moduleDatasheet(m);
        // The try is inside the loop, so one refusal does not end the run over the remaining
        // modules.
        try {
            const fit::DatasheetDevice d = fit::deviceFromDatasheet(s);
            ++found;
            EXPECT_LT(relative(d.figures.Isc, s.Isc), 1e-9);
            EXPECT_LT(relative(d.figures.Voc, s.Voc), 1e-9);
            EXPECT_LT(relative(d.figures.Pmax, s.Imp * s.Vmp), 1e-9);
            EXPECT_LT(relative(d.figures.Vmp, s.Vmp), 1e-9);
            // With a limit the coefficient is just the nearest one reachable and need not match.
            // The dereference relies on the synthetic list giving each such module a coefficient.
            if (d.limit == fit::DatasheetLimit::None)
                EXPECT_LT(relative(d.betaVoc, *s.betaVoc), 1e-9);
        } catch (const fit::DatasheetRefusal &e) {
            // A Value fault would mean that a number was missing or out of range, which a
            // plausible datasheet must not cause. The other faults concern the shape of the curve.
            EXPECT_NE(e.fault(), fit::DatasheetFault::Value) << e.what();
        }
    }
    // At most 10 of the 3000 may be refused. Without this bound a fit that refused everything for
    // its shape would pass the loop.
    EXPECT_GE(found, 2990u);
}

} // namespace
