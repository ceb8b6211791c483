#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace study {

/// The index in model::parameterFields of the parameter called `name`, or parameterFields.size().
std::size_t parameterIndex(std::string_view name);

/// "S, Jo, Jph, Rs, Rsh, n, T": the parameter names for messages.
std::string parameterNames();

} // namespace study
