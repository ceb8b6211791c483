/*
 * Turns a CSV list of solar modules into datasheets in two stages. Reading keeps each field as
 * text and checks only the list's structure, so a bad number in one row does not stop the others
 * from loading. Numbers are parsed when a datasheet is asked for, and a refusal then names the
 * column. The Column values tie both stages together by indexing libraryColumns and a module's
 * fields alike.
 */
#include "fit/modulelibrary.h"

#include "platform/linesource.h"
#include "platform/numbertext.h"
#include "platform/textfield.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

namespace fit {

namespace {

using platform::lowered;
using platform::trimmed;

// The order must match libraryColumns, because a value indexes both that array and
// LibraryModule::fields; name() and technology() also rely on positions 0 and 1.
enum Column { Name, Technology, Cells, Area, Isc, Voc, Imp, Vmp, AlphaSc, BetaOc };

// The columns every module needs.
constexpr Column requiredColumns[] = {Name, Cells, Isc, Voc, Imp, Vmp};

// The fields of one CSV line: commas outside quotes separate, "" inside quotes is a quote.
std::vector<std::string> splitFields(std::string_view line, bool &open)
{
    std::vector<std::string> fields(1);
    open = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (open) {
            // The doubled quote has to be tested before the closing one: "a, ""b""",5 gives the
            // two fields a, "b" and 5.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                open = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            open = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

double number(const LibraryModule &m, Column column)
{
    const std::string &text = m.fields[column];
    try {
        return fp::textToFloat(text, '.');
    } catch (const std::exception &) {
        throw DatasheetRefusal(libraryColumns[column], "'" + text + "' is not a number");
    }
}

std::optional<double> optionalNumber(const LibraryModule &m, Column column)
{
    // Only a blank field counts as absent; text that is no number still throws.
    if (trimmed(m.fields[column]).empty())
        return std::nullopt;
    return number(m, column);
}

} // namespace

std::vector<LibraryModule> readModuleLibrary(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw LibraryError(path + ": cannot be opened");
    std::vector<LibraryModule> modules;
    try {
        platform::LineSource lines(in);
        std::string_view line;
        std::array<std::optional<std::size_t>, libraryColumns.size()> at;
        bool header = false;
        while (lines.next(line)) {
            if (trimmed(line).empty())
                continue;
            bool open = false;
            const std::vector<std::string> fields = splitFields(line, open);
            const std::string where = path + ':' + std::to_string(lines.number()) + ": ";
            if (open)
                throw LibraryError(where + "a quoted field is not closed on its line");
            if (!header) {
                for (std::size_t k = 0; k < fields.size(); ++k) {
                    // The first of two equal header names wins, as a column already found is not
                    // replaced.
                    for (std::size_t c = 0; c < libraryColumns.size(); ++c)
                        if (!at[c] && trimmed(fields[k]) == libraryColumns[c])
                            at[c] = k;
                }
                for (const Column c : requiredColumns)
                    if (!at[c])
                        throw LibraryError(where + "the header has no column " + libraryColumns[c] +
                                           " (a CEC module list begins Name,BIPV,Date,T_NOCT,A_c,N_s,...)");
                header = true;
                continue;
            }
            LibraryModule m;
            m.line = lines.number();
            // A row shorter than the header leaves its missing fields empty; a missing number is
            // refused only when moduleDatasheet needs it.
            for (std::size_t c = 0; c < libraryColumns.size(); ++c)
                if (at[c] && *at[c] < fields.size())
                    m.fields[c] = std::string(trimmed(fields[*at[c]]));
            // The list's own lines of units and of SAM's index before the first module.
            if (modules.empty() && (m.name() == "Units" || m.name() == "[0]"))
                continue;
            modules.push_back(std::move(m));
        }
        if (!header)
            throw LibraryError(path + ": is empty (no header line)");
    } catch (const platform::LineError &e) {
        throw LibraryError(path + (e.line() ? ':' + std::to_string(e.line()) : std::string()) + ": " + e.what());
    }
    // Checked after the loop so that an I/O error is not taken for the end of a shorter list.
    if (in.bad())
        throw LibraryError(path + ": cannot be read");
    return modules;
}

BandGap technologyBandGap(std::string_view technology)
{
    const std::string t = lowered(technology);
    if (t.find("cdte") != std::string::npos)
        return {1.475, -0.0003};
    if (t.find("cigs") != std::string::npos || t.find("cis") != std::string::npos)
        return {1.15, -0.0003};
    if (t.find("a-si") != std::string::npos || t.find("amorphous") != std::string::npos)
        return {1.75, -0.0003};
    return {};
}

Datasheet moduleDatasheet(const LibraryModule &module)
{
    Datasheet s;
    s.Isc = number(module, Isc);
    s.Voc = number(module, Voc);
    s.Imp = number(module, Imp);
    s.Vmp = number(module, Vmp);
    const double cells = number(module, Cells);
    // Written as a negated range so that NaN fails too; checking first keeps the cast to int in
    // range and exact.
    if (!(cells >= 1 && cells <= 1e6 && cells == std::floor(cells)))
        throw DatasheetRefusal("N_s", "'" + module.fields[Cells] + "' is not a whole number from 1 to 1000000");
    s.cells = static_cast<int>(cells);
    s.alphaSc = optionalNumber(module, AlphaSc);
    s.betaVoc = optionalNumber(module, BetaOc);
    if (const std::optional<double> area = optionalNumber(module, Area)) {
        if (!(*area > 0 && std::isfinite(*area)))
            throw DatasheetRefusal("A_c", "'" + module.fields[Area] + "' is not greater than 0");
        // For example, 1.6 m² over 60 cells gives 16000 / 60, about 266.7 cm². The check above
        // ensures at least one cell, so the division is defined.
        s.S = *area * 1e4 / s.cells; // m² of the module to cm² of a cell
    }
    const BandGap gap = technologyBandGap(module.technology());
    s.Eg = gap.Eg;
    s.dEgdT = gap.dEgdT;
    return s;
}

// Returns pointers into modules, so they hold only while that vector lives and is not resized.
// Names may repeat, hence a list.
std::vector<const LibraryModule *> findModules(const std::vector<LibraryModule> &modules, std::string_view name)
{
    std::vector<const LibraryModule *> found;
    for (const LibraryModule &m : modules)
        if (m.name() == name)
            found.push_back(&m);
    // An exact match hides longer names that contain it; otherwise a search for one module could
    // also return its variants.
    if (!found.empty())
        return found;
    // An empty name is part of every name, so it finds the whole list here.
    for (const LibraryModule &m : modules)
        if (m.name().find(name) != std::string::npos)
            found.push_back(&m);
    return found;
}

} // namespace fit
