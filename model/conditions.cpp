#include "model/conditions.h"

#include "model/cellmodel.h"
#include "model/conditiontable.h"
#include "model/figuretracker.h"
#include "platform/numbertext.h"

#include <cmath>
#include <string>

namespace model {

namespace {

void require(bool holds, const char *name, const char *rule)
{
    if (!holds)
        throw DomainError(name, rule);
}

// The second diode's Jo2 follows the temperature as Jo does; n2 stays as it is. Jo2 = 0 stays 0,
// so without a second diode the cell is the one-diode cell bit for bit.
TwoDiodeCell checkedCell(const DeviceParameters &device)
{
    checkConditions(device.conditions, device.temperature);
    SecondDiode second = device.second;
    if (second.Jo2 != 0)
        second.Jo2 = saturationAtTemperature(second.Jo2, device.cell.T, cellTemperature(device), device.temperature);
    return TwoDiodeCell(operatingCell(device), second);
}

// The slope of the least-squares line through (x[i], y[i]).
template <std::size_t N>
double leastSquaresSlope(const std::array<double, N> &x, const std::array<double, N> &y)
{
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < N; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= N;
    my /= N;
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < N; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    return sxy / sxx;
}

} // namespace

void checkConditions(const OperatingConditions &c, const TemperatureModel &m)
{
    require(std::isfinite(c.G) && c.G > 0, "G", rule::finitePositive);
    if (c.Tcell)
        require(std::isfinite(*c.Tcell) && *c.Tcell > 0, "Tcell", rule::finitePositive);
    require(c.cells >= 1 && c.cells <= maximumCells, "cells", cellsRule);
    require(std::isfinite(m.Eg) && m.Eg > 0, "Eg", rule::finitePositive);
    require(std::isfinite(m.dEgdT), "dEgdT", rule::finite);
    require(std::isfinite(m.alpha), "alpha", rule::finite);
}

double cellTemperature(const DeviceParameters &device)
{
    return device.conditions.Tcell.value_or(device.cell.T);
}

// Eg / (k/q T) - Eg(Tcell) / (k/q Tcell) is written as Eg / (k/q) (Tcell - T) (1 - T dEgdT) / (T Tcell):
// the two terms of about 40 each would cancel to a few units and lose their last digits.
double saturationAtTemperature(double J, double T, double Tcell, const TemperatureModel &model)
{
    if (Tcell == T)
        return J;
    const double kOverQ = cell::k / cell::q; // eV/K
    const double dT = Tcell - T;
    const double ratio = Tcell / T;
    const double exponent = model.Eg / kOverQ * dT * (1 - T * model.dEgdT) / (T * Tcell);
    return J * (ratio * ratio * ratio) * std::exp(exponent);
}

// Voc = n kT/q ln(Iph/Io) with saturationAtTemperature's Io ∝ T³ exp(-q Eg (1 - dEgdT T0)/(kT)),
// T0 the reference temperature: dVoc/dT = (Voc - n (Eg (1 - dEgdT T0) + 3kT/q)) / T, which is
// procedure 4's dVoc/dT = (Voc - ε) / T with ε the bracket times n. (Iph's own change with T,
// α, is procedure 4's separate current term.) The standard's 1.232 V is this for n near 1.
double bandGapVoltage(double n, double T, double Tcell, const TemperatureModel &model)
{
    return n * (model.Eg * (1 - model.dEgdT * T) + 3 * cell::k / cell::q * Tcell);
}

// At the reference conditions every factor is exactly 1 and the cell keeps its doubles.
CellParameters operatingCell(const DeviceParameters &device)
{
    const CellParameters &p = device.cell;
    const double G = device.conditions.G;
    const double Tcell = cellTemperature(device);
    CellParameters q = p;
    q.Jph = p.Jph * (G / cell::referenceIrradiance) * (1 + device.temperature.alpha * (Tcell - p.T));
    q.Jo = saturationAtTemperature(p.Jo, p.T, Tcell, device.temperature);
    q.Rsh = p.Rsh * (cell::referenceIrradiance / G);
    q.T = Tcell;
    return q;
}

// Each factor of the translation is divided out again: Jph's irradiance and temperature factor,
// Jo's (and Jo2's) temperature factor, Rsh's irradiance factor; Rs, n and n2 never change.
DeviceParameters referenceCell(const CellParameters &operating, double G, double T, const TemperatureModel &model,
                               const SecondDiode &second)
{
    DeviceParameters device;
    device.temperature = model;
    device.conditions.G = G;
    device.conditions.Tcell = operating.T;
    checkConditions(device.conditions, model);
    require(std::isfinite(T) && T > 0, "T", rule::finitePositive);
    const double Tcell = operating.T;
    const double photoFactor = (G / cell::referenceIrradiance) * (1 + model.alpha * (Tcell - T));
    require(photoFactor > 0, "1 + alpha (Tcell - T)", rule::positive);
    CellParameters &p = device.cell;
    p = operating;
    p.Jph = operating.Jph / photoFactor;
    p.Jo = operating.Jo / saturationAtTemperature(1, T, Tcell, model);
    p.Rsh = operating.Rsh * (G / cell::referenceIrradiance);
    p.T = T;
    device.second = second;
    if (second.Jo2 != 0)
        device.second.Jo2 = second.Jo2 / saturationAtTemperature(1, T, Tcell, model);
    return device;
}

// One cell's efficiency is Pmax / (0.1 W/cm^2 S) 100; with N = 1 and G = 1000 the factors below
// are exactly 1 and the cell's figures come back unchanged.
ExactFigures moduleFigures(const ExactFigures &cell, double S, double G, int cells)
{
    const double N = cells;
    ExactFigures f = cell;
    f.Voc = N * cell.Voc;
    f.Pmax = N * cell.Pmax;
    f.Vmp = N * cell.Vmp;
    f.Roc = N * cell.Roc;
    f.Rsc = N * cell.Rsc;
    f.efficiency = f.Pmax / (cell::lightPower * (G / cell::referenceIrradiance) * (N * S)) * figures::percent;
    return f;
}

ExactDevice::ExactDevice(const DeviceParameters &device)
    : m_device(device)
    , m_cell(checkedCell(device))
{
}

ExactFigures ExactDevice::figures() const
{
    return moduleFigures(m_cell.figures(), m_device.cell.S, m_device.conditions.G, m_device.conditions.cells);
}

double ExactDevice::current(double V) const
{
    return m_cell.current(V / m_device.conditions.cells);
}

// The cell walks its own voltages V / N; the points keep the module's voltages.
std::vector<CurvePoint> ExactDevice::curve(double from, double step, std::size_t first, std::size_t count) const
{
    const double N = m_device.conditions.cells;
    std::vector<CurvePoint> points = m_cell.curve(from / N, step / N, first, count);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].V = from + static_cast<double>(first + i) * step;
    return points;
}

void setCondition(DeviceParameters &device, const ConditionField &field, double value)
{
    if (field.get == conditionFields[2].get)
        require(value >= 1 && value <= maximumCells && value == std::floor(value), field.name, cellsRule);
    field.set(device, value);
}

bool anyConditionGiven(const ConditionTexts &texts)
{
    for (const std::optional<std::string> &text : texts) {
        if (text)
            return true;
    }
    return false;
}

DeviceParameters readDevice(const CellParameters &cell, const ConditionTexts &texts, char separator)
{
    DeviceParameters device;
    device.cell = cell;
    for (std::size_t i = 0; i < conditionFields.size(); ++i) {
        if (!texts[i])
            continue;
        double value;
        try {
            value = fp::textToFloat(*texts[i], separator);
        } catch (const std::runtime_error &e) { // not a number, or beyond the double range
            throw DomainError(std::string(conditionFields[i].name) + ": " + e.what());
        }
        setCondition(device, conditionFields[i], value);
    }
    checkConditions(device.conditions, device.temperature);
    return device;
}

ConditionsMatrix conditionsMatrix(const DeviceParameters &device)
{
    ConditionsMatrix matrix;
    matrix.rows.reserve(matrixIrradiances.size() * matrixTemperatures.size());
    DeviceParameters d = device;
    for (const double G : matrixIrradiances) {
        for (const double Tcell : matrixTemperatures) {
            d.conditions.G = G;
            d.conditions.Tcell = Tcell;
            matrix.rows.push_back({G, Tcell, ExactDevice(d).figures()});
        }
    }
    // The rows at 1000 W/m^2, one per temperature.
    std::array<double, matrixTemperatures.size()> Isc{}, Voc{}, Pmax{};
    std::size_t reference = 0, first = 0;
    while (matrixIrradiances[first] != cell::referenceIrradiance)
        ++first;
    first *= matrixTemperatures.size();
    for (std::size_t i = 0; i < matrixTemperatures.size(); ++i) {
        const ExactFigures &f = matrix.rows[first + i].figures;
        Isc[i] = f.Isc;
        Voc[i] = f.Voc;
        Pmax[i] = f.Pmax;
        if (matrixTemperatures[i] == datasheetTemperature)
            reference = i;
    }
    TemperatureCoefficients &c = matrix.coefficients;
    c.alphaIscAbs = leastSquaresSlope(matrixTemperatures, Isc);
    c.betaVocAbs = leastSquaresSlope(matrixTemperatures, Voc);
    c.gammaPmaxAbs = leastSquaresSlope(matrixTemperatures, Pmax);
    c.alphaIsc = c.alphaIscAbs / Isc[reference];
    c.betaVoc = c.betaVocAbs / Voc[reference];
    c.gammaPmax = c.gammaPmaxAbs / Pmax[reference];
    return matrix;
}

} // namespace model
