#pragma once
// Translating a measured I–V curve from the conditions it was measured at (irradiance G1, cell
// temperature T1) to others (G2, T2) by the correction procedures 1, 2 and 4 of IEC 60891.
// Temperatures in K; the equations take the current as generated (positive between 0 V and
// Voc), the curve keeps the sign its file was read in.

#include "fit/curvereader.h"
#include "model/cellparameters.h"
#include "platform/fielderror.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fit {

/// Conditions that cannot be: G or T not above 0. The message names them.
class TranslationError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// A procedure asked for without the coefficients it needs; the message names them as fields:
/// "procedure 1 needs {beta}, {kappa}".
class MissingCoefficients : public platform::FieldError {
public:
    using platform::FieldError::FieldError;
};

/// A translation whose points would leave the range of a double (or whose factor 1 + α_rel·ΔT
/// or f of procedure 2 is not above 0); field() names the coefficient as options name it
/// ("kappa"), or "G" for the irradiance ratio, "T" for the temperature step.
class TranslationRangeError : public TranslationError {
public:
    TranslationRangeError(std::string field, const std::string &message)
        : TranslationError(message)
        , m_field(std::move(field))
    {
    }
    /// The coefficient or condition that takes the curve there.
    const std::string &field() const { return m_field; }

private:
    std::string m_field;
};

/// Irradiance and cell temperature.
struct Conditions {
    double G = 1000;   ///< W/m²
    double T = 298.15; ///< K
};

/// The band gap voltage of a cell procedure 4 takes unless told another, V, as help texts show it.
inline constexpr const char *defaultEpsilon = "1.232";

/// Beyond these the standard's procedures are known to lose accuracy: the irradiance changed by
/// more than this factor, the temperature by more than this many kelvins.
inline constexpr double largeIrradianceRatio = 2;
inline constexpr double largeTemperatureStep = 30;

/// The coefficients of the three procedures; each procedure needs its own.
struct TranslationCoefficients {
    std::optional<double> alpha;                          ///< dIsc/dT, A/K (1, 4)
    std::optional<double> beta;                           ///< dVoc/dT, V/K (1)
    std::optional<double> alphaRel;                       ///< α relative to Isc, 1/K (2)
    std::optional<double> betaRel;                        ///< β relative to Voc at the target conditions, 1/K (2)
    std::optional<double> Voc2;                           ///< Voc at the target conditions, V (2)
    std::optional<double> Rs;                             ///< series resistance, Ω (1, 2, 4)
    std::optional<double> kappa;                          ///< temperature coefficient of Rs, Ω/K (1, 2)
    std::optional<double> B1;                             ///< irradiance correction of Voc, linear in ln(G2/G1) (2)
    std::optional<double> B2;                             ///< and quadratic (2)
    std::optional<double> cells;                          ///< cells in series (4)
    double epsilon = model::decimalValue(defaultEpsilon); ///< band gap voltage of a cell, V (4)
};

/// The procedures of the standard this program carries out.
enum class Procedure { One = 1, Two = 2, Four = 4 };

/// A coefficient as options name it ("alpha-rel"), what it is, where it is kept, and the
/// procedures that need it.
struct CoefficientField {
    const char *name;
    const char *help;
    std::optional<double> TranslationCoefficients::*value;
    const char *neededBy; ///< the procedures that need it, as digits: "14"
};

inline constexpr CoefficientField coefficientFields[] = {
    {"alpha", "dIsc/dT, A/K", &TranslationCoefficients::alpha, "14"},
    {"beta", "dVoc/dT, V/K", &TranslationCoefficients::beta, "1"},
    {"alpha-rel", "alpha relative to Isc, 1/K", &TranslationCoefficients::alphaRel, "2"},
    {"beta-rel", "beta relative to the target's Voc, 1/K", &TranslationCoefficients::betaRel, "2"},
    {"Voc2", "Voc at the target conditions, V", &TranslationCoefficients::Voc2, "2"},
    {"Rs", "series resistance, ohm", &TranslationCoefficients::Rs, "124"},
    {"kappa", "temperature coefficient of Rs, ohm/K", &TranslationCoefficients::kappa, "12"},
    {"B1", "Voc's irradiance correction, linear in ln(G2/G1)", &TranslationCoefficients::B1, "2"},
    {"B2", "and quadratic in ln(G2/G1)", &TranslationCoefficients::B2, "2"},
    {"cells", "cells in series", &TranslationCoefficients::cells, "4"},
};

/// Names of the coefficients `procedure` needs, as options name them, in coefficientFields' order.
std::vector<std::string> neededCoefficients(Procedure procedure);

/// A translation: from where, to where, how.
struct TranslationRequest {
    Procedure procedure = Procedure::One;
    Conditions from;
    Conditions to;
    TranslationCoefficients coefficients;
};

/// A translated curve, point for point as measured.
struct TranslatedCurve {
    std::vector<double> V;             ///< V
    std::vector<double> I;             ///< A, in the sign the file was read in
    std::vector<std::string> warnings; ///< the standard's known failure modes met, each a sentence without its full stop
};

/// Names of the coefficients `procedure` needs that `coefficients` lack, as options name them ("alpha", "Rs" …).
std::vector<std::string> missingCoefficients(Procedure procedure, const TranslationCoefficients &coefficients);

/// Throws TranslationError for conditions that cannot be or a coefficient that is not finite,
/// MissingCoefficients for coefficients the procedure needs and lacks.
void checkTranslation(const TranslationRequest &request);

/// Translates a measured curve (procedures 1 and 4 take Isc1 as measuredfigures.h reads it).
/// Throws as checkTranslation does, and TranslationRangeError before any point leaves the
/// range of a double.
TranslatedCurve translateCurve(const MeasuredCurve &curve, const TranslationRequest &request);

/// The curve as CSV: "V,I" and a row per point, shortest round-trip numbers.
std::string translatedCurveText(const TranslatedCurve &curve);

} // namespace fit
