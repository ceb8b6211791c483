#pragma once
// The small text helpers of the table readers and writers: fields trimmed of blanks, names
// compared without case, and CSV fields quoted where they must be.

#include <string>
#include <string_view>

namespace platform {

/// `text` without the blanks and tabs at either end.
std::string_view trimmed(std::string_view text);

/// `text` with the ASCII capitals made small (other bytes as they are).
std::string lowered(std::string_view text);

/// One CSV field: quoted when it holds a comma, a quote or a line end (quotes doubled).
std::string csvField(std::string_view text);

} // namespace platform
