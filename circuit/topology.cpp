/*
 * Sorts a device's cells, modules and strings into types that StringSolver can solve once each.
 * The constructor works upwards: each distinct pair of irradiance and temperature becomes a kind,
 * and kinds counted per substring, substring types listed per module and module types counted per
 * string serve as map keys that find equal parts. Index 0 at the levels of kinds, modules and
 * strings is registered first and stands for the unshaded device. Only places the shade names are
 * stored, and the lookups answer 0 for the rest.
 */
#include "circuit/topology.h"

#include "model/cellmodel.h"
#include "model/conditions.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <cmath>

namespace circuit {

namespace {

// Kinds in counting order, the same composition giving the same key.
std::vector<KindCount> counted(const std::map<int, int> &counts)
{
    // Counts that fell to 0 are dropped, so a fully shaded substring gets the same key however its
    // count was reached.
    std::vector<KindCount> out;
    for (const auto &[kind, count] : counts) {
        if (count > 0)
            out.push_back({kind, count});
    }
    return out;
}

template <class Key>
int typeOf(std::map<Key, int> &index, const Key &key, std::size_t next)
{
    // A known key keeps its old number; a new one gets `next`, the size of the caller's list,
    // which tells the caller to append the entry.
    return index.try_emplace(key, static_cast<int>(next)).first->second;
}

std::vector<std::pair<int, int>> asPairs(const std::vector<KindCount> &counts)
{
    std::vector<std::pair<int, int>> pairs;
    for (const KindCount &k : counts)
        pairs.emplace_back(k.kind, k.count);
    return pairs;
}

} // namespace

int Topology::kindOf(double G, double Tcell, const ArrayParameters &p)
{
    // The match is exact, so a shaded cell given the device's own conditions comes back as kind 0.
    for (std::size_t k = 0; k < m_kinds.size(); ++k) {
        if (m_kinds[k].G == G && m_kinds[k].Tcell == Tcell)
            return static_cast<int>(k);
    }
    model::DeviceParameters device{p.cell, p.second, p.temperature, {G, Tcell, 1}};
    const model::CellParameters operating = model::operatingCell(device);
    model::SecondDiode second = p.second;
    if (second.Jo2 != 0)
        second.Jo2 = model::saturationAtTemperature(second.Jo2, p.cell.T, Tcell, p.temperature);
    const BreakdownCell cell = BreakdownCell::fromOperatingCell(operating, second, G, p.cell.Rsh, p.breakdown);
    const CellConstants &c = cell.constants();
    // Io and Vt must also be nonzero, while Io2 may be 0. The throw comes before the kind is
    // stored.
    if (!(std::isnormal(c.Io) && std::isnormal(c.Vt) && std::isfinite(c.Iph) && std::isfinite(c.Io2) &&
          std::isfinite(c.Vt2) && c.Vt2 > 0))
        throw model::DomainError("the cell at G " + fp::shortestText(G) + " W/m^2 and Tcell " +
                                 fp::shortestText(Tcell) + " K lies outside the range of a double");
    m_kinds.push_back({G, Tcell, cell});
    return static_cast<int>(m_kinds.size() - 1);
}

Topology::Topology(const ArrayParameters &p)
{
    const Layout &l = p.layout;
    const std::vector<int> sizes = l.substrings.empty() ? std::vector<int>{l.cells} : l.substrings;
    // Sizes 20, 20, 20 give starts 0, 20, 40, 60.
    m_starts.push_back(0);
    for (const int size : sizes)
        m_starts.push_back(m_starts.back() + size);
    const double Tdevice = p.Tcell.value_or(p.cell.T);
    kindOf(p.G, Tdevice, p);

    std::map<std::vector<std::pair<int, int>>, int> substringIndex;
    std::map<std::vector<int>, int> moduleIndex;
    std::map<std::vector<std::pair<int, int>>, int> stringIndex;
    const auto substringType = [&](const std::map<int, int> &counts) {
        const std::vector<KindCount> cells = counted(counts);
        const int type = typeOf(substringIndex, asPairs(cells), m_substrings.size());
        if (type == static_cast<int>(m_substrings.size()))
            m_substrings.push_back({cells});
        return type;
    };
    const auto moduleType = [&](const std::map<int, int> &otherKinds) {
        std::vector<int> substrings;
        auto other = otherKinds.begin();
        // `other` runs on across the substrings, as the map is ordered by cell. With starts 0, 20,
        // 40 and cells 4 and 25 of kind 1, both substrings count 19 of kind 0 and 1 of kind 1 and
        // share a type.
        for (std::size_t j = 0; j + 1 < m_starts.size(); ++j) {
            std::map<int, int> counts{{0, m_starts[j + 1] - m_starts[j]}};
            for (; other != otherKinds.end() && other->first < m_starts[j + 1]; ++other) {
                --counts[0];
                ++counts[other->second];
            }
            substrings.push_back(substringType(counts));
        }
        // The key leaves out cell positions within a substring, so a type keeps the `otherKinds`
        // of the first module that made it.
        const int type = typeOf(moduleIndex, substrings, m_modules.size());
        if (type == static_cast<int>(m_modules.size()))
            m_modules.push_back({substrings, otherKinds});
        return type;
    };
    const auto stringType = [&](const std::map<int, int> &counts) {
        const std::vector<KindCount> modules = counted(counts);
        const int type = typeOf(stringIndex, asPairs(modules), m_strings.size());
        if (type == static_cast<int>(m_strings.size()))
            m_strings.push_back({modules, 0});
        return type;
    };

    // These must come before any shaded module, so that the plain module and string take type 0.
    moduleType({});
    stringType({{0, l.modules}});

    std::map<std::pair<int, int>, std::map<int, int>> shaded; // (string, module) -> cell -> kind
    m_light = p.G * 1e-4 * p.cell.S * (static_cast<double>(l.cells) * l.modules * l.strings);
    for (const ShadedCell &c : p.shade) {
        const int kind = kindOf(c.G, c.Tcell.value_or(Tdevice), p);
        shaded[{c.string - 1, c.module - 1}][c.cell - 1] = kind;
        // Swaps the cell's unshaded share for its own; this counts on each cell being listed once.
        m_light += (c.G - p.G) * 1e-4 * p.cell.S;
    }
    std::map<int, std::map<int, int>> stringCounts; // string -> module type -> count
    for (const auto &[place, kinds] : shaded) {
        std::map<int, int> other;
        for (const auto &[cell, kind] : kinds) {
            if (kind != 0)
                other[cell] = kind;
        }
        const int type = moduleType(other);
        m_shadedModules[place] = type;
        std::map<int, int> &counts = stringCounts[place.first];
        // A string starts with all its modules plain, then each named one moves to its type: 10
        // modules with two of type 1 end as 8 and 2.
        if (counts.empty())
            counts[0] = l.modules;
        --counts[0];
        ++counts[type];
    }
    for (const auto &[s, counts] : stringCounts)
        m_shadedStrings[s] = stringType(counts);
    // Strings the shade doesn't name are set first, then the named ones added, since one may still
    // be of type 0. The count is 0 when every string differs.
    m_strings[0].strings = l.strings - static_cast<int>(m_shadedStrings.size());
    for (const auto &[s, type] : m_shadedStrings)
        ++m_strings[static_cast<std::size_t>(type)].strings;
}

int Topology::stringType(int s) const
{
    const auto found = m_shadedStrings.find(s);
    return found == m_shadedStrings.end() ? 0 : found->second;
}

int Topology::moduleType(int s, int m) const
{
    const auto found = m_shadedModules.find({s, m});
    return found == m_shadedModules.end() ? 0 : found->second;
}

int Topology::kind(int moduleType, int c) const
{
    const std::map<int, int> &other = m_modules[static_cast<std::size_t>(moduleType)].otherKinds;
    const auto found = other.find(c);
    return found == other.end() ? 0 : found->second;
}

int Topology::substringOf(int c) const
{
    // The first start beyond c, less one: with starts 0, 20, 40, 60, cell 20 finds 40 at index 2
    // and gives substring 1.
    return static_cast<int>(std::upper_bound(m_starts.begin(), m_starts.end(), c) - m_starts.begin()) - 1;
}

std::pair<int, int> Topology::firstPlace(int stringType, int moduleType) const
{
    // The pair must occur in the device, as the search stops only at a match.
    for (int s = 0;; ++s) {
        if (this->stringType(s) != stringType)
            continue;
        for (int m = 0;; ++m) {
            if (this->moduleType(s, m) == moduleType)
                return {s, m};
        }
    }
}

} // namespace circuit
