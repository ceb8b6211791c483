#pragma once
// `mirelka-cli datasheet --each FILE`: every module of a CEC module list on all processors,
// with study's progress line and Ctrl+C; the rest of the command is cli/datasheetcommand.h.

#include "cli/datasheetcommand.h"

namespace cli {

class DatasheetEachCommand : public DatasheetCommand {
public:
    using DatasheetCommand::DatasheetCommand;

protected:
    ExitStatus runEach(const fit::IdealityBounds &bounds) override;
};

} // namespace cli
