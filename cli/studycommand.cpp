/*
 * Computes many cells and writes one table row for each, with a chart on request. run() first
 * refuses option combinations that cannot work, then has cellsToStudy turn the texts into a source
 * of cells, either a file or a grid. Only after that are the outputs opened and the source given
 * to study::runStudy, which reports back through two callbacks: one writes a row and feeds the
 * chart, the other moves the progress line and flushes. The flags for conditions and second diode
 * are settled before the header, since header and rows must have the same columns.
 */
#include "cli/studycommand.h"

#include "cli/drawing.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/progressline.h"
#include "model/conditiontable.h"
#include "study/cellgrid.h"
#include "study/cellsfile.h"
#include "study/parametername.h"
#include "study/studyrun.h"
#include "model/parametertable.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace cli {

namespace {

// The help footer is in two parts so that the constructor can put study::studyHeader() between
// them; the help then shows the header the table really has.
constexpr const char *notesBeforeHeader =
    "--vary NAME=FROM:TO:COUNT replaces parameter NAME by COUNT values from FROM to TO, evenly\n"
    "spaced; NAME=FROM:TO:COUNT:log spaces them evenly in the logarithm. FROM and TO are the\n"
    "first and last values exactly. With several --vary the cells are every combination, the\n"
    "last --vary changing fastest (at most 100000000 cells). --cells FILE reads one cell per\n"
    "row of a CSV file whose header names some of the parameters; the others are the base\n"
    "cell's. Numbers are read as the window reads its fields, '.' the decimal separator.\n"
    "With --exact a study also varies or reads the conditions G, Tcell and cells (the cells\n"
    "in series, e.g. --vary cells=36:72:3) and takes --G, --Tcell, --Eg, --dEgdT and --alpha\n"
    "as mirelka-cli --exact does; the table then has the columns G,Tcell,cells after T and\n"
    "each row the module's figures. Output: the header\n";

constexpr const char *notesAfterHeader =
    "and one row per cell in input order, numbers as the shortest text that reads back to the same\n"
    "double, the same bytes whatever --jobs. A cell that fails keeps its row, with empty\n"
    "figures and its message under error. --exact computes each cell as mirelka-cli --exact\n"
    "does (an empty FF for a dark cell); with a second diode (--Jo2, --vary Jo2 or n2, or such\n"
    "columns in --cells) it needs --exact and the table has Jo2 and n2 after T (after\n"
    "G,Tcell,cells when those are in it).\n"
    "Ctrl+C stops: the rows done so far are written.\n"
    "Exit status: 0 the study ran (failed cells included), 1 a file that cannot be read or\n"
    "written, 2 a wrong command line or range, 130 stopped by Ctrl+C.";

// Far beyond any machine's processors; more would only cost memory for threads.
constexpr int maximumJobs = 1024;

// Standard output is handed on at most this often while rows trickle out.
constexpr auto flushInterval = std::chrono::milliseconds(100);

} // namespace

StudyCommand::StudyCommand(CLI::App &app)
{
    addParameterOptions(app, m_texts);
    // The name --cells belongs to the file option below, and CLI11 refuses two options of one
    // name. The number of cells in series is set through --vary or a column of the file.
    addConditionOptions(app, m_conditions, "Conditions (with --exact)", {"cells"});
    // The order given is kept and matters: cellsToStudy builds the ranges in it, and the chart
    // takes the first as its x axis.
    app.add_option("--vary", m_varies, "vary one parameter (repeatable)")
        ->type_name("NAME=FROM:TO:COUNT[:log]")
        ->group("Study");
    app.add_option("--cells", m_cells, "read the cells from a CSV file instead")->type_name("FILE")->group("Study");
    // The option itself is kept because m_jobs alone cannot tell a missing --jobs from a typed 0.
    m_jobsOption = app.add_option("--jobs", m_jobs, "threads computing cells, 1 to 1024 (default: one per processor)")
                       ->type_name("N")
                       ->group("Study");
    app.add_flag("--exact", m_exact, "solve each cell exactly (the exact mode of mirelka-cli --exact)")->group("Study");
    // Pairs each table entry with the member holding its text. cellsToStudy repeats the pairing,
    // so the two loops must change together.
    for (const auto &[field, text] :
         {std::pair{&model::secondDiodeFields[0], &m_Jo2}, {&model::secondDiodeFields[1], &m_n2}}) {
        const std::string unit = *field->unit ? std::string(", ") + field->unit : std::string();
        // Bound as text and converted in cellsToStudy, where an empty text leaves the base value
        // as it is.
        app.add_option(std::string("--") + field->name, *text,
                       std::string(field->description) + unit + " (default " + field->defaultText + ", --exact)")
            ->type_name("TEXT")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Study");
    }
    app.add_flag("--quiet", m_quiet, "no progress line and no summary on standard error")->group("Study");
    addOutputOption(app, "--out", m_out, "write the table to a file (default '-': standard output)");
    addOutputOption(app, "--png", m_png, "draw the seven figures against the first varied parameter as a PNG file");
    app.footer(notesBeforeHeader + study::studyHeader() + notesAfterHeader);
}

// Builds the base cell first, since both sources take from it what they do not vary or read.
// `chart` is set only on the grid's path and when --png is given; otherwise it stays null.
std::unique_ptr<study::CellSource> StudyCommand::cellsToStudy(study::StudyMode mode, std::unique_ptr<StudyChart> &chart,
                                                              bool &conditions) const
{
    const bool exact = mode == study::StudyMode::Exact;
    for (std::size_t i = 0; i < model::conditionFields.size(); ++i) {
        if (m_conditions[i] && !exact)
            throw CliError(std::string("--") + model::conditionFields[i].name + " needs --exact", ExitStatus::Usage);
    }
    // Starts with the condition options and is widened below by file columns or varied names. With
    // --exact --vary G=200:1000:5 and no --G it is false here and true after the loop, so the
    // table gets its condition columns.
    conditions = model::anyConditionGiven(m_conditions);
    model::DeviceParameters base = deviceAt(cellParameters(m_texts), m_conditions);
    if (exact)
        warnOfCelsius(base);
    // field->value is a pointer to a member and binds before `.*`, so each text lands in its own
    // field of base.second.
    for (const auto &[field, text] :
         {std::pair{&model::secondDiodeFields[0], &m_Jo2}, {&model::secondDiodeFields[1], &m_n2}})
        if (!text->empty())
            base.second.*field->value = optionNumber(field->name, *text);
    if (!m_cells.empty()) {
        auto file = std::make_unique<study::CellsFile>(m_cells, base);
        if (file->namesConditions() && !exact)
            throw CliError("the columns G, Tcell and cells of --cells need --exact", ExitStatus::Usage);
        conditions = conditions || file->namesConditions();
        return file;
    }
    // Declared outside the try so that the grid outlives it; the try is there to turn a refused
    // range into a usage error.
    std::optional<study::CellGrid> grid;
    try {
        std::vector<study::VaryRange> ranges;
        for (const std::string &text : m_varies) {
            ranges.push_back(study::parseVaryRange(text));
            if (study::isCondition(ranges.back().parameter) && !exact)
                throw CliError(std::string("--vary ") + study::parameterName(ranges.back().parameter) + " needs --exact",
                               ExitStatus::Usage);
            conditions = conditions || study::isCondition(ranges.back().parameter);
        }
        grid.emplace(base, std::move(ranges));
    } catch (const study::StudyRefusal &e) {
        throw CliError(std::string("--vary ") + e.what(), ExitStatus::Usage);
    }
    // Must come before the return, which moves the grid away.
    if (!m_png.empty())
        chart = drawing().studyChart(*grid, mode);
    return std::make_unique<study::GridCells>(std::move(*grid));
}

ExitStatus StudyCommand::run()
{
    // Equal means both empty or both filled, so one test refuses a study with neither source and
    // one with two.
    if (m_varies.empty() == m_cells.empty())
        throw CliError("a study needs either --vary or --cells", ExitStatus::Usage);
    // The count lets the default 0 through: without --jobs the range is not tested, while a typed
    // 0 or 1025 is refused.
    if (m_jobsOption->count() > 0 && (m_jobs < 1 || m_jobs > maximumJobs))
        throw CliError("--jobs must be between 1 and " + std::to_string(maximumJobs), ExitStatus::Usage);
    // The chart's axis and lines come from the varied ranges, which a file of cells does not have.
    if (!m_png.empty() && !m_cells.empty())
        throw CliError("--png draws a study of --vary, not of --cells", ExitStatus::Usage);
    if (Output::isStandardOutput(m_out) && Output::isStandardOutput(m_png))
        throw CliError("--out and --png cannot both write to standard output", ExitStatus::Usage);
    const study::StudyMode mode = m_exact ? study::StudyMode::Exact : study::StudyMode::GridSearch;
    std::unique_ptr<StudyChart> chart;
    bool conditions = false;
    // Comes before the outputs are opened, so that a bad range or number ends the command without
    // touching a file.
    const std::unique_ptr<study::CellSource> cells = cellsToStudy(mode, chart, conditions);
    // Asked of the source, not of the options, because Jo2 and n2 may also come from --vary or
    // from a column of the file.
    const bool secondDiode = cells->hasSecondDiode();
    if (secondDiode && !m_exact)
        throw CliError("a second diode (Jo2, n2) needs --exact", ExitStatus::Usage);

    // Opened before the work, so that a name that cannot be written fails first.
    Output out(m_out);
    std::optional<Output> png;
    if (!m_png.empty())
        png.emplace(m_png);
    catchInterruption();
    // Rows printed on the terminal show the progress themselves and would break the line.
    const bool rowsOnTerminal = Output::isStandardOutput(m_out) && ::isatty(STDOUT_FILENO);
    ProgressLine progress(cells->size(), "cells", !m_quiet && !rowsOnTerminal);
    auto lastFlush = std::chrono::steady_clock::now();
    study::StudySettings settings;
    settings.mode = mode;
    settings.jobs = m_jobs;
    settings.cancelled = interruptionRequested;
    // Captures locals of run() by reference, so settings must not outlive this call. The flush
    // goes by time, not by rows: with calls at 40, 80 and 120 ms only the third flushes, and the
    // next flush waits until 220 ms at least.
    settings.progress = [&](std::uint64_t done) {
        progress.update(done);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFlush >= flushInterval) {
            out.flush();
            lastFlush = now;
        }
    };
    // Takes the same two flags as appendRowText below; different ones would put values under the
    // wrong columns. Written before the study starts, so that a study stopped early still has its
    // header.
    out.write(study::studyHeader(conditions, secondDiode));
    std::string line;
    // The row callback reuses one string and writes to `out` and `chart` without a lock, so it
    // relies on being called for one row at a time. The chart also needs the rows in input order.
    const study::StudySummary summary = study::runStudy(
        *cells,
        [&](const study::StudyRow &row) {
            line.clear();
            study::appendRowText(line, row, conditions, secondDiode);
            out.write(line);
            if (chart)
                chart->add(row);
        },
        settings);
    // Takes the progress line away before the summary or an error message goes to standard error.
    progress.clear();
    // Stopped or not, the rows done are a prefix of the study and are kept.
    out.finish();
    // A chart exists whenever png does: --png with --cells was refused above, and the grid's path
    // makes one under the same test of m_png.
    if (png) {
        png->write(chart->pngBytes());
        png->finish();
    }
    if (!m_quiet) {
        const std::string summaryLine =
            std::to_string(summary.cells) + " cells, " + std::to_string(summary.failed) + " failed\n";
        std::fwrite(summaryLine.data(), 1, summaryLine.size(), stderr);
    }
    // Thrown last, so that an interrupted study has its table and chart finished first. The second
    // test also catches a Ctrl+C that the summary does not report, such as one that came after the
    // last row.
    if (summary.cancelled || interruptionRequested())
        throw CliError("interrupted", ExitStatus::Interrupted);
    return ExitStatus::Success;
}

} // namespace cli
