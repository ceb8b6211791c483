#pragma once

#include <string>
#include <string_view>

namespace fp {

/// The error box's text: a "." appended when the message is not empty and its last byte sorts above ".".
std::string withFullStop(std::string_view message);

/// The application title: file name without directory and from its first "." on, all but the first character lower-cased.
std::string applicationTitle(std::string_view executablePath);

/// A CSV field: the text as it is, or quoted (its quotes doubled) when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

/// UTF-8 text padded with blanks to `columns` columns (a character of several bytes, such as Ω,
/// takes one); longer text stays as it is.
std::string padded(std::string text, std::size_t columns);

/// The file name of an executable path, without its directory.
std::string fileName(std::string_view executablePath);

} // namespace fp
