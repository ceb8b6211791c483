#pragma once
// `mirelka-cli run --exact`: the same seven parameters solved by the exact mode
// (model/exactcell.h; with --Jo2 a second diode, model/twodiodecell.h), for a cell or module of
// any size: the figures with 10 significant digits
// or as JSON, the curve as V,I rows over --from, --step and --to, and an auto-scaled I-V and
// P-V plot. The run command hands over to it once the parameters are read.

#include "cli/clierror.h"
#include "model/cellparameters.h"
#include "model/conditiontable.h"
#include "model/device.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace cli {

/// The exact mode's options as the command line gave them.
struct ExactOptions {
    bool enabled = false;
    std::optional<std::string> from; ///< texts, read as the parameters are; none: the default
    std::optional<std::string> step;
    std::optional<std::string> to;
    model::ConditionTexts conditions; ///< the operating conditions and temperature model given
    std::optional<std::string> Jo2;   ///< the second diode's texts; none: no second diode
    std::optional<std::string> n2;
};

/// Adds --exact, its curve range --from, --step and --to and the second diode's --Jo2 and --n2 to `app`.
void addExactOptions(CLI::App &app, ExactOptions &options);

/// Refuses (CliError, usage) a curve range, a condition or a second diode given without --exact.
void checkExactOptions(const ExactOptions &options);

/// The run command's outputs: file names ("-" standard output, empty none) and the JSON flag.
struct RunOutputs {
    std::string points;
    std::string png;
    bool json = false;
};

/// The second diode the options give: Jo2 0 (none) and n2 2 unless given; throws CliError
/// (failed) for a text that is not a number.
model::SecondDiode secondDiode(const ExactOptions &options);

/// Solves `p` exactly, with the second diode and at the conditions given, as a module of the
/// cells given, and writes what `outputs` names, the figures on standard output unless an
/// output took it; throws model::DomainError, CliError and the outputs' errors.
ExitStatus runExact(const model::CellParameters &p, const ExactOptions &options, const RunOutputs &outputs);

} // namespace cli
