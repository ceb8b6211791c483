/*
 * Writes a fitted coefficient set as text or JSON, and reads such JSON back as options for a
 * translation procedure. One table, rows, drives the three functions: a row's name is the text
 * label, the JSON key on writing and the key looked up on reading. The reader maps a row to its
 * option field and picks between the two rows for Rs, and the two for kappa, by the procedure
 * asked for. An undetermined coefficient is null in the JSON, and null reads back as not given.
 */
#include "report/coefficientsreport.h"

#include "report/figurestext.h"
#include "report/jsontext.h"
#include "platform/numbertext.h"

namespace report {

namespace {

// A coefficient as the report names it, and the option (fit::coefficientFields) it stands for.
struct Row {
    const char *name;
    const char *unit;
    const char *spreadUnit;
    fit::Coefficient fit::CoefficientSet::*value;
    const char *option; ///< the TranslationCoefficients field (coefficientFields' name) it fills
    bool procedureTwo;  ///< whether only procedure 2 takes it for `option`
};

// The order here is the order of the text lines. Rs with Rs_prime and kappa with kappa_prime share
// an option, so procedureTwo must tell the two apart, or the later row would overwrite the earlier
// one on reading.
constexpr Row rows[] = {
    {"alpha", "A/K", "A", &fit::CoefficientSet::alpha, "alpha", false},
    {"beta", "V/K", "V", &fit::CoefficientSet::beta, "beta", false},
    {"alpha_rel", "1/K", "", &fit::CoefficientSet::alphaRel, "alpha-rel", false},
    {"beta_rel", "1/K", "", &fit::CoefficientSet::betaRel, "beta-rel", false},
    {"Voc2", "V", "V", &fit::CoefficientSet::Voc2, "Voc2", false},
    {"Rs", "Ω", "of Pmax", &fit::CoefficientSet::Rs, "Rs", false},
    {"kappa", "Ω/K", "of Pmax", &fit::CoefficientSet::kappa, "kappa", false},
    {"Rs_prime", "Ω", "of Pmax", &fit::CoefficientSet::RsPrime, "Rs", true},
    {"kappa_prime", "Ω/K", "of Pmax", &fit::CoefficientSet::kappaPrime, "kappa", true},
    {"B1", "", "", &fit::CoefficientSet::B1, "B1", false},
    {"B2", "", "", &fit::CoefficientSet::B2, "B2", false},
    {"epsilon", "V", "V", &fit::CoefficientSet::epsilon, "epsilon", false},
};

// What procedure takes a row's value, for the text.
std::string usedBy(const Row &row, int cells)
{
    // A std::string, because == between two const char pointers would compare addresses instead of
    // characters.
    const std::string name = row.name;
    if (name == "Rs")
        return "; procedures 1 and 4";
    if (name == "kappa")
        return "; procedure 1";
    if (row.procedureTwo)
        return "; procedure 2";
    if (name == "epsilon")
        return "; procedure 4, per cell of " + std::to_string(cells);
    return "";
}

} // namespace

std::string coefficientsText(const fit::CoefficientSet &set)
{
    std::string text = "to G " + fp::shortestText(set.target.G) + " W/m^2, T " + fp::shortestText(set.target.T) +
                       " K, cells " + std::to_string(set.cells) + "\n";
    for (const Row &row : rows) {
        const fit::Coefficient &c = set.*row.value;
        // Twelve columns leave one blank after the longest name, kappa_prime (11).
        text += padded(row.name, 12);
        if (!c.value) {
            text += "(not determined)\n";
            continue;
        }
        // A determined Rs with spread 0.0123 ends its line with (spread 0.0123 of Pmax; procedures
        // 1 and 4).
        text += padded(fp::significantText(*c.value, 6), 16) + padded(row.unit, 5) + "(spread " +
                fp::significantText(c.spread, 3) + (row.spreadUnit[0] ? std::string(" ") + row.spreadUnit : "") +
                usedBy(row, set.cells) + ")\n";
    }
    for (const std::string &note : set.notes)
        text += "note: " + note + "\n";
    return text;
}

Json coefficientsJson(const fit::CoefficientSet &set)
{
    Json json = Json::object();
    for (const Row &row : rows) {
        const fit::Coefficient &c = set.*row.value;
        json[row.name] = c.value ? jsonNumber(*c.value) : Json(nullptr);
        json[std::string(row.name) + "_spread"] = c.value ? jsonNumber(c.spread) : Json(nullptr);
    }
    json["cells"] = set.cells;
    json["to"] = {{"G", jsonNumber(set.target.G)}, {"T", jsonNumber(set.target.T)}};
    json["notes"] = set.notes;
    return json;
}

CoefficientFile readCoefficientsJson(std::string_view text, fit::Procedure procedure)
{
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception &e) {
        throw CoefficientFileError(std::string("not JSON: ") + e.what());
    }
    if (!json.is_object())
        throw CoefficientFileError("not the object 'coefficients --json' writes");
    // null counts as absent, so a file with undetermined coefficients loads; other non-numbers
    // throw with the key in the message.
    const auto number = [&](const Json &value, const std::string &key) -> std::optional<double> {
        if (value.is_null())
            return std::nullopt;
        if (!value.is_number())
            throw CoefficientFileError("'" + key + "' is not a number");
        return value.get<double>();
    };
    CoefficientFile file;
    for (const Row &row : rows) {
        // The test comes first because operator[] on a non-const object would insert a null under
        // a missing key.
        if (!json.contains(row.name))
            continue;
        const bool second = procedure == fit::Procedure::Two;
        // Procedure 2 takes Rs_prime and kappa_prime for Rs and kappa; the others take Rs and kappa.
        const bool taken = row.procedureTwo                                                          ? second
                           : (std::string(row.option) == "Rs" || std::string(row.option) == "kappa") ? !second
                                                                                                     : true;
        // Converted before taken is looked at, so text under Rs throws even for procedure 2, which
        // ignores that row. With Rs 0.5 and Rs_prime 0.4 in the file, procedure 2 gets 0.4 as its
        // Rs and procedure 1 gets 0.5.
        const std::optional<double> value = number(json[row.name], row.name);
        if (!taken || !value)
            continue;
        if (std::string(row.option) == "epsilon") {
            file.coefficients.epsilon = *value;
            continue;
        }
        for (const fit::CoefficientField &field : fit::coefficientFields)
            if (std::string(row.option) == field.name)
                file.coefficients.*field.value = value;
    }
    if (json.contains("cells"))
        file.coefficients.cells = number(json["cells"], "cells");
    if (json.contains("to")) {
        const Json &to = json["to"];
        if (!to.is_object() || !to.contains("G") || !to.contains("T"))
            throw CoefficientFileError("'to' is not an object of G and T");
        const std::optional<double> G = number(to["G"], "to.G"), T = number(to["T"], "to.T");
        // A null G or T leaves file.target untouched, while a missing key has thrown above.
        if (G && T)
            file.target = fit::Conditions{*G, *T};
    }
    return file;
}

} // namespace report
