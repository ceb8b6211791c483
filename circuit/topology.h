#pragma once
// A device's cells grouped so that each distinct thing is solved once: cells of the same
// irradiance and temperature are one kind; substrings with the same count of each kind one
// substring type; modules with the same substring types in the same order one module type;
// strings with the same count of each module type one string type. A 96-cell module with 8
// shaded cells has two kinds; ten strings of which one holds that module have two string types.
// Cells, modules and strings that the shade does not name are the device's, so a large array
// costs no more than its shaded modules.

#include "circuit/breakdowncell.h"
#include "circuit/layout.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace circuit {

/// Cells at one irradiance and temperature.
struct CellKind {
    double G = 0;     ///< W/m^2
    double Tcell = 0; ///< K
    BreakdownCell cell;
};

/// So many cells of one kind.
struct KindCount {
    int kind = 0;
    int count = 0;
};

/// The cells of a substring, by kind.
struct SubstringType {
    std::vector<KindCount> cells;
};

/// A module's substrings in series order, by type, and its cells that are not of kind 0.
struct ModuleType {
    std::vector<int> substrings;
    std::map<int, int> otherKinds; ///< 0-based cell -> kind
};

/// A string's modules by type: so many of each.
struct StringType {
    std::vector<KindCount> modules; ///< kind: the module type
    int strings = 0;                ///< how many strings of the device are of this type
};

/// The grouped device.
class Topology {
public:
    /// Groups the cells of checked parameters; throws model::DomainError for a cell whose
    /// translated constants leave the range of a double.
    explicit Topology(const ArrayParameters &parameters);

    const std::vector<CellKind> &kinds() const { return m_kinds; }
    const std::vector<SubstringType> &substringTypes() const { return m_substrings; }
    const std::vector<ModuleType> &moduleTypes() const { return m_modules; }
    const std::vector<StringType> &stringTypes() const { return m_strings; }

    /// The type of string s (0-based).
    int stringType(int s) const;
    /// The type of module m (0-based) of string s.
    int moduleType(int s, int m) const;
    /// The kind of cell c (0-based) of a module type.
    int kind(int moduleType, int c) const;
    /// The first cell (0-based) of each substring, and the module's cell count at the end.
    const std::vector<int> &substringStarts() const { return m_starts; }
    /// The substring (0-based) of cell c.
    int substringOf(int c) const;
    /// The first string of a type, and the first module of a type within it (0-based).
    std::pair<int, int> firstPlace(int stringType, int moduleType) const;
    /// The light falling on all cells, W.
    double light() const { return m_light; }

private:
    int kindOf(double G, double Tcell, const ArrayParameters &p);

    std::vector<CellKind> m_kinds;
    std::vector<SubstringType> m_substrings;
    std::vector<ModuleType> m_modules;
    std::vector<StringType> m_strings;
    std::vector<int> m_starts;
    std::map<std::pair<int, int>, int> m_shadedModules; ///< (string, module) -> module type
    std::map<int, int> m_shadedStrings;                 ///< string -> string type
    double m_light = 0;
};

} // namespace circuit
