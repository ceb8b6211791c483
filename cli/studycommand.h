#pragma once
// `mirelka-cli study`: one cell computed again and again with parameters varied over a grid or
// read from a file, on all processors, one CSV row per cell in input order.

#include "cli/command.h"
#include "cli/drawing.h"
#include "model/characteristicrun.h"
#include "model/conditiontable.h"
#include "study/cellsource.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

namespace cli {

class StudyCommand : public Command {
public:
    /// Adds the study's options and help notes to `app`.
    explicit StudyCommand(CLI::App &app);
    ExitStatus run() override;

private:
    /// The grid of --vary (refusals as usage errors) or the --cells file, with the plot for --png.
    /// `conditions` tells whether a condition was given, varied or read (the table's G,Tcell,cells
    /// columns); without --exact that is refused (usage).
    std::unique_ptr<study::CellSource> cellsToStudy(study::StudyMode mode, std::unique_ptr<StudyChart> &chart,
                                                    bool &conditions) const;

    model::ParameterTexts m_texts;
    model::ConditionTexts m_conditions;
    std::vector<std::string> m_varies;
    std::string m_cells; ///< empty: the grid of m_varies
    std::string m_out = "-";
    std::string m_png; ///< empty: none
    int m_jobs = 0;    ///< 0: one per processor
    CLI::Option *m_jobsOption = nullptr;
    std::string m_Jo2; ///< the base second diode's texts; empty: the default
    std::string m_n2;
    bool m_exact = false;
    bool m_quiet = false;
};

} // namespace cli
