#pragma once
// The translation coefficients of a device from a set of its measured curves at several
// irradiances and temperatures: α and β as straight-line slopes of Isc and Voc against the
// temperature at the target irradiance, Rs and κ as the values that make the curves' Pmax,
// translated by procedure 1, agree best, B1 and B2 from Voc against ln(G2/G1).

#include "fit/curvereader.h"
#include "fit/iec60891.h"

#include <optional>
#include <string>
#include <vector>

namespace fit {

/// The largest V·I of a curve (generated current), refined by a parabola through the points around it, W.
double maximumPower(const std::vector<double> &V, const std::vector<double> &I);

/// Isc, Voc and Pmax of a measured curve, read off its points.
struct MeasuredFigures {
    double Isc = 0;  ///< at 0 V (see shortCircuitCurrent), A
    double Voc = 0;  ///< the zero crossing of the current, interpolated, V
    double Pmax = 0; ///< the largest V·I, refined by a parabola through the points around it, W
};

/// The figures of a curve given as voltages and generated currents; throws
/// std::invalid_argument when the current never crosses zero.
MeasuredFigures measuredFigures(const std::vector<double> &V, const std::vector<double> &I);

/// One curve of the set with the conditions it was measured at.
struct DeviceCurve {
    std::string name;
    MeasuredCurve curve;
    Conditions conditions;
};

/// A coefficient and the spread it left; none when the set does not determine it.
struct Coefficient {
    std::optional<double> value;
    double spread = 0; ///< see CoefficientSet
};

/// What the set gives.
struct CoefficientSet {
    Conditions target;
    Coefficient alpha;    ///< A/K; spread: RMS of Isc about the line, A
    Coefficient beta;     ///< V/K; spread: RMS of Voc about the line, V
    Coefficient alphaRel; ///< 1/K, α over Isc at the target; spread relative to that Isc
    Coefficient betaRel;  ///< 1/K, β over Voc at the target; spread relative to that Voc
    Coefficient Rs;       ///< Ω; spread: largest deviation of a translated Pmax from their median, relative
    Coefficient kappa;    ///< Ω/K; spread as for Rs
    Coefficient B1;       ///< spread: RMS of Voc2/Voc1 about the fitted f
    Coefficient B2;       ///< spread as for B1
    std::vector<std::string> notes; ///< why a coefficient is missing, each a sentence without its full stop
};

/// The curves a manifest lists (see curvemanifest.h), read with `options`; throws CurveError.
std::vector<DeviceCurve> readDeviceCurves(const std::string &manifest, const ReadOptions &options);

/// Refuses (platform::FieldError, field to) target conditions whose irradiance or temperature
/// is not above 0.
void checkTarget(const Conditions &target);

/// Determines the coefficients for translating to `target` (checked as checkTarget does). Curves count as at the target
/// irradiance within 1 %, at one temperature within 0.5 K. Throws std::invalid_argument
/// naming a curve whose figures cannot be read.
CoefficientSet determineCoefficients(const std::vector<DeviceCurve> &curves, const Conditions &target);

} // namespace fit
