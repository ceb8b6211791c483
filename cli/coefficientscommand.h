#pragma once
// `mirelka-cli coefficients MANIFEST`: the translation coefficients of a device from its
// measured curves at several irradiances and temperatures.

#include "cli/command.h"
#include "cli/curveoptions.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

class CoefficientsCommand : public Command {
public:
    /// Adds the command's options and help notes to `app`.
    explicit CoefficientsCommand(CLI::App &app);
    ExitStatus run() override;

private:
    std::string m_manifest;
    std::string m_to = "1000,298.15";
    int m_cells = 1;
    CurveOptionTexts m_reading;
    bool m_json = false;
};

} // namespace cli
