#pragma once
// The fields of text tables as every reader splits them (measured curves, manifests, cells
// files) and as the writers quote them: CSV's quoting, blanks around a field passed over.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The blanks a field may carry around its text.
inline constexpr std::string_view blanks = " \t\v\f";

/// `text` without the characters of `around` at either end.
std::string_view trimmed(std::string_view text, std::string_view around = blanks);

/// `text` with A-Z lowered; other bytes (UTF-8 included) as they are.
std::string lowered(std::string_view text);

/// The fields of `line` split at `delimiter`, each trimmed of blanks and of one pair of
/// surrounding double quotes; a field that starts with a quote runs to its closing quote, so
/// that a delimiter inside belongs to it ("a,b"), and a doubled quote inside stays doubled. A
/// blank delimiter (' ') takes any run of blanks as one and gives no empty fields. The fields
/// are views into `line`.
void splitFields(std::string_view line, char delimiter, std::vector<std::string_view> &fields);

/// A CSV field as written: quoted, its quotes doubled, when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

} // namespace platform
