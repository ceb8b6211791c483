/*
 * Turns the arguments into an Options record in one pass from left to right, and holds the usage
 * and help texts. parseOptions first fills in the default texts, then overwrites what the
 * arguments name; parameter values stay text and are not checked as numbers here. The first wrong
 * argument ends the pass with a reason in error, and a repeated option keeps its last value.
 */
#include "cli/clioptions.h"

namespace cli {

std::optional<Options> parseOptions(const std::vector<std::string> &args, std::string &error)
{
    Options options;
    // texts and parameterOptions share one index, so a position must mean the same parameter in
    // both arrays.
    for (std::size_t i = 0; i < options.texts.size(); ++i)
        options.texts[i] = parameterOptions[i].defaultText;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        std::string *target = nullptr;
        for (std::size_t p = 0; p < parameterOptions.size(); ++p) {
            if (arg == std::string("--") + parameterOptions[p].name)
                target = &options.texts[p];
        }
        if (arg == "--points")
            target = &options.pointsFile;
        else if (arg == "--png")
            target = &options.pngFile;
        if (!target) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like: '--T --json' gives T the
        // text '--json' and does not switch JSON on. The extra ++i below steps past it, so the
        // loop goes on at the following option.
        if (i + 1 >= args.size()) {
            error = "option '" + arg + "' needs a value";
            return std::nullopt;
        }
        *target = args[++i];
        // Only the two file options refuse an empty value; an empty pointsFile would otherwise
        // read as no file wanted.
        if ((arg == "--points" || arg == "--png") && target->empty()) {
            error = "option '" + arg + "' needs a file name";
            return std::nullopt;
        }
    }
    return options;
}

std::string usageLine()
{
    return "usage: mirelka-cli [--S TEXT] [--Jo TEXT] [--Jph TEXT] [--Rs TEXT] [--Rsh TEXT] "
           "[--n TEXT] [--T TEXT] [--points FILE] [--png FILE] [--json] [--help] [--version]";
}

std::string helpText()
{
    // Names and defaults are typed out rather than built from parameterOptions, so a change to
    // that table has to be repeated here, and a new name in usageLine too.
    return usageLine() + "\n\n"
        "Computes the I-V characteristic of an illuminated solar cell (one-diode model) and\n"
        "prints its figures: Voc, Isc, Pmax, FF, Eff, Roc, Rsc.\n\n"
        "  --S TEXT      cell area, cm^2                       (default 0.5)\n"
        "  --Jo TEXT     saturation current density, A/cm^2    (default 1e-13)\n"
        "  --Jph TEXT    photocurrent density, A/cm^2          (default 10e-3)\n"
        "  --Rs TEXT     series resistance, ohm                (default 10)\n"
        "  --Rsh TEXT    shunt resistance, ohm                 (default 50e3)\n"
        "  --n TEXT      diode ideality factor                 (default 1)\n"
        "  --T TEXT      cell temperature, K                   (default 300)\n"
        "  --points FILE write every swept point as CSV (V,I,converged); '-' writes it to\n"
        "                standard output in place of the figures\n"
        "  --png FILE    draw the 250 x 250 chart into a PNG file\n"
        "  --json        print the figures as one JSON object\n"
        "  --help        this text\n"
        "  --version     the program's version\n\n"
        "Numbers are read as the window reads its fields, with '.' as decimal separator.\n"
        "Exit status: 0 success, 1 a failed run (message on standard error), 2 a wrong option.\n";
}

} // namespace cli
