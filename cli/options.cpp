/*
 * Declares groups of options on a CLI11 app and afterwards turns the texts they collected into
 * model values. Options bind to the caller's strings by reference, so those must outlive parsing
 * and stay at the same address. Numbers are read only after parsing, through optionNumber, which
 * is how a bad text gets reported under its option's name. For the parameter and condition groups,
 * the index in the model's field table is also the index into the text array.
 */
#include "cli/options.h"

#include "cli/clierror.h"
#include "model/conditions.h"
#include "model/celsiushint.h"
#include "model/parametertable.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace cli {

// Only a NumberTextError is translated; other exceptions pass through unchanged. The name comes
// without dashes, so "S" is reported as "--S: ...".
double optionNumber(std::string_view name, std::string_view text, ExitStatus status)
{
    try {
        return fp::numberFromText(text, separator);
    } catch (const fp::NumberTextError &e) {
        throw CliError("--" + std::string(name) + ": " + e.what(), status);
    }
}

model::CellParameters cellParameters(const model::ParameterTexts &texts)
{
    model::CellParameters p;
    // The field table holds a pointer to member for each parameter, which places the number. The
    // first bad text throws, so later ones are not reported.
    for (std::size_t i = 0; i < model::parameterFields.size(); ++i)
        p.*model::parameterFields[i].value = optionNumber(model::parameterFields[i].name, texts[i]);
    return p;
}

model::DeviceParameters deviceAt(const model::CellParameters &cell, const model::ConditionTexts &texts)
{
    model::ConditionValues values;
    // A text that was not given leaves its value empty, and model::deviceAt receives it that way
    // instead of a default filled in here.
    for (std::size_t i = 0; i < model::conditionFields.size(); ++i)
        if (texts[i])
            values[i] = optionNumber(model::conditionFields[i].name, *texts[i]);
    return model::deviceAt(cell, values);
}

void addParameterOptions(CLI::App &app, model::ParameterTexts &texts)
{
    for (std::size_t i = 0; i < model::parameterFields.size(); ++i) {
        const model::ParameterField &field = model::parameterFields[i];
        // Overwrites whatever the text held, so an option that is not given still reads as its
        // default in cellParameters.
        texts[i] = field.defaultText;
        std::string description = field.description;
        if (*field.unit)
            description += std::string(", ") + field.unit;
        description += std::string(" (default ") + field.defaultText + ")";
        app.add_option(std::string("--") + field.name, texts[i], description)
            ->type_name("TEXT")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Cell parameters");
    }
}

void addConditionOptions(CLI::App &app, model::ConditionTexts &texts, const std::string &group,
                         const std::vector<std::string_view> &leftOut)
{
    for (std::size_t i = 0; i < model::conditionFields.size(); ++i) {
        const model::ConditionField &field = model::conditionFields[i];
        // A name left out, written without dashes, gets no option at all, and its text keeps what
        // the caller put there.
        if (std::find(leftOut.begin(), leftOut.end(), field.name) != leftOut.end())
            continue;
        // Unlike the cell parameters, the default appears only in the help; the text itself stays
        // unset.
        const std::string description = std::string(field.description) + " (default " + field.defaultText + ")";
        app.add_option(std::string("--") + field.name, texts[i], description)
            ->type_name(*field.unit ? field.unit : "N")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group(group);
    }
}

void addSecondDiodeOptions(CLI::App &app, std::optional<std::string> &Jo2, std::optional<std::string> &n2,
                           const std::string &group)
{
    // Pointers are paired, not values, so that CLI11 binds to the caller's own optionals and not
    // to copies that end with the loop.
    for (const auto &[field, text] :
         {std::pair{&model::secondDiodeFields[0], &Jo2}, {&model::secondDiodeFields[1], &n2}}) {
        const std::string unit = *field->unit ? std::string(", ") + field->unit : std::string();
        app.add_option(std::string("--") + field->name, *text,
                       std::string(field->description) + unit + " (default " + field->defaultText + ")")
            ->type_name("TEXT")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group(group);
    }
}

model::SecondDiode readSecondDiode(const std::optional<std::string> &Jo2, const std::optional<std::string> &n2)
{
    model::SecondDiode second;
    for (const auto &[field, text] :
         {std::pair{&model::secondDiodeFields[0], &Jo2}, {&model::secondDiodeFields[1], &n2}}) {
        // A skipped field keeps the value that SecondDiode starts with.
        if (!*text)
            continue;
        second.*field->value = optionNumber(field->name, **text);
    }
    return second;
}

CLI::Option *addOutputOption(CLI::App &app, const std::string &flag, std::string &name, const std::string &description)
{
    // CLI11 takes a non-empty result as the error message and an empty one as acceptance. Refusing
    // "" matters because commands keep an empty name to mean that no such output was asked for.
    const CLI::Validator named(
        [](const std::string &value) { return value.empty() ? std::string("needs a file name or '-'") : std::string(); },
        "", "named");
    return app.add_option(flag, name, description)
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(named)
        ->group("Outputs");
}

void warnOfCelsius(const std::string &what, double T)
{
    // This only prints: T is neither changed nor refused.
    if (const std::optional<std::string> hint = model::celsiusHint(T))
        printError("warning: " + what + " " + *hint + " Temperatures are in kelvin");
}

void warnOfCelsius(const model::DeviceParameters &device)
{
    warnOfCelsius("--T", device.cell.T);
    if (device.conditions.Tcell)
        warnOfCelsius("--Tcell", *device.conditions.Tcell);
}

} // namespace cli
