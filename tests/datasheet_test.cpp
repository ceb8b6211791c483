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
    double Isc, Voc, Imp, Vmp, beta;
};

// The cell of `d` translated to Tcell and the irradiance G, written out here at 50 digits (De
// Soto's law as the conditions model states it), and its open-circuit voltage.
HP openCircuitAt(const model::DeviceParameters &d, const HP &Tcell, const HP &G = 1000)
{
    const model::CellParameters &p = d.cell;
    const model::TemperatureModel &m = d.temperature;
    const HP T = p.T;
    const HP kOverQ = HP(1.38e-23) / HP(1.6e-19);
    const HP Iph = HP(p.Jph) * p.S * G / 1000 * (1 + HP(m.alpha) * (Tcell - T));
    const HP EgAt = HP(m.Eg) * (1 + HP(m.dEgdT) * (Tcell - T));
    const HP Io = HP(p.Jo) * p.S * pow(Tcell / T, 3) * exp(HP(m.Eg) / (kOverQ * T) - EgAt / (kOverQ * Tcell));
    const HP Vt = HP(p.n) * kOverQ * Tcell;
    const HP shunt = G / 1000 / HP(p.Rsh);
    // Iph - Io (exp(v / Vt) - 1) - v G falls with v: bisection between 0 and where the diode
    // alone carries Iph.
    HP lo = 0, hi = Vt * log(Iph / Io + 1) * 2;
    for (int i = 0; i < 400; ++i) {
        const HP mid = (lo + hi) / 2;
        (Iph - Io * (exp(mid / Vt) - 1) - mid * shunt > 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

Sheet datasheetOf(const model::DeviceParameters &d)
{
    const Reference r(d.cell);
    const HP N = d.conditions.cells;
    const HP voc = r.voltage(0);
    const auto mp = r.maximumPower(0, voc);
    // dVoc/dT by a central difference of 1e-6 K: its error, h^2 / 6 times the third derivative,
    // is far below a double's last digit.
    const HP h = HP(1e-6);
    const HP slope = (openCircuitAt(d, HP(d.cell.T) + h) - openCircuitAt(d, HP(d.cell.T) - h)) / (2 * h);
    return {static_cast<double>(-r.current(0)), static_cast<double>(N * voc), static_cast<double>(mp.I),
            static_cast<double>(N * mp.V), static_cast<double>(N * slope)};
}

model::DeviceParameters device(int cells, double S, double Jo, double Jph, double Rs, double Rsh, double n,
                               double alpha, double Eg, double dEgdT)
{
    model::DeviceParameters d;
    d.cell = {S, Jo, Jph, Rs, Rsh, n, model::datasheetTemperature};
    d.temperature = {Eg, dEgdT, alpha};
    d.conditions.cells = cells;
    return d;
}

fit::Datasheet datasheetInput(const Sheet &s, const model::DeviceParameters &d, bool withBeta = true)
{
    fit::Datasheet in;
    in.Isc = s.Isc;
    in.Voc = s.Voc;
    in.Imp = s.Imp;
    in.Vmp = s.Vmp;
    in.cells = d.conditions.cells;
    in.alphaSc = d.temperature.alpha * s.Isc;
    if (withBeta)
        in.betaVoc = s.beta;
    in.S = d.cell.S;
    in.Eg = d.temperature.Eg;
    in.dEgdT = d.temperature.dEgdT;
    return in;
}

double relative(double value, double expected)
{
    return std::abs(value - expected) / std::abs(expected);
}

struct KnownDevice {
    const char *name;
    model::DeviceParameters device;
};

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

TEST(Datasheet, KnownDevicesComeBack)
{
    for (const KnownDevice &known : knownDevices) {
        SCOPED_TRACE(known.name);
        const model::DeviceParameters &d = known.device;
        const Sheet s = datasheetOf(d);
        const fit::DatasheetDevice found = fit::deviceFromDatasheet(datasheetInput(s, d));
        const model::CellParameters &c = found.device.cell;
        EXPECT_EQ(found.limit, fit::DatasheetLimit::None);
        EXPECT_LT(relative(c.Jo, d.cell.Jo), 1e-6);
        EXPECT_LT(relative(c.Jph, d.cell.Jph), 1e-6);
        EXPECT_LT(relative(c.n, d.cell.n), 1e-6);
        EXPECT_LT(relative(1 / c.Rsh, 1 / d.cell.Rsh), 1e-6);
        // Rs against the cell's scale voc / isc, as Rs may be 0.
        EXPECT_LT(std::abs(c.Rs - d.cell.Rs) / (s.Voc / d.conditions.cells / s.Isc), 1e-6);
        EXPECT_EQ(c.S, d.cell.S);
        EXPECT_EQ(c.T, model::datasheetTemperature);
        EXPECT_EQ(found.device.conditions.cells, d.conditions.cells);

        // The device's own module reproduces the datasheet.
        const model::ExactFigures &f = found.figures;
        EXPECT_LT(relative(f.Isc, s.Isc), 1e-9);
        EXPECT_LT(relative(f.Voc, s.Voc), 1e-9);
        EXPECT_LT(relative(f.Pmax, s.Imp * s.Vmp), 1e-9);
        EXPECT_LT(relative(f.Vmp, s.Vmp), 1e-9);
        EXPECT_LT(relative(f.Imp, s.Imp), 1e-9);
        EXPECT_LT(relative(found.betaVoc, s.beta), 1e-9);
    }
}

// dVoc/dTcell away from the reference too: 800 W/m², 45 °C.
TEST(Datasheet, OpenCircuitSlopeAgainstFiftyDigits)
{
    const HP Tcell = HP(318.15), G = 800, h = HP(1e-6);
    for (const KnownDevice &known : knownDevices) {
        SCOPED_TRACE(known.name);
        model::DeviceParameters d = known.device;
        d.conditions.G = 800;
        d.conditions.Tcell = 318.15;
        const HP slope = (openCircuitAt(d, Tcell + h, G) - openCircuitAt(d, Tcell - h, G)) / (2 * h);
        EXPECT_LT(relative(fit::openCircuitSlope(d), static_cast<double>(d.conditions.cells * slope)), 1e-9);
    }
}

// Without the Voc coefficient n is 1 wherever the datasheet allows it; the STC figures still hold.
TEST(Datasheet, WithoutBetaTheIdealityIsOne)
{
    for (const KnownDevice &known : knownDevices) {
        SCOPED_TRACE(known.name);
        const Sheet s = datasheetOf(known.device);
        const fit::DatasheetDevice found = fit::deviceFromDatasheet(datasheetInput(s, known.device, false));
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
