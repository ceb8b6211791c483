#pragma once
// A device at its operating conditions: the seven parameters describe one cell at 1000 W/m² and
// its temperature T; the cell is translated to the irradiance G and the cell temperature Tcell
// as De Soto et al. (2006) do, and N such cells in series make the module. The translated cell
// is solved, with its second diode, by the exact mode (twodiodecell.h); the module's figures follow from the cell's.
//
//     Jph(G, Tcell) = Jph G / 1000 (1 + alpha (Tcell - T))
//     Eg(Tcell)     = Eg (1 + dEgdT (Tcell - T))
//     Jo(Tcell)     = Jo (Tcell / T)^3 exp(Eg / (k/q T) - Eg(Tcell) / (k/q Tcell))
//     Rsh(G)        = Rsh 1000 / G;   Rs and n unchanged, the thermal voltage at Tcell.

#include "model/cellparameters.h"
#include "model/device.h"
#include "model/exactcell.h"
#include "model/twodiodecell.h"

#include <array>
#include <vector>

namespace model {

/// Refuses (DomainError naming the value) conditions or a temperature model outside their domain.
void checkConditions(const OperatingConditions &conditions, const TemperatureModel &model);

/// The cell temperature the device operates at: Tcell, or the cell's T when none is given.
double cellTemperature(const DeviceParameters &device);

/// A saturation current density J that holds at T, translated to Tcell (also a second diode's Jo2).
double saturationAtTemperature(double J, double T, double Tcell, const TemperatureModel &model);

/// The band gap voltage ε, V, of IEC 60891's procedure 4 for a cell of ideality factor n whose
/// reference temperature is T, at the cell temperature Tcell: the one its temperature model gives
/// Voc (saturationAtTemperature's Eg(1 - dEgdT T) and its T³, times n).
double bandGapVoltage(double n, double T, double Tcell, const TemperatureModel &model);

/// One cell of the device at its operating conditions, with T = Tcell; the cell itself at the
/// reference conditions (the same doubles).
CellParameters operatingCell(const DeviceParameters &device);

/// The device at G whose reference cell (1000 W/m², temperature T) and second diode translate to
/// `operating` (its T the cell temperature) and `second` there: operatingCell's inverse.
DeviceParameters referenceCell(const CellParameters &operating, double G, double T, const TemperatureModel &model,
                               const SecondDiode &second = {});

/// The figures of `cells` such cells in series under G from one cell's figures at those
/// conditions (Voc, Pmax, Vmp, Roc, Rsc N times the cell's; Eff over the module's area N S).
ExactFigures moduleFigures(const ExactFigures &cell, double S, double G, int cells);

/// The device solved exactly at its operating conditions: checks (DomainError), translates, solves.
class ExactDevice {
public:
    /// Checks the conditions and the translated cell (DomainError).
    explicit ExactDevice(const DeviceParameters &device);

    /// The module's figures.
    ExactFigures figures() const;
    /// The module's current at terminal voltage V (the cell's at V / N), A.
    double current(double V) const;
    /// The module's currents at from + i * step, i = first .. first + count - 1 (the cell's at V / N).
    std::vector<CurvePoint> curve(double from, double step, std::size_t first, std::size_t count) const;
    /// The translated cell with its second diode (Jo2 at Tcell).
    const TwoDiodeCell &cell() const { return m_cell; }

private:
    DeviceParameters m_device;
    TwoDiodeCell m_cell;
};

/// IEC 61853-1's irradiances, W/m^2, ascending.
inline constexpr std::array<double, 7> matrixIrradiances{100, 200, 400, 600, 800, 1000, 1100};
/// IEC 61853-1's cell temperatures (15, 25, 50, 75 °C), K.
inline constexpr std::array<double, 4> matrixTemperatures{288.15, 298.15, 323.15, 348.15};
/// The datasheet temperature the relative coefficients refer to, K.
inline constexpr double datasheetTemperature = 298.15;
/// Whether IEC 61853-1 measures a device at G and Tcell: it leaves out 1100 W/m^2 at 288.15 K,
/// 400 W/m^2 at 348.15 K, and 100 and 200 W/m^2 at 323.15 and 348.15 K, and keeps the other 22.
constexpr bool matrixConditionKept(double G, double Tcell)
{
    if (G >= 1100)
        return Tcell > 288.15;
    if (G <= 200)
        return Tcell < 323.15;
    return G > 400 || Tcell < 348.15;
}

/// One condition of the matrix with the device's figures there.
struct MatrixRow {
    double G = 0;
    double Tcell = 0;
    ExactFigures figures;
};

/// Straight-line slopes over the matrix temperatures at 1000 W/m²: per kelvin, and relative
/// to the value at 298.15 K.
struct TemperatureCoefficients {
    double alphaIsc = 0;     ///< 1/K
    double betaVoc = 0;      ///< 1/K
    double gammaPmax = 0;    ///< 1/K
    double alphaIscAbs = 0;  ///< A/K
    double betaVocAbs = 0;   ///< V/K
    double gammaPmaxAbs = 0; ///< W/K
};

/// The device at every irradiance and temperature of IEC 61853-1.
struct ConditionsMatrix {
    std::vector<MatrixRow> rows; ///< G outer (ascending), Tcell inner
    TemperatureCoefficients coefficients;
};

/// Solves the device (its G and Tcell replaced) at all 28 conditions; throws DomainError.
ConditionsMatrix conditionsMatrix(const DeviceParameters &device);

} // namespace model
