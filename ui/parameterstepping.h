#pragma once
// How the analysis window's parameter boxes step: by one hundredth of the value's leading
// decade for most parameters, by a tenth of a decade for the ones that span decades.

#include <cstddef>

namespace stepping {

enum class Scale {
    Linear,      ///< a hundredth of the value's leading decade
    Logarithmic, ///< a tenth of a decade
    Optional,    ///< a tenth of a decade, and up from 0 (absent) to firstFromZero
    Count,       ///< one, never below 1
};

/// Where a quantity that may be absent (the second diode's Jo2, A/cm^2) starts when stepped up
/// from 0: the low end of where a recombination diode's saturation current usually lies.
constexpr double firstFromZero = 1e-10;

/// How parameter `parameter` (an index into model::parameterFields) steps: Jo and Rsh by decades.
Scale scaleOf(std::size_t parameter);

/// The value `steps` steps above (or below, when negative) `value`; a value a step cannot leave
/// (0 going down, 0 or below on a logarithmic scale) is returned unchanged.
double steppedValue(double value, int steps, Scale scale);

/// Whether one step in that direction changes the value.
bool canStep(double value, int direction, Scale scale);

} // namespace stepping
