#pragma once
// What `mirelka-cli coefficients` prints: each coefficient with its unit and the spread it
// left, as text or as one JSON object.

#include "fit/coefficients.h"
#include "report/jsontext.h"

#include <string>

namespace report {

/// "to G … W/m^2, T … K", then "alpha     VALUE  A/K  (spread …)" lines and the notes.
std::string coefficientsText(const fit::CoefficientSet &set);

/// One JSON object: alpha, beta, alpha_rel, beta_rel, Rs, kappa, B1, B2 (null where not
/// determined), each followed by its "_spread", and "notes".
Json coefficientsJson(const fit::CoefficientSet &set);

} // namespace report
