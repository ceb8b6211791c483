#pragma once
// Number <-> text as the window's fields read and write them. Both directions take the decimal
// separator as a parameter and never consult the C library's locale.

#include <stdexcept>
#include <string>
#include <string_view>

namespace fp {

/// A text that is not a number; its message quotes the whole text.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
    /// The text that was read.
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

/// Reads a field's text as a number: blanks, sign, digits, separator, exponent; digits
/// accumulated and scaled in extended precision, then rounded to double.
/// Throws ConversionError for a malformed text, FloatingPointError(Overflow) beyond the double range.
double textToFloat(std::string_view text, char separator);

/// Writes a value by the pattern "#0.###…" with at most `decimals` fraction digits.
std::string formatFloat(double value, int decimals, char separator);

/// The shortest text that reads back to the same double (for machine-readable output).
std::string shortestText(double value);

/// `value` with `digits` significant digits, trailing zeros kept: "0.5727312345", "9.999999000e-07".
std::string significantText(double value, int digits);

} // namespace fp
