#pragma once
// The translation coefficients of a device from a set of its measured curves at several
// irradiances and temperatures: α and β as straight-line slopes of Isc and Voc against the
// temperature at the target irradiance, Voc2 and ε from that line at the target, B1 and B2
// from Voc against ln(G2/G1), Rs and κ as the values that make the curves' Pmax, translated by
// procedure 1, agree best, and procedure 2's Rs and κ likewise.

#include "fit/curvereader.h"
#include "fit/iec60891.h"
#include "fit/measuredfigures.h"

#include <optional>
#include <string>
#include <vector>

namespace fit {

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
    Coefficient Voc2;     ///< V, Voc at the target (procedure 2); spread as for β
    Coefficient Rs; ///< Ω (procedures 1, 4); spread: largest deviation of a translated Pmax from their median, relative
    Coefficient kappa;      ///< Ω/K (procedure 1); spread as for Rs
    Coefficient RsPrime;    ///< Ω, procedure 2's Rs; spread as for Rs, translated by procedure 2
    Coefficient kappaPrime; ///< Ω/K, procedure 2's κ; spread as for RsPrime
    Coefficient B1;         ///< spread: RMS of Voc2/Voc1 about the fitted f
    Coefficient B2;         ///< spread as for B1
    Coefficient
        epsilon; ///< V, procedure 4's band gap voltage of a cell, (Voc − β T) / cells at the target; spread as for β, per cell
    int cells = 1; ///< cells in series epsilon is for (procedure 4)
    std::vector<std::string>
        notes; ///< why a coefficient is missing, which curves could not be translated, each a sentence without its full stop
};

/// The curves a manifest lists (see curvemanifest.h), read with `options`; throws CurveError.
std::vector<DeviceCurve> readDeviceCurves(const std::string &manifest, const ReadOptions &options);

/// Refuses (platform::FieldError, field to) target conditions whose irradiance or temperature
/// is not above 0.
void checkTarget(const Conditions &target);

/// Determines the coefficients for translating to `target` (checked as checkTarget does) a
/// device of `cells` cells in series. Curves count as at the target irradiance within 1 %, at
/// one temperature within 0.5 K. Throws std::invalid_argument naming a curve whose figures
/// cannot be read.
CoefficientSet determineCoefficients(const std::vector<DeviceCurve> &curves, const Conditions &target, int cells = 1);

} // namespace fit
