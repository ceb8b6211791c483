#pragma once
// The plain records the computation works on: the cell's seven parameters, one swept point
// and the seven figures of a characteristic.

namespace model {

/// The window's initial texts of the seven parameters, read like typed text; the one place
/// they are written (CellParameters' defaults and model/parametertable.h come from them).
namespace defaultText {
inline constexpr const char *S = "0.5";
inline constexpr const char *Jo = "1e-13";
inline constexpr const char *Jph = "10e-3";
inline constexpr const char *Rs = "10";
inline constexpr const char *Rsh = "50e3";
inline constexpr const char *n = "1";
inline constexpr const char *T = "300";
} // namespace defaultText

/// The value of a plain decimal text such as "10e-3" at compile time: an optional minus, digits
/// with an optional point and exponent, whose digits and power of ten are exact doubles, so
/// that one rounding gives the nearest double as any correct reader does.
consteval double decimalValue(const char *text)
{
    double digits = 0;
    int exponent = 0;
    bool afterPoint = false;
    const bool minus = *text == '-';
    const char *c = text + minus;
    for (; *c && *c != 'e'; ++c) {
        if (*c == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + (*c - '0');
        exponent -= afterPoint;
    }
    if (*c == 'e') {
        const bool negative = *++c == '-';
        int e = 0;
        for (c += negative || *c == '+'; *c; ++c)
            e = e * 10 + (*c - '0');
        exponent += negative ? -e : e;
    }
    double power = 1;
    for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k)
        power *= 10;
    if (digits > 9007199254740992.0 || power > 1e22)
        throw "the digits or the power of ten are not exact doubles";
    const double value = exponent < 0 ? digits / power : digits * power;
    return minus ? -value : value;
}

/// The seven numbers typed by the user.
struct CellParameters {
    double S = decimalValue(defaultText::S);     ///< cell area, cm^2
    double Jo = decimalValue(defaultText::Jo);   ///< diode saturation current density, A/cm^2
    double Jph = decimalValue(defaultText::Jph); ///< photocurrent density, A/cm^2
    double Rs = decimalValue(defaultText::Rs);   ///< series resistance, ohm
    double Rsh = decimalValue(defaultText::Rsh); ///< shunt resistance, ohm
    double n = decimalValue(defaultText::n);     ///< diode ideality factor
    double T = decimalValue(defaultText::T);     ///< cell temperature, K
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
