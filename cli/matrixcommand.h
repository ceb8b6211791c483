#pragma once
// `mirelka-cli matrix`: the device (a cell or a module of --cells cells) solved exactly at the
// 28 irradiances and temperatures of IEC 61853-1, as CSV or as JSON with the temperature
// coefficients, and Pmax and Eff against G drawn on request.

#include "cli/command.h"
#include "model/characteristicrun.h"
#include "model/conditiontable.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

class MatrixCommand : public Command {
public:
    /// Adds the matrix's options and help notes to `app`.
    explicit MatrixCommand(CLI::App &app);
    ExitStatus run() override;

private:
    model::ParameterTexts m_texts;
    model::ConditionTexts m_conditions;
    std::string m_out = "-";
    std::string m_png; ///< empty: none
    bool m_json = false;
};

} // namespace cli
