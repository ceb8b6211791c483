#pragma once
// `mirelka-cli run` (also what mirelka-cli does with no subcommand): the window's Start on the
// command line, its figures on standard output, the swept points and the chart on request.

#include "cli/command.h"
#include "cli/exactrun.h"
#include "model/characteristicrun.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

class RunCommand : public Command {
public:
    /// Adds the run's options and help notes to `app`.
    explicit RunCommand(CLI::App &app);
    ExitStatus run() override;

private:
    model::ParameterTexts m_texts;
    std::string m_points; ///< empty: none
    std::string m_png;    ///< empty: none
    bool m_json = false;
    ExactOptions m_exact;
};

} // namespace cli
