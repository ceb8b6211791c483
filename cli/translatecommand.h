#pragma once
// `mirelka-cli translate FILE --from G1,T1 --to G2,T2 --procedure 1|2|4`: a measured curve
// moved to other conditions by a correction procedure of IEC 60891, written as V,I, with the
// translated curve's own figures.

#include "cli/command.h"
#include "cli/curveoptions.h"

#include <CLI/CLI.hpp>

#include <map>
#include <string>

namespace cli {

class TranslateCommand : public Command {
public:
    /// Adds the translation's options and help notes to `app`.
    explicit TranslateCommand(CLI::App &app);
    ExitStatus run() override;

private:
    std::string m_file;
    std::string m_from;
    std::string m_to;
    int m_procedure = 0;
    std::map<std::string, std::string> m_coefficients; ///< option name → text as given
    std::string m_coefficientFile;
    CurveOptionTexts m_reading;
    std::string m_out = "-";
    bool m_json = false;
};

} // namespace cli
