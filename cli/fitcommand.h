#pragma once
// `mirelka-cli fit FILE`: the five cell parameters (with --model two-diode also Jo2 and n2)
// fitted to a measured I–V curve, lit or dark (--dark), their
// standard errors, the fit's RMSE and the figures of the fitted cell; the residuals and a
// picture of the fit on request.

#include "cli/command.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace cli {

class FitCommand : public Command {
public:
    /// Adds the fit's options and help notes to `app`.
    explicit FitCommand(CLI::App &app);
    ExitStatus run() override;

private:
    std::string m_file;
    std::string m_S = "1";
    std::string m_T = "300";
    std::string m_columns;
    std::string m_sign;
    std::vector<std::string> m_held;
    std::string m_model = "one-diode";
    bool m_dark = false;
    std::vector<std::string> m_bounds;
    std::string m_residuals; ///< empty: none
    std::string m_png;       ///< empty: none
    bool m_json = false;
};

} // namespace cli
