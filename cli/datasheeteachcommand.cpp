#include "cli/datasheeteachcommand.h"

#include "cli/interruption.h"
#include "cli/output.h"
#include "cli/progressline.h"
#include "fit/datasheeteach.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

ExitStatus DatasheetEachCommand::runEach(const fit::IdealityBounds &bounds)
{
    // From the start: a long list takes a while to read, too.
    catchInterruption();
    std::vector<fit::LibraryModule> modules;
    try {
        modules = fit::readModuleLibrary(m_each);
    } catch (const fit::LibraryError &e) {
        throw CliError(e.what(), ExitStatus::Failed);
    }
    // Opened before the work, so that a name that cannot be written fails first.
    Output out(m_out);
    stopIfInterrupted();
    const bool rowsOnTerminal = Output::isStandardOutput(m_out) && ::isatty(STDOUT_FILENO);
    ProgressLine progress(modules.size(), "modules", !m_quiet && !rowsOnTerminal);
    fit::ModuleEachSettings settings;
    settings.bounds = bounds;
    settings.jobs = m_jobs;
    settings.cancelled = interruptionRequested;
    settings.progress = [&](std::size_t done) { progress.update(done); };
    const std::vector<fit::ModuleRow> rows = fit::deviceForEach(modules, settings);
    progress.clear();

    // Stopped or not, the rows up to the first one not done are kept.
    std::size_t written = 0, failed = 0, nearest = 0;
    out.write(fit::moduleEachHeader());
    for (const fit::ModuleRow &row : rows) {
        if (!fit::rowDone(row))
            break;
        out.write(fit::moduleRowText(row));
        ++written;
        failed += !row.device;
        nearest += row.device && row.device->limit != fit::DatasheetLimit::None;
    }
    out.finish();
    if (!m_quiet) {
        const std::string summary = std::to_string(written) + " modules, " + std::to_string(failed) + " failed, " +
                                    std::to_string(nearest) + " with beta_Voc as near as the bounds allow\n";
        std::fwrite(summary.data(), 1, summary.size(), stderr);
    }
    if (interruptionRequested() || written < rows.size())
        throw CliError("interrupted", ExitStatus::Interrupted);
    return ExitStatus::Success;
}

} // namespace cli
