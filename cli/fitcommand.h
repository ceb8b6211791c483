#pragma once
// `mirelka-cli fit FILE`: the five cell parameters (with --model two-diode also Jo2 and n2)
// fitted to a measured I–V curve, lit or dark (--dark), their
// standard errors, the fit's RMSE and the figures of the fitted cell; the residuals and a
// picture of the fit on request.

#include "cli/command.h"
#include "cli/curveoptions.h"

#include "fit/curvefit.h"
#include "fit/curvereader.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace cli {

class FitCommand : public Command {
public:
    /// Adds the fit's options and help notes to `app`.
    explicit FitCommand(CLI::App &app);
    ExitStatus run() override;

private:
    /// `--each MANIFEST`: every curve fitted on its own, one CSV row each.
    ExitStatus runEach(const fit::FitOptions &options, const fit::ReadOptions &reading);

    std::string m_file;
    std::string m_S = "1";
    std::string m_T = "300";
    CurveOptionTexts m_reading;
    std::optional<std::string> m_cells; ///< none: 1
    std::vector<std::string> m_held;
    std::string m_model = "one-diode";
    bool m_dark = false;
    std::vector<std::string> m_bounds;
    std::string m_residuals; ///< empty: none
    std::string m_png;       ///< empty: none
    bool m_json = false;
    std::string m_each; ///< empty: one FILE
    std::string m_out = "-";
    int m_jobs = 0;
    bool m_quiet = false;
};

} // namespace cli
