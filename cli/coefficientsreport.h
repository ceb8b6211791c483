#pragma once
// What `mirelka-cli coefficients` prints: each coefficient with its unit and the spread it
// left, as text or as one JSON object; and that JSON read back by `translate --coefficients`.

#include "fit/coefficients.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

/// "to G … W/m^2, T … K, cells N", then "alpha     VALUE  A/K  (spread …)" lines and the notes.
std::string coefficientsText(const fit::CoefficientSet &set);

/// One JSON object: alpha, beta, alpha_rel, beta_rel, Voc2, Rs, kappa, Rs_prime, kappa_prime
/// (procedure 2's), B1, B2, epsilon (null where not determined), each followed by its
/// "_spread"; "cells", "to" {"G", "T"} and "notes".
std::string coefficientsJson(const fit::CoefficientSet &set);

/// The coefficients a procedure takes from coefficientsJson's object, and its target.
struct CoefficientFile {
    fit::TranslationCoefficients coefficients; ///< Rs and kappa: Rs_prime and kappa_prime for procedure 2
    std::optional<fit::Conditions> target;
};

/// A file that is not coefficientsJson's object; the message names the key.
class CoefficientFileError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Reads coefficientsJson's object for `procedure`; nulls are left out. Throws CoefficientFileError.
CoefficientFile readCoefficientsJson(std::string_view text, fit::Procedure procedure);

} // namespace cli
