#pragma once
// The shade of a device read from a CSV file: a header line naming the columns, then one row
// per cell whose conditions differ from the device's:
//
//     string,module,cell,G,Tcell
//     1,1,5,200,
//     1,3,17,0,330
//
// `cell` and `G` (W/m²) are needed; `string` and `module` may be left out while the device has
// one string and one module; `Tcell` (K) may be left out, or left empty in a row, for the
// device's. Places number from 1 in series order. Blanks around a field, blank lines and lines
// starting with '#' are passed over.

#include "circuit/layout.h"

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace circuit {

/// A shade file that cannot be read: "FILE:LINE: what is wrong", or "FILE: what is wrong".
class ShadeError : public std::runtime_error {
public:
    /// `line` 0 leaves the line out of the message.
    ShadeError(const std::string &file, std::size_t line, const std::string &problem);
    /// The 1-based line the problem is on, 0 for the whole file.
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

/// Reads the shaded cells of a device of `layout` from `in`, named `file` in messages; refuses
/// (ShadeError) a place outside the device, a cell given twice, G below 0 or Tcell not above 0.
std::vector<ShadedCell> readShade(std::istream &in, const std::string &file, const Layout &layout);

/// The same from a file.
std::vector<ShadedCell> readShadeFile(const std::string &path, const Layout &layout);

} // namespace circuit
