#pragma once
// `mirelka-cli module`: a device of unlike cells (circuit/array.h) - modules of cells in
// substrings bridged by bypass diodes, in strings, in parallel, each cell under its own light
// and temperature from a shade file, with reverse breakdown - solved exactly: its figures,
// every maximum of power, the conducting bypass diodes and the hottest cells, or JSON; its
// curve, its I-V and P-V plot and every cell's operating point on request.

#include "cli/command.h"
#include "model/characteristicrun.h"
#include "model/conditiontable.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

class ModuleCommand : public Command {
public:
    /// Adds the module's options and help notes to `app`.
    explicit ModuleCommand(CLI::App &app);
    ExitStatus run() override;

private:
    model::ParameterTexts m_texts;
    model::ConditionTexts m_conditions;
    std::optional<std::string> m_Jo2, m_n2;
    std::string m_cells;
    std::string m_substrings;
    std::optional<std::string> m_bypass, m_bypassDiode;
    std::optional<std::string> m_breakdownFactor, m_breakdownVoltage, m_breakdownExponent;
    std::optional<std::string> m_modules, m_strings;
    std::string m_shade;     ///< empty: none
    std::string m_points;    ///< empty: none
    std::string m_png;       ///< empty: none
    std::string m_operating; ///< empty: none
    bool m_json = false;
};

} // namespace cli
