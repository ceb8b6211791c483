#pragma once
// `mirelka-cli datasheet`: the one-diode device whose module reproduces a datasheet (Isc, Voc,
// the maximum power point and the Voc temperature coefficient), given on the command line or
// by name from a CEC module list; `--each` every module of a list, which only the full program
// runs (it works on all processors).

#include "cli/command.h"
#include "fit/datasheet.h"
#include "fit/modulelibrary.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace cli {

class DatasheetCommand : public Command {
public:
    /// Adds the datasheet's options and help notes to `app`.
    explicit DatasheetCommand(CLI::App &app);
    ExitStatus run() override;

protected:
    /// Every module of the list `path` into `m_out`; the lean program has no such run.
    virtual ExitStatus runEach(const fit::IdealityBounds &bounds);

    std::string m_each;
    std::string m_out = "-";
    int m_jobs = 0;
    CLI::Option *m_jobsOption = nullptr;
    bool m_quiet = false;

private:
    /// The datasheet of the command line, or of --library and --name with the options given on top.
    fit::Datasheet datasheet(std::string &moduleName) const;
    fit::IdealityBounds bounds() const;

    std::optional<std::string> m_Isc, m_Voc, m_Imp, m_Vmp, m_cells, m_alphaSc, m_betaVoc, m_area, m_S, m_Eg, m_dEgdT;
    std::string m_bounds; ///< n=LO:HI; empty: the default bounds
    std::string m_library;
    std::string m_name;
    std::string m_png;
    bool m_json = false;
};

} // namespace cli
