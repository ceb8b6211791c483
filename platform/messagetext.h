#pragma once

#include <string>
#include <string_view>

namespace fp {

/// The error box's text: a "." appended when the message is not empty and its last byte sorts above ".".
std::string withFullStop(std::string_view message);

/// The application title: file name without directory and from its first "." on, all but the first character lower-cased.
std::string applicationTitle(std::string_view executablePath);

/// The file name of an executable path, without its directory.
std::string fileName(std::string_view executablePath);

} // namespace fp
