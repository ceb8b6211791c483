/*
 * Prints a coefficient set as aligned text lines or as one JSON object. Both functions walk the
 * same rows table, so a coefficient added there appears in both outputs. A value that was not
 * determined is still listed, as '(not determined)' or null, and both add the set's notes at the
 * end.
 */
#include "cli/coefficientsreport.h"

#include "cli/figurestext.h"
#include "cli/jsontext.h"
#include "platform/numbertext.h"

namespace cli {

namespace {

// name is the text label and the JSON key at once, and value is a pointer to member that picks the
// coefficient out of whichever set is passed.
struct Row {
    const char *name;
    const char *unit;
    const char *spreadUnit;
    fit::Coefficient fit::CoefficientSet::*value;
};

constexpr Row rows[] = {
    {"alpha", "A/K", "A", &fit::CoefficientSet::alpha},
    {"beta", "V/K", "V", &fit::CoefficientSet::beta},
    {"alpha_rel", "1/K", "", &fit::CoefficientSet::alphaRel},
    {"beta_rel", "1/K", "", &fit::CoefficientSet::betaRel},
    {"Rs", "Ω", "of Pmax", &fit::CoefficientSet::Rs},
    {"kappa", "Ω/K", "of Pmax", &fit::CoefficientSet::kappa},
    {"B1", "", "", &fit::CoefficientSet::B1},
    {"B2", "", "", &fit::CoefficientSet::B2},
};

} // namespace

std::string coefficientsText(const fit::CoefficientSet &set)
{
    std::string text =
        "to G " + fp::shortestText(set.target.G) + " W/m^2, T " + fp::shortestText(set.target.T) + " K\n";
    for (const Row &row : rows) {
        const fit::Coefficient &c = set.*row.value;
        text += padded(row.name, 10);
        if (!c.value) {
            text += "(not determined)\n";
            continue;
        }
        // An empty spreadUnit starts with the terminating zero, so B1 gets nothing after its
        // spread while Rs gets ' of Pmax'.
        text += padded(fp::significantText(*c.value, 6), 16) + padded(row.unit, 5) + "(spread " +
                fp::significantText(c.spread, 3) + (row.spreadUnit[0] ? std::string(" ") + row.spreadUnit : "") +
                ")\n";
    }
    for (const std::string &note : set.notes)
        text += "note: " + note + "\n";
    return text;
}

std::string coefficientsJson(const fit::CoefficientSet &set)
{
    Json json = Json::object();
    for (const Row &row : rows) {
        const fit::Coefficient &c = set.*row.value;
        json[row.name] = c.value ? jsonNumber(*c.value) : Json(nullptr);
        // The spread is null whenever the value is, so the object never gives a spread without its
        // coefficient.
        json[std::string(row.name) + "_spread"] = c.value ? jsonNumber(c.spread) : Json(nullptr);
    }
    json["notes"] = set.notes;
    return jsonText(json) + '\n';
}

} // namespace cli
