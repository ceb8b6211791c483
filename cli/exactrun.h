#pragma once
// `mirelka-cli run --exact`: the same seven parameters solved by the exact mode
// (model/exactcell.h), for a cell or module of any size: the figures with 10 significant digits
// or as JSON, the curve as V,I rows over --from, --step and --to, and an auto-scaled I-V and
// P-V plot. The run command hands over to it once the parameters are read.

#include "cli/clierror.h"
#include "model/cellparameters.h"
#include "model/conditiontable.h"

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
};

/// Adds --exact and its curve range --from, --step and --to to `app`.
void addExactOptions(CLI::App &app, ExactOptions &options);

/// Refuses (CliError, usage) a curve range or a condition given without --exact.
void checkExactOptions(const ExactOptions &options);

/// The run command's outputs: file names ("-" standard output, empty none) and the JSON flag.
struct RunOutputs {
    std::string points;
    std::string png;
    bool json = false;
};

/// Solves `p` exactly, at the conditions given as a module of the cells given, and writes what `outputs` names, the figures on standard output unless an
/// output took it; throws model::DomainError, CliError and the outputs' errors.
ExitStatus runExact(const model::CellParameters &p, const ExactOptions &options, const RunOutputs &outputs);

} // namespace cli
