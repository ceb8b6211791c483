#pragma once
// `mirelka-cli fit FILE`: the five cell parameters (with --model two-diode also Jo2 and n2)
// fitted to a measured I–V curve, lit or dark (--dark), their
// standard errors, the fit's RMSE and the figures of the fitted cell; the residuals and a
// picture of the fit on request. `--each` fits many curves one by one, `--conditions` one
// device to many curves at once.

#include "cli/command.h"
#include "cli/curveoptions.h"

#include "fit/conditionsfit.h"
#include "fit/curvefit.h"
#include "fit/curvereader.h"
#include "model/conditiontable.h"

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
    /// `--conditions MANIFEST`, or FILE with `--G`/`--Tcell`: one device fitted to curves at their conditions.
    ExitStatus runConditions(fit::FitOptions options, const fit::ReadOptions &reading);
    /// The curves to fit across conditions: the manifest's, or FILE at --G and --Tcell, with their names.
    std::vector<fit::ConditionsCurve> conditionsCurves(const fit::ReadOptions &reading) const;

    std::string m_file;
    std::string m_S = "1";
    std::string m_T = "300";
    CLI::Option *m_TOption = nullptr;
    CurveOptionTexts m_reading;
    std::optional<std::string> m_cells; ///< none: 1
    std::vector<std::string> m_held;
    std::string m_model = "one-diode";
    bool m_dark = false;
    std::vector<std::string> m_bounds;
    std::string m_residuals; ///< empty: none
    std::string m_png;       ///< empty: none
    bool m_json = false;
    std::string m_each;                     ///< empty: one FILE
    std::string m_conditions;               ///< empty: no fit across conditions' manifest
    model::ConditionTexts m_conditionTexts; ///< --G, --Tcell, --Eg, --dEgdT, --alpha (cells is --cells)
    std::string m_out = "-";
    int m_jobs = 0;
    bool m_quiet = false;
};

} // namespace cli
