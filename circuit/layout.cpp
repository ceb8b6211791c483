/*
 * Refuses a device description with a value outside its domain by throwing an error that carries
 * the field, the bare rule and, for shade, the entry. checkArray goes from the cell outwards and
 * stops at the first broken rule; the layout comes before the shade because shaded places are
 * tested against its counts. shadeProblem hands its finding back as text instead of throwing, so
 * that each caller can add its own position. evenSubstrings computes sizes that satisfy
 * checkLayout's rules for substrings.
 */
#include "circuit/layout.h"

#include "model/conditions.h"
#include "model/conditiontable.h"
#include "model/parametertable.h"

#include <cmath>
#include <numeric>
#include <set>
#include <tuple>

namespace circuit {

namespace {

const char *fieldName(Field field)
{
    // There is no default case, so that a compiler that warns about unhandled enumerators points
    // out a Field without words here.
    switch (field) {
    case Field::Cells:
        return "cells";
    case Field::Substrings:
        return "substrings";
    case Field::Modules:
        return "modules";
    case Field::Strings:
        return "strings";
    case Field::BypassVoltage:
        return "the bypass diode's forward voltage";
    case Field::BypassSaturation:
        return "the bypass diode's saturation current";
    case Field::BypassIdeality:
        return "the bypass diode's ideality factor";
    case Field::BreakdownFactor:
        return "the breakdown factor";
    case Field::BreakdownVoltage:
        return "the breakdown voltage";
    case Field::BreakdownExponent:
        return "the breakdown exponent";
    case Field::Shade:
        return "shade";
    }
    return "";
}

// Entries count from 0 but are shown from 1, so entry 0 reads "shade entry 1: ..."; for the other
// fields the entry is ignored.
std::string whatOf(Field field, const std::string &rule, std::size_t entry)
{
    if (field == Field::Shade)
        return "shade entry " + std::to_string(entry + 1) + ": " + rule;
    return std::string(fieldName(field)) + " " + rule;
}

// Takes the rule as a literal, so a check that holds builds no string; rules that contain computed
// text are thrown by the callers themselves.
void require(bool holds, Field field, const char *rule)
{
    if (!holds)
        throw CircuitError(field, rule);
}

void checkLayout(const Layout &l)
{
    if (!(l.cells >= 1 && l.cells <= model::maximumCells))
        throw CircuitError(Field::Cells, std::string("must ") + model::cellsRule);
    // Wider than int, because the sizes are not bounded above one by one and a few huge ones would
    // overflow an int sum.
    long long sum = 0;
    for (const int size : l.substrings) {
        // Without this a negative size could hide in a correct sum, as in 70 and -10 for 60 cells.
        require(size >= 1, Field::Substrings, "must each hold at least one cell");
        sum += size;
    }
    // An empty list passes, as it stands for one substring of all cells; 20, 20 and 19 for 60
    // cells fail with "not 59".
    if (!l.substrings.empty() && sum != l.cells)
        throw CircuitError(Field::Substrings,
                           "must add up to the " + std::to_string(l.cells) + " cells, not " + std::to_string(sum));
    require(l.modules >= 1 && l.modules <= maximumModules, Field::Modules, "must be a whole number from 1 to 100000");
    require(l.strings >= 1 && l.strings <= maximumStrings, Field::Strings, "must be a whole number from 1 to 100000");
}

// Looks only at the values the chosen kind uses, so the default IS of 0 does not disturb an ideal
// diode.
void checkBypass(const Bypass &b)
{
    if (b.kind == Bypass::Kind::Ideal)
        require(std::isfinite(b.Vf) && b.Vf >= 0, Field::BypassVoltage, "must be a finite number, 0 or greater");
    if (b.kind == Bypass::Kind::Shockley) {
        require(std::isfinite(b.IS) && b.IS > 0, Field::BypassSaturation, "must be a finite number greater than 0");
        require(std::isfinite(b.N) && b.N > 0, Field::BypassIdeality, "must be a finite number greater than 0");
    }
}

void checkBreakdown(const Breakdown &b)
{
    // The comparison alone would let infinity through. Vbr and m must be valid even when a is 0.
    require(std::isfinite(b.a) && b.a >= 0, Field::BreakdownFactor, "must be a finite number, 0 or greater");
    require(std::isfinite(b.Vbr) && b.Vbr < 0, Field::BreakdownVoltage, "must be a finite number below 0");
    require(std::isfinite(b.m) && b.m > 0, Field::BreakdownExponent, "must be a finite number greater than 0");
}

} // namespace

// The bare rule is kept beside the full text so that a front end can put its own name for the
// field before it.
CircuitError::CircuitError(Field field, const std::string &rule, std::size_t entry)
    : model::DomainError(whatOf(field, rule, entry))
    , m_field(field)
    , m_rule(rule)
    , m_entry(entry)
{
}

std::vector<int> evenSubstrings(int cells, int count)
{
    if (count < 1 || count > cells)
        throw CircuitError(Field::Substrings, "must be from 1 to the " + std::to_string(cells) + " cells");
    // With 62 cells and 3 substrings each gets 20, and the remainder of 2 makes them 21, 21, 20.
    std::vector<int> sizes(static_cast<std::size_t>(count), cells / count);
    for (int k = 0; k < cells % count; ++k)
        ++sizes[static_cast<std::size_t>(k)];
    return sizes;
}

std::optional<std::string> shadeProblem(const Layout &l, const ShadedCell &c)
{
    const auto outside = [](const char *what, int place, const char *within, int count, const char *of) {
        return std::string(what) + " " + std::to_string(place) + " lies outside the " + within + " of " +
               std::to_string(count) + " " + of;
    };
    // Both ends count as inside: with 60 cells, cell 60 is accepted while 0 and 61 are not.
    if (c.string < 1 || c.string > l.strings)
        return outside("string", c.string, "device", l.strings, l.strings == 1 ? "string" : "strings");
    if (c.module < 1 || c.module > l.modules)
        return outside("module", c.module, "string", l.modules, l.modules == 1 ? "module" : "modules");
    if (c.cell < 1 || c.cell > l.cells)
        return outside("cell", c.cell, "module", l.cells, l.cells == 1 ? "cell" : "cells");
    if (!(std::isfinite(c.G) && c.G >= 0))
        return std::string("G must be a finite number, 0 or greater");
    if (c.Tcell && !(std::isfinite(*c.Tcell) && *c.Tcell > 0))
        return std::string("Tcell must be a finite number greater than 0");
    return std::nullopt;
}

void checkArray(const ArrayParameters &p)
{
    // Each table entry holds a pointer to member, which picks the value to check out of p.cell.
    for (const model::ParameterField &field : model::parameterFields)
        model::checkParameter(field, p.cell.*field.value);
    model::checkSecondDiode(p.second);
    model::checkConditions({p.G, p.Tcell, 1}, p.temperature);
    checkBreakdown(p.breakdown);
    checkBypass(p.bypass);
    checkLayout(p.layout);
    std::set<std::tuple<int, int, int>> seen;
    for (std::size_t k = 0; k < p.shade.size(); ++k) {
        const ShadedCell &c = p.shade[k];
        if (const std::optional<std::string> problem = shadeProblem(p.layout, c))
            throw CircuitError(Field::Shade, *problem, k);
        // A repeated place is refused even with equal conditions, and the later entry is blamed:
        // if entries 0 and 4 name the same cell, k is 4.
        if (!seen.insert({c.string, c.module, c.cell}).second)
            throw CircuitError(Field::Shade,
                               "string " + std::to_string(c.string) + ", module " + std::to_string(c.module) +
                                   ", cell " + std::to_string(c.cell) + " is given twice",
                               k);
    }
}

} // namespace circuit
