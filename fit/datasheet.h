#pragma once
// From a module's datasheet to a device: the one-diode cell (Jo, Jph, Rs, Rsh, n at 1000 W/m²
// and 298.15 K) whose module of N cells in series has the datasheet's Isc, Voc and maximum power
// point exactly, and, with the Voc temperature coefficient given, that coefficient at 298.15 K
// under the conditions model (model/conditions.h) as its fifth condition. Derivation and search
// in datasheet.cpp; no Qt and no Ceres, so that the lean command line links it.

#include "model/device.h"
#include "model/exactcell.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace fit {

/// What a module's datasheet gives, at 1000 W/m² and 25 °C.
struct Datasheet {
    double Isc = 0;                ///< short-circuit current, A
    double Voc = 0;                ///< open-circuit voltage, V
    double Imp = 0;                ///< current at the maximum power point, A
    double Vmp = 0;                ///< voltage at the maximum power point, V
    int cells = 1;                 ///< cells in series
    std::optional<double> alphaSc; ///< dIsc/dT, A/K; none: the temperature model's default alpha
    std::optional<double> betaVoc; ///< dVoc/dT, V/K; none: n = 1 is the fifth condition
    std::optional<double> S;       ///< one cell's area, cm²; none: 1 cm²
    std::optional<double> Eg;      ///< band gap at 298.15 K, eV; none: silicon's
    std::optional<double> dEgdT;   ///< relative temperature coefficient of the band gap, 1/K; none: silicon's
};

/// The ideality factors per cell the search may take.
struct IdealityBounds {
    double low = 0.5;
    double high = 3;
};

/// Why a datasheet has no device.
enum class DatasheetFault {
    Value,            ///< a value outside its domain (not finite, not positive, cells out of range)
    CurrentOrder,     ///< Imp is not below Isc
    VoltageOrder,     ///< Vmp is not below Voc
    FillFactor,       ///< a fill factor above the ideal diode's at the smallest n
    SeriesResistance, ///< every device would need Rs < 0
    ShuntResistance,  ///< every device would need Rsh <= 0
};

/// A datasheet no one-diode device within the bounds reproduces; the message says why.
class DatasheetRefusal : public std::invalid_argument {
public:
    DatasheetRefusal(DatasheetFault fault, const std::string &message);
    /// A value outside its domain: the message is "FIELD RULE", e.g. "Isc must be ...".
    DatasheetRefusal(const std::string &field, const std::string &rule);
    DatasheetFault fault() const { return m_fault; }
    /// The value's name (Isc, Voc, Imp, Vmp, cells, alpha_sc, beta_voc, S, Eg, dEgdT, n) for DatasheetFault::Value.
    const std::string &field() const { return m_field; }
    /// What the value must be, for DatasheetFault::Value.
    const std::string &rule() const { return m_rule; }

private:
    DatasheetFault m_fault;
    std::string m_field;
    std::string m_rule;
};

/// The bound that kept the fifth condition from being met, or the end of n's range it met.
enum class DatasheetLimit {
    None,             ///< the fifth condition holds exactly
    IdealityLow,      ///< n at its lower bound
    IdealityHigh,     ///< n at its upper bound
    SeriesResistance, ///< Rs at 0
    ShuntResistance,  ///< Rsh at its largest (the diode alone past it)
};

/// The device found and how it was found.
struct DatasheetDevice {
    /// One cell at 1000 W/m² and 298.15 K with the datasheet's temperature model and cells.
    model::DeviceParameters device;
    model::ExactFigures figures; ///< the module's at 1000 W/m² and 298.15 K
    double betaVoc = 0;          ///< the module's dVoc/dTcell there, V/K
    DatasheetLimit limit = DatasheetLimit::None;
    bool defaultArea = false;  ///< S was not given (1 cm²)
    bool defaultAlpha = false; ///< alpha_sc was not given
};

/// The device whose module reproduces the datasheet; throws DatasheetRefusal.
DatasheetDevice deviceFromDatasheet(const Datasheet &sheet, const IdealityBounds &bounds = {});

/// The temperature model a datasheet gives: alpha = alpha_sc / Isc, Eg and dEgdT or silicon's.
model::TemperatureModel datasheetTemperatureModel(const Datasheet &sheet);

/// dVoc/dTcell of the one-diode device (its second diode ignored) at its conditions' Tcell and
/// 1000 W/m², the module's, V/K.
double openCircuitSlope(const model::DeviceParameters &device);

/// The cell's ideality factor the device takes when no Voc coefficient is given.
inline constexpr double defaultIdeality = 1;

} // namespace fit
