#pragma once
// `mirelka-cli curve FILE` and `curve --each MANIFEST`: a measured curve's own figures with
// their uncertainties, read off its points with no model (fit/measuredfigures.h).

#include "cli/command.h"
#include "cli/curveoptions.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

class CurveCommand : public Command {
public:
    /// Adds the command's options and help notes to `app`.
    explicit CurveCommand(CLI::App &app);
    ExitStatus run() override;

private:
    ExitStatus runEach(const fit::ReadOptions &reading);

    std::string m_file;
    std::string m_each;
    CurveOptionTexts m_reading;
    bool m_json = false;
    std::string m_out = "-";
};

} // namespace cli
