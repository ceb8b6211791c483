#pragma once
// A device across conditions: the seven parameters describe one cell at the reference
// conditions (1000 W/m² and its temperature T); the device adds a second diode, how the cell
// follows temperature, and the conditions it operates at (irradiance, cell temperature, cells
// in series). With the defaults a device is the plain one-diode cell of cellmodel.h.

#include "model/cellparameters.h"

#include <optional>

namespace model {

/// The defaults of the device beyond the seven parameters as every front end shows them, read
/// like typed text; the one place they are written (the structs below and the option tables
/// of parametertable.h and conditiontable.h come from them).
namespace defaultText {
inline constexpr const char *Jo2 = "0";
inline constexpr const char *n2 = "2";
inline constexpr const char *Eg = "1.121";
inline constexpr const char *dEgdT = "-0.0002677";
inline constexpr const char *alpha = "0.0005";
inline constexpr const char *G = "1000";
inline constexpr const char *cells = "1";
} // namespace defaultText

/// The two-diode model's second diode; absent while Jo2 is 0.
struct SecondDiode {
    double Jo2 = decimalValue(defaultText::Jo2); ///< saturation current density of the second diode, A/cm^2
    double n2 = decimalValue(defaultText::n2);   ///< its ideality factor
};

/// How the cell follows temperature (De Soto et al. 2006).
struct TemperatureModel {
    double Eg = decimalValue(defaultText::Eg);       ///< band gap at the reference temperature T, eV
    double dEgdT = decimalValue(defaultText::dEgdT); ///< relative temperature coefficient of the band gap, 1/K
    double alpha = decimalValue(defaultText::alpha); ///< relative temperature coefficient of Jph, 1/K
};

/// Where the device operates.
struct OperatingConditions {
    double G = decimalValue(defaultText::G); ///< irradiance, W/m^2
    std::optional<double> Tcell;             ///< cell temperature, K; none: the reference temperature T
    int cells = static_cast<int>(decimalValue(defaultText::cells)); ///< identical cells in series
};

/// Everything the lab solves for one device.
struct DeviceParameters {
    CellParameters cell;
    SecondDiode second;
    TemperatureModel temperature;
    OperatingConditions conditions;
};

} // namespace model
