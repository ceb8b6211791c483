/*
 * Turns a solved array into lines of text or a JSON object, and a list of cells into
 * comma-separated rows. Both reports start from what the exact figures' own formatter returns,
 * then append the maxima, bypass diodes and hottest cells in the order the solution holds them;
 * nothing is sorted or recomputed. The text leaves out what does not apply, while the JSON keeps
 * its keys and writes null.
 */
#include "cli/modulereport.h"

#include "cli/figurestext.h"
#include "platform/numbertext.h"

#include <optional>

namespace cli {

namespace {

std::string significant(double value)
{
    return fp::significantText(value, 10);
}

std::string place(const circuit::CellOperatingPoint &cell)
{
    return "string " + std::to_string(cell.string) + ", module " + std::to_string(cell.module) + ", cell " +
           std::to_string(cell.cell);
}

// An empty optional becomes JSON null, so both keys under "hottest" are present whether or not a
// cell was found.
Json cellJson(const std::optional<circuit::CellOperatingPoint> &cell)
{
    if (!cell)
        return nullptr;
    Json json = Json::object();
    json["string"] = cell->string;
    json["module"] = cell->module;
    json["cell"] = cell->cell;
    json["V"] = jsonNumber(cell->V);
    json["I"] = jsonNumber(cell->I);
    json["P"] = jsonNumber(cell->P);
    return json;
}

} // namespace

std::string moduleText(const circuit::ArraySolution &s)
{
    std::string text = exactFiguresText(s.figures);
    for (const circuit::PowerMaximum &m : s.maxima)
        text += "max   " + significant(m.V) + " V, " + significant(m.I) + " A, " + significant(m.P) + " W" +
                (m.global ? "  global\n" : "\n");
    // A diode that does not conduct is skipped even when it has a turn-on current; that current
    // then shows up only in the JSON.
    for (const circuit::BypassState &b : s.bypass) {
        if (b.conducting)
            text += "bypass string " + std::to_string(b.string) + ", module " + std::to_string(b.module) +
                    ", substring " + std::to_string(b.substring) + " conducts" +
                    (b.onAt ? " from " + significant(*b.onAt) + " A\n" : "\n");
    }
    // Appends to the text by reference, so the order of the two calls below is the order of the
    // lines; an empty optional adds no line.
    const auto hottest = [&](const char *where, const std::optional<circuit::CellOperatingPoint> &cell) {
        if (cell)
            text += std::string("hottest at ") + where + ": " + place(*cell) + ", " + significant(cell->V) + " V, " +
                    significant(cell->P) + " W\n";
    };
    hottest("Pmax", s.hottestAtMaximum);
    hottest("Isc", s.hottestAtShortCircuit);
    return text;
}

Json moduleJson(const circuit::ArraySolution &s)
{
    Json json = exactFiguresJson(s.figures);
    Json maxima = Json::array();
    for (const circuit::PowerMaximum &m : s.maxima) {
        Json entry = Json::object();
        entry["V"] = jsonNumber(m.V);
        entry["I"] = jsonNumber(m.I);
        entry["P"] = jsonNumber(m.P);
        maxima.push_back(std::move(entry));
    }
    json["maxima"] = std::move(maxima);
    Json bypass = Json::array();
    for (const circuit::BypassState &b : s.bypass) {
        Json entry = Json::object();
        entry["string"] = b.string;
        entry["module"] = b.module;
        entry["substring"] = b.substring;
        // Null keeps the key in place, so each entry has the same five keys.
        entry["on_at"] = b.onAt ? jsonNumber(*b.onAt) : Json(nullptr);
        entry["conducting"] = b.conducting;
        bypass.push_back(std::move(entry));
    }
    json["bypass"] = std::move(bypass);
    Json hottest = Json::object();
    hottest["maximum"] = cellJson(s.hottestAtMaximum);
    hottest["short_circuit"] = cellJson(s.hottestAtShortCircuit);
    json["hottest"] = std::move(hottest);
    return json;
}

std::string operatingTableHeader()
{
    return "string,module,cell,G,Tcell,V,I,P\n";
}

std::string operatingTableRows(const std::vector<circuit::CellOperatingPoint> &cells)
{
    std::string rows;
    // The order of the fields must match operatingTableHeader(). An empty list gives an empty
    // string, without a header.
    for (const circuit::CellOperatingPoint &c : cells)
        rows += std::to_string(c.string) + ',' + std::to_string(c.module) + ',' + std::to_string(c.cell) + ',' +
                fp::shortestText(c.G) + ',' + fp::shortestText(c.Tcell) + ',' + fp::shortestText(c.V) + ',' +
                fp::shortestText(c.I) + ',' + fp::shortestText(c.P) + '\n';
    return rows;
}

} // namespace cli
