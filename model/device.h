#pragma once
// A device across conditions: the seven parameters describe one cell at the reference
// conditions (1000 W/m² and its temperature T); the device adds a second diode, how the cell
// follows temperature, and the conditions it operates at (irradiance, cell temperature, cells
// in series). With the defaults a device is the plain one-diode cell of cellmodel.h.

#include "model/cellparameters.h"

#include <optional>

namespace model {

/// The two-diode model's second diode; absent while Jo2 is 0.
struct SecondDiode {
    double Jo2 = 0; ///< saturation current density of the second diode, A/cm^2
    double n2 = 2;  ///< its ideality factor
};

/// How the cell follows temperature (De Soto et al. 2006).
struct TemperatureModel {
    double Eg = 1.121;         ///< band gap at the reference temperature T, eV
    double dEgdT = -0.0002677; ///< relative temperature coefficient of the band gap, 1/K
    double alpha = 0.0005;     ///< relative temperature coefficient of Jph, 1/K
};

/// Where the device operates.
struct OperatingConditions {
    double G = 1000;             ///< irradiance, W/m^2
    std::optional<double> Tcell; ///< cell temperature, K; none: the reference temperature T
    int cells = 1;               ///< identical cells in series
};

/// Everything the lab solves for one device.
struct DeviceParameters {
    CellParameters cell;
    SecondDiode second;
    TemperatureModel temperature;
    OperatingConditions conditions;
};

} // namespace model
