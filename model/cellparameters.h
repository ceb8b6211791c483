#pragma once
// The plain records the computation works on: the cell's seven parameters, one swept point
// and the seven figures of a characteristic.

namespace model {

/// The seven numbers typed by the user.
struct CellParameters {
    double S = 0.5;     ///< cell area, cm^2
    double Jo = 1e-13;  ///< diode saturation current density, A/cm^2
    double Jph = 10e-3; ///< photocurrent density, A/cm^2
    double Rs = 10;     ///< series resistance, ohm
    double Rsh = 50e3;  ///< shunt resistance, ohm
    double n = 1;       ///< diode ideality factor
    double T = 300;     ///< cell temperature, K
};

/// One swept voltage with the model current found there.
struct SweepPoint {
    double V = 0;           ///< terminal voltage, V
    double I = 0;           ///< model current at the accepted candidate, A
    bool converged = false; ///< whether the search met its acceptance window at this voltage
};

/// The characteristic figures of one run.
struct CurveFigures {
    double Voc = 0;        ///< open-circuit voltage, V
    double Isc = 0;        ///< short-circuit current, A
    double Pmax = 0;       ///< largest delivered power, W
    double FF = 0;         ///< fill factor
    double efficiency = 0; ///< conversion efficiency, %
    double Roc = 0;        ///< slope resistance near open circuit, ohm
    double Rsc = 0;        ///< slope resistance near short circuit, ohm
};

} // namespace model
