#pragma once
// How the analysis window's parameter boxes step: by one hundredth of the value's leading
// decade for most parameters, by a tenth of a decade for the ones that span decades.

#include <cstddef>

namespace stepping {

enum class Scale {
    Linear,      ///< a hundredth of the value's leading decade
    Logarithmic, ///< a tenth of a decade
    Count,       ///< one, never below 1
};

/// How parameter `parameter` (an index into model::parameterFields) steps: Jo and Rsh by decades.
Scale scaleOf(std::size_t parameter);

/// The value `steps` steps above (or below, when negative) `value`; a value a step cannot leave
/// (0 going down, 0 or below on a logarithmic scale) is returned unchanged.
double steppedValue(double value, int steps, Scale scale);

/// Whether one step in that direction changes the value.
bool canStep(double value, int direction, Scale scale);

} // namespace stepping
