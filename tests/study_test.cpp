/*
 * Checks parameter studies from the text of a range or a cells file to the finished table. Ranges
 * are parsed into a grid, and the grid or a file then serves as the source of cells that runStudy
 * or writeStudyTable consumes, giving one row per cell. Rows are compared with == against the
 * model's solvers run on the same cell alone, so a study has to match them to the last bit, not
 * within a tolerance. Other tests hold the table's bytes constant while thread count and task size
 * change, cancel a run half way, and pin the wording of refusals. Tests that run one grid
 * repeatedly build a new GridCells for each run.
 */
#include "model/characteristicrun.h"
#include "model/conditions.h"
#include "model/exactcell.h"
#include "model/figurelist.h"
#include "model/twodiodecell.h"
#include "study/cellgrid.h"
#include "study/cellsfile.h"
#include "study/studyrun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using model::CellParameters;
using study::CellGrid;
using study::parseVaryRange;

// Copies each row as the callback receives it, so the vector has the order in which the study
// delivers rows. Callers rely on that order when they index the result by grid index. With default
// settings the study uses the grid search; exact solutions have to be asked for through the mode.
std::vector<study::StudyRow> collect(study::CellSource &source, const study::StudySettings &settings = {})
{
    std::vector<study::StudyRow> rows;
    study::runStudy(
        source, [&](const study::StudyRow &row) { rows.push_back(row); }, settings);
    return rows;
}

// Returns the table as one string, header line included, so that two runs can be compared byte by
// byte.
std::string table(study::CellSource &source, const study::StudySettings &settings)
{
    std::ostringstream out;
    study::writeStudyTable(source, out, settings);
    return out.str();
}

// Throws whatever parsing a range or building the grid throws. One call can therefore provoke both
// kinds of refusal: a malformed range, and ranges that do not go together.
CellGrid grid(std::vector<std::string> varies, CellParameters base = {})
{
    std::vector<study::VaryRange> ranges;
    for (const std::string &text : varies)
        ranges.push_back(parseVaryRange(text));
    return CellGrid(base, ranges);
}

TEST(StudyGrid, LastRangeChangesFastestAndBoundsAreExact)
{
    // 7 x 5 x 2 = 70 cells, with index = (rs * 5 + jo) * 2 + t. Index 69 is thus rs 6, jo 4, t 1,
    // the last value of each range. T runs downwards, which a range may do.
    const CellGrid g = grid({"Rs=0.1:0.7:7", "Jo=1e-14:1e-10:5:log", "T=350:250:2"});
    ASSERT_EQ(g.size(), 70u);
    std::uint64_t index = 0;
    for (std::uint64_t rs = 0; rs < 7; ++rs) {
        for (std::uint64_t jo = 0; jo < 5; ++jo) {
            for (std::uint64_t t = 0; t < 2; ++t, ++index) {
                const CellParameters c = g.cell(index);
                // The expected value comes from the range itself, so this loop tests only how an
                // index is split among the ranges; the spacing of the values has its own test.
                EXPECT_EQ(c.Rs, g.ranges()[0].value(rs));
                EXPECT_EQ(c.Jo, g.ranges()[1].value(jo));
                EXPECT_EQ(c.T, t == 0 ? 350.0 : 250.0);
                // Parameters that no range names keep the value of the base cell.
                EXPECT_EQ(c.S, CellParameters{}.S);
                EXPECT_EQ(c.n, CellParameters{}.n);
            }
        }
    }
    // Literals are compared with ==: the ends must be the very numbers typed, with no rounding
    // left over from adding up steps.
    EXPECT_EQ(g.cell(0).Rs, 0.1);
    EXPECT_EQ(g.cell(69).Rs, 0.7);
    EXPECT_EQ(g.cell(0).Jo, 1e-14);
    EXPECT_EQ(g.cell(69).Jo, 1e-10);
}

// Each value against from + (to - from) i / (n - 1), or from (to / from)^(i / (n - 1)),
// worked out in long double.
TEST(StudyGrid, ValuesAreEvenlySpacedOrEvenInTheLogarithm)
{
    // Covers falling ranges, ranges through zero, 600 decades of logarithmic range and a range
    // whose values are all equal.
    for (const char *text : {"Rs=0.1:0.7:7", "Rs=-3:1e4:1001", "Rs=5:-5:11", "Rsh=1:1e12:13:log",
                             "Jo=1e-300:1e300:601:log", "n=2:1:9:log", "T=300:300:4"}) {
        SCOPED_TRACE(text);
        const study::VaryRange r = parseVaryRange(text);
        double previous = r.from;
        for (std::uint64_t i = 0; i < r.count; ++i) {
            // The cast comes before the division, which would otherwise be between integers and
            // give 0 for each i but the last. A count of 1 would divide by zero here, so that case
            // is checked after the loop.
            const long double t = static_cast<long double>(i) / (r.count - 1);
            // The ratio is taken in long double because 1e300 / 1e-300 = 1e600 does not fit in a
            // double.
            const long double expected = r.logarithmic ? r.from * std::pow(static_cast<long double>(r.to) / r.from, t)
                                                       : r.from + (static_cast<long double>(r.to) - r.from) * t;
            // A linear range is measured against its larger end, not the value itself: Rs=5:-5:11
            // passes through 0 at i = 5, where a relative bound would allow no error at all. A
            // logarithmic range has no zero, so its bound is relative.
            const long double scale = r.logarithmic ? std::fabs(expected) : std::max(std::fabs(r.from), std::fabs(r.to));
            // The flag multiplies as 0 or 1, so the second term widens the bound for logarithmic
            // ranges only, to 1.4e-15 of the value.
            EXPECT_LE(std::fabs(r.value(i) - expected), 4e-16L * scale + 1e-15L * std::fabs(expected) * r.logarithmic)
                << "value " << i;
            // Neighbours must move in the direction from FROM to TO. T=300:300:4 is left out
            // because its values do not move.
            if (i > 0 && r.from != r.to) {
                EXPECT_EQ(r.value(i) > previous, r.to > r.from) << "value " << i;
            }
            previous = r.value(i);
        }
        EXPECT_EQ(r.value(0), r.from);
        EXPECT_EQ(r.value(r.count - 1), r.to);
    }
    EXPECT_EQ(parseVaryRange("Rs=7:7:1").value(0), 7.0);
    // The step is 99 / 11 = 9, so the values are 1, 10, 19 and so on to 100, and each must be
    // exactly that whole number.
    const study::VaryRange round = parseVaryRange("Rs=1:100:12");
    for (std::uint64_t i = 0; i < round.count; ++i)
        EXPECT_EQ(round.value(i), 1.0 + 9.0 * static_cast<double>(i)) << "round numbers stay round";
}

TEST(StudyGrid, Refusals)
{
    // Counts too long for a 64-bit integer are included on both sides of zero: they must be
    // refused as too many cells or as less than 1, not as something that is no number. The limit
    // applies to the product of the counts, as 10000 x 10001 shows with neither range too long
    // alone.
    const struct {
        std::vector<std::string> varies;
        std::string message;
    } cases[] = {
        {{"Rq=1:2:3"},
         "'Rq=1:2:3': unknown parameter 'Rq' (one of S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Jo2, n2)"},
        {{"rs=1:2:3"}, "unknown parameter 'rs'"},
        {{"Rs=1:2:0"}, "'Rs=1:2:0': COUNT must be at least 1"},
        {{"Rs=1:2:-4"}, "COUNT must be at least 1"},
        {{"Rs=1:2:-99999999999999999999999"}, "COUNT must be at least 1"},
        {{"Jo=0:1e-10:5:log"}, "'Jo=0:1e-10:5:log': a logarithmic range needs FROM and TO greater than 0"},
        {{"Jo=1e-10:-1:5:log"}, "needs FROM and TO greater than 0"},
        {{"Rs=1:2"}, "'Rs=1:2': expected NAME=FROM:TO:COUNT or NAME=FROM:TO:COUNT:log"},
        {{"Rs"}, "expected NAME=FROM:TO:COUNT"},
        {{"Rs=1:2:3:lin"}, "expected NAME=FROM:TO:COUNT"},
        {{"Rs=1:2:3:log:x"}, "expected NAME=FROM:TO:COUNT"},
        {{"Rs=a:2:3"}, "'Rs=a:2:3': FROM 'a' is not a number"},
        {{"Rs=1:2,5:3"}, "TO '2,5' is not a number"},
        {{"Rs=1:1e999:3"}, "TO '1e999' is beyond the range of a double"},
        {{"Rs=1:2:3.5"}, "COUNT '3.5' is not a whole number"},
        {{"Rs=1:2:"}, "COUNT '' is not a whole number"},
        {{"Rs=1:2:1"}, "a single value needs FROM equal to TO"},
        {{"Rs=1:2:100000001"}, "the study would have more than 100000000 cells"},
        {{"Rs=1:2:99999999999999999999999"}, "the study would have more than 100000000 cells"},
        {{"Rs=1:2:10000", "Rsh=1:2:10001"}, "the study would have more than 100000000 cells"},
        {{"Rs=1:2:10000", "Rsh=1:2:10000", "n=1:2:2", "T=1:2:2"}, "more than 100000000 cells"},
        {{"Rs=1:2:3", "Rsh=1:2:3", "Rs=1:2:3"}, "Rs is varied more than once"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.varies.back());
        try {
            grid(c.varies);
            ADD_FAILURE() << "accepted";
        } catch (const study::StudyRefusal &e) {
            // A substring search, since many entries give just the telling part of the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Exactly 100000000 cells are still accepted; the limit is inclusive.
    EXPECT_EQ(grid({"Rs=1:2:10000", "Rsh=1:2:10000"}).size(), 100'000'000u);
}

TEST(StudyGridSearch, RowsAreTheFiguresOfSingleRuns)
{
    // Rs takes 1, 34, 67, 100 and Rsh 1e3, 1e4, 1e5, so there are 12 cells. Index 5 = 1 * 3 + 2 is
    // Rs 34 with Rsh 1e5, a cell from the middle beside the first and the last.
    const CellGrid g = grid({"Rs=1:100:4", "Rsh=1e3:1e5:3:log"});
    study::GridCells cells(g);
    const std::vector<study::StudyRow> rows = collect(cells);
    ASSERT_EQ(rows.size(), 12u);
    for (std::uint64_t i : {0u, 5u, 11u}) {
        SCOPED_TRACE(i);
        const model::CurveFigures single = model::runCharacteristic(g.cell(i)).figures;
        EXPECT_EQ(rows[i].device.cell.Rs, g.cell(i).Rs);
        EXPECT_EQ(rows[i].device.cell.Rsh, g.cell(i).Rsh);
        EXPECT_TRUE(rows[i].error.empty());
        for (std::size_t f = 0; f < model::figureFields.size(); ++f) {
            // Stops the test before the optional is dereferenced below.
            ASSERT_TRUE(rows[i].figures[f]);
            // figureFields holds pointers to members of CurveFigures, and a row stores its figures
            // in the same order, so one index serves both.
            EXPECT_EQ(*rows[i].figures[f], single.*model::figureFields[f].value) << model::figureFields[f].name;
        }
    }
}

TEST(StudyGridSearch, FailingCellKeepsItsRowAndTheStudyGoesOn)
{
    // Two cells: Rsh = 0, which the grid search cannot finish, and 5e4, which it can. The failing
    // one comes first, so the second row proves that the study continued.
    study::GridCells cells(grid({"Rsh=0:5e4:2"}));
    std::ostringstream out;
    const study::StudySummary summary = study::writeStudyTable(cells, out, {});
    EXPECT_EQ(summary.cells, 2u);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_FALSE(summary.cancelled);
    std::istringstream lines(out.str());
    std::string header, failed, good;
    std::getline(lines, header);
    std::getline(lines, failed);
    std::getline(lines, good);
    EXPECT_EQ(header, "S,Jo,Jph,Rs,Rsh,n,T,Voc,Isc,Pmax,FF,Eff,Roc,Rsc,error");
    // The parameters are still written, then seven empty figures, then the reason in the last
    // column.
    EXPECT_EQ(failed, "0.5,1e-13,0.01,10,0,1,300,,,,,,,,the grid search stopped: 0 による浮動小数点数除算");
    EXPECT_TRUE(good.starts_with("0.5,1e-13,0.01,10,50000,1,300,0.65529501706")) << good;
    // A row without an error ends in a comma, because the error column is there but empty.
    EXPECT_TRUE(good.ends_with(",")) << good;
}

// Many cells, some failing, with more threads than the machine may have and one cell per task,
// so that rows finish out of order.
TEST(StudyGridSearch, SameBytesWhateverTheNumberOfJobs)
{
    // 6 x 5 = 30 cells, of which the five with Rsh = 0 fail; with the header the table has 31
    // lines.
    const CellGrid g = grid({"Rsh=0:5e4:6", "Rs=0:60:5"});
    std::string tables[3];
    int jobs[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        study::GridCells cells(g);
        study::StudySettings settings;
        settings.jobs = jobs[i];
        tables[i] = table(cells, settings);
    }
    EXPECT_EQ(std::count(tables[0].begin(), tables[0].end(), '\n'), 31);
    EXPECT_EQ(tables[1], tables[0]);
    EXPECT_EQ(tables[2], tables[0]);
}

// A dark cell (no FF) and cells outside the exact solver's domain among ordinary ones.
TEST(StudyExact, RowsAreTheFiguresOfSingleSolutions)
{
    // 4 x 3 x 2 = 24 cells. Jph = 0 gives the dark ones and Rsh = 0 those the solver refuses.
    const CellGrid g = grid({"Jph=0:0.03:4", "Rsh=0:1e12:3", "S=0.5:250:2"});
    study::StudySettings settings;
    settings.mode = study::StudyMode::Exact;
    // 5 does not divide 24, so the last group is a short one of 4 cells.
    settings.cellsPerTask = 5;
    study::GridCells cells(g);
    const std::vector<study::StudyRow> rows = collect(cells, settings);
    ASSERT_EQ(rows.size(), g.size());
    const std::size_t ff = 3;
    // Guards the fixed index: if the order of the figures changes, the test stops here instead of
    // comparing the wrong columns.
    ASSERT_STREQ(model::figureFields[ff].name, "FF");
    for (std::uint64_t i = 0; i < g.size(); ++i) {
        SCOPED_TRACE(i);
        const CellParameters c = g.cell(i);
        EXPECT_EQ(rows[i].device.cell.Rsh, c.Rsh);
        if (c.Rsh == 0) {
            EXPECT_EQ(rows[i].error, "Rsh must be greater than 0");
            // A refused cell has all its figures empty, not zero.
            EXPECT_EQ(rows[i].figures, decltype(rows[i].figures){});
            continue;
        }
        const model::ExactFigures single = model::ExactCell(c).figures();
        ASSERT_EQ(rows[i].error, "");
        // Listed in the order of figureFields. The 0 only keeps the place of FF, which is optional
        // in ExactFigures and compared separately below.
        const double expected[] = {single.Voc, single.Isc, single.Pmax, 0, single.efficiency, single.Roc, single.Rsc};
        for (std::size_t f = 0; f < model::figureFields.size(); ++f) {
            if (f == ff)
                EXPECT_EQ(rows[i].figures[f], single.FF);
            else
                EXPECT_EQ(rows[i].figures[f], expected[f]) << model::figureFields[f].name;
        }
        // The fill factor is missing exactly when the cell is dark; the other figures are present
        // even then.
        EXPECT_EQ(rows[i].figures[ff].has_value(), c.Jph != 0);
    }
}

// Jo2 and n2 vary like the seven; their rows are single two-diode solutions, the table has
// their columns, and the grid search refuses a second diode row by row.
TEST(StudyExact, SecondDiodeRowsAreSingleSolutions)
{
    // Three values of Jo2 by two of n2, so 6 cells with n2 changing fastest.
    std::vector<study::VaryRange> ranges = {parseVaryRange("Jo2=1e-10:1e-7:3:log"), parseVaryRange("n2=1.8:3:2")};
    const CellGrid g(model::DeviceParameters{}, ranges);
    EXPECT_TRUE(g.hasSecondDiode());
    study::StudySettings settings;
    settings.mode = study::StudyMode::Exact;
    study::GridCells cells(g);
    const std::vector<study::StudyRow> rows = collect(cells, settings);
    ASSERT_EQ(rows.size(), 6u);
    for (std::uint64_t i = 0; i < g.size(); ++i) {
        const model::DeviceParameters d = g.device(i);
        EXPECT_EQ(rows[i].device.second.Jo2, d.second.Jo2);
        EXPECT_EQ(rows[i].device.second.n2, d.second.n2);
        const model::ExactFigures single = model::TwoDiodeCell(d.cell, d.second).figures();
        EXPECT_EQ(rows[i].figures[0], single.Voc);
        EXPECT_EQ(rows[i].figures[2], single.Pmax);
    }
    study::GridCells again(g);
    const std::string text = table(again, settings);
    EXPECT_EQ(text.substr(0, text.find('\n')), "S,Jo,Jph,Rs,Rsh,n,T,Jo2,n2,Voc,Isc,Pmax,FF,Eff,Roc,Rsc,error");
    EXPECT_NE(text.find("\n0.5,1e-13,0.01,10,50000,1,300,1e-10,1.8,"), std::string::npos);

    // With conditions in the study too, Jo2,n2 follow G,Tcell,cells.
    std::string header;
    // The first argument asks for the condition columns, the second for those of the second diode.
    header = study::studyHeader(true, true);
    EXPECT_EQ(header.substr(0, header.find(",Voc")), "S,Jo,Jph,Rs,Rsh,n,T,G,Tcell,cells,Jo2,n2");

    model::DeviceParameters withSecond;
    withSecond.second = {1e-9, 2};
    // The refusal arrives as the row's error text, not as an exception, so a study can go on to
    // the next cell.
    const study::StudyRow gridRow = study::computeRow(withSecond, study::StudyMode::GridSearch);
    EXPECT_NE(gridRow.error.find("no second diode"), std::string::npos);
    study::GridCells plain(grid({"Rs=1:2:2"}));
    EXPECT_FALSE(plain.hasSecondDiode());
}

TEST(StudyExact, SameBytesWhateverTheNumberOfJobsAndGroups)
{
    // 50 x 21 x 3 = 3150 cells, plus the header 3151 lines. Rsh takes -1, 49.5 and 100, so every
    // third cell fails and failures fall inside groups as well as at their edges.
    const CellGrid g = grid({"Rs=0:1:50", "Jph=0:0.04:21", "Rsh=-1:100:3"});
    std::string reference;
    for (int jobs : {1, 2, 3}) {
        for (int perTask : {0, 1, 7}) {
            study::GridCells cells(g);
            study::StudySettings settings;
            settings.mode = study::StudyMode::Exact;
            settings.jobs = jobs;
            settings.cellsPerTask = perTask;
            const std::string text = table(cells, settings);
            // The first combination, one job with cellsPerTask 0, supplies the table that the
            // other eight must repeat.
            if (reference.empty())
                reference = text;
            EXPECT_EQ(text, reference) << jobs << " jobs, " << perTask << " cells per task";
        }
    }
    EXPECT_EQ(std::count(reference.begin(), reference.end(), '\n'), 3151);
    EXPECT_NE(reference.find(",,,,,,,Rsh must be greater than 0\n"), std::string::npos);
    // Voc, Isc and Pmax are 0, FF is empty and Eff is 0.
    EXPECT_NE(reference.find(",0,0,0,,0,"), std::string::npos) << "a dark cell's empty FF";
}

// Cancels once 3 rows are out: the rows written are a prefix of the whole table, and the
// cells in flight were finished, not all.
void expectPrefixWhenCancelled(const CellGrid &g, study::StudySettings settings, const std::string &whole)
{
    // Atomic so that the flag may be read on a different thread from the one that sets it.
    std::atomic<bool> cancel = false;
    settings.cancelled = [&cancel] { return cancel.load(); };
    std::uint64_t lastProgress = 0;
    // Reports must come one at a time and with a growing count, since lastProgress is a plain
    // variable. The count may jump past 3, hence the >= below.
    settings.progress = [&](std::uint64_t done) {
        EXPECT_GT(done, lastProgress);
        lastProgress = done;
        if (done >= 3)
            cancel = true;
    };
    study::GridCells cells(g);
    std::ostringstream out;
    const study::StudySummary summary = study::writeStudyTable(cells, out, settings);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_GE(summary.cells, 3u);
    // Holds only if cells are left when the cancellation takes effect, so the caller must pass a
    // grid that is large enough for its mode.
    EXPECT_LT(summary.cells, g.size());
    EXPECT_EQ(lastProgress, summary.cells);
    const std::string prefix = out.str();
    // One line per row counted in the summary, plus the header.
    EXPECT_EQ(std::count(prefix.begin(), prefix.end(), '\n'), static_cast<long>(summary.cells) + 1);
    EXPECT_TRUE(whole.starts_with(prefix));
}

TEST(StudyRun, CancelLeavesAPrefixOfTheStudy)
{
    for (const study::StudyMode mode : {study::StudyMode::GridSearch, study::StudyMode::Exact}) {
        SCOPED_TRACE(mode == study::StudyMode::Exact ? "exact" : "grid search");
        // The exact mode gets 20000 cells against 40 for the grid search, so that the study is
        // still under way after three rows.
        const CellGrid g = grid({mode == study::StudyMode::Exact ? "Rs=1:100:20000" : "Rs=1:100:40"});
        study::StudySettings settings;
        settings.jobs = 2;
        settings.mode = mode;
        study::GridCells all(g);
        const std::string whole = table(all, settings);
        expectPrefixWhenCancelled(g, settings, whole);
    }
}

TEST(StudyRun, OutputFailureEndsTheStudy)
{
    study::GridCells cells(grid({"Rs=1:100:4"}));
    std::ostringstream out;
    // The stream is broken before the first write. The study must then throw, since a quiet return
    // would look like a complete table.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(study::writeStudyTable(cells, out, {}), std::ios_base::failure);
}

// Gives each test one temporary file, named after the process id so that test processes running
// side by side do not overwrite each other's. A second write in the same test replaces the first.
class CellsFileTest : public testing::Test {
protected:
    std::string write(const std::string &text)
    {
        // Binary mode keeps CR, LF and zero bytes as given, which the line tests depend on. The
        // stream is a temporary, so the file is closed and complete before its path is returned.
        std::ofstream(m_path, std::ios::binary) << text;
        return m_path;
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    std::string m_path =
        (std::filesystem::temp_directory_path() / ("mirelka-cells-" + std::to_string(::getpid()) + ".csv")).string();
};

TEST_F(CellsFileTest, RowsOverrideNamedParametersOfTheBaseCell)
{
    model::DeviceParameters base;
    base.cell.T = 310;
    // Combines a UTF-8 byte order mark, CRLF and LF line ends, an empty line and blanks around
    // fields; none of them may change a value or count as a cell. The columns are not in the order
    // of the table, so they must be matched by name.
    study::CellsFile file(write("\xEF\xBB\xBFRsh, Rs\r\n1e3,5\r\n\r\n 2e4 , 0.25\n"), base);
    EXPECT_EQ(file.size(), 2u);
    EXPECT_FALSE(file.namesConditions());
    model::DeviceParameters d;
    // A reference into d, so it shows the new cell after each call to next.
    const CellParameters &c = d.cell;
    ASSERT_TRUE(file.next(d));
    EXPECT_EQ(c.Rsh, 1e3);
    EXPECT_EQ(c.Rs, 5);
    EXPECT_EQ(c.T, 310);
    EXPECT_EQ(c.S, base.cell.S);
    ASSERT_TRUE(file.next(d));
    EXPECT_EQ(c.Rsh, 2e4);
    EXPECT_EQ(c.Rs, 0.25);
    // The end of the file is reported by false, not by an exception.
    EXPECT_FALSE(file.next(d));
}

TEST_F(CellsFileTest, BadFilesNameTheirLine)
{
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", ":1: the file is empty"},
        {"Rs,Rq\n1,2\n", ":1: 'Rq' is not a parameter (one of S, Jo, Jph, Rs, Rsh, n, T, G, Tcell, cells, Jo2, n2)"},
        {"1,2\n", ":1: '1' is not a parameter"},
        {"Rs,Rsh,Rs\n", ":1: the column Rs appears twice"},
        {"Rs,Rsh\n1,2\n3\n", ":3: 1 fields where the header names 2"},
        {"Rs,Rsh\n1,2\n\n3,4,5\n", ":4: 3 fields where the header names 2"},
        {"Rs,Rsh\n1,x\n", ":2: Rsh: 'x' is not a number"},
        {"Rs\n1e999\n", ":2: Rs: '1e999' is beyond the range of a double"},
        {"Rs\n\n\n,\n", ":4: 2 fields where the header names 1"},
        {"cells\n36\n2.5\n", ":3: cells must be a whole number from 1 to 1000000"},
        {"G,cells\n800,0\n", ":2: cells must be a whole number from 1 to 1000000"},
        // The curve reader's line rules: a CR alone ends a line, binary data and UTF-16 are refused.
        {"Rs\r1\r2,3\r", ":3: 2 fields where the header names 1"},
        {std::string("Rs\n1\0\n", 6), ": binary data, not a text table"},
        {"Rs\n" + std::string(5000, '\n') + "1\x01\n", ":5002: binary data, byte 0x01"},
        {"\xFF\xFER\0s\0", ": UTF-16 text; save the file as UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Constructing the reader is enough to provoke each refusal, even for a bad line below
            // good ones: the whole file is checked before a first cell is handed out.
            study::CellsFile file(write(c.text), {});
            ADD_FAILURE() << "accepted";
        } catch (const study::CellsFileError &e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(m_path + c.message)) << e.what();
        }
    }
    const std::string directory = std::filesystem::temp_directory_path().string();
    // A missing file and a directory have no line to blame, so the message names only the path and
    // the reason.
    for (const std::string &path : {m_path + ".missing", directory}) {
        try {
            study::CellsFile file(path, {});
            ADD_FAILURE() << path << " accepted";
        } catch (const study::CellsFileError &e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("cannot read '" + path + "': ")) << e.what();
        }
    }
}

TEST_F(CellsFileTest, StudyOfAFileMatchesTheGridOfTheSameCells)
{
    // The rows follow the grid's order, Rsh fastest, and include two cells that fail, so error
    // texts are compared as well.
    study::CellsFile file(write("Rs,Rsh\n1,0\n1,5e4\n50,0\n50,5e4\n"), {});
    study::GridCells cells(grid({"Rs=1:50:2", "Rsh=0:5e4:2"}));
    EXPECT_EQ(table(file, {}), table(cells, {}));
}

// Conditions in a study: G, Tcell and cells varied or read from a file give, to the bit, the
// figures of the device solved alone; the table gains G,Tcell,cells after T.
TEST(StudyExact, ConditionsAreParametersOfTheStudy)
{
    model::DeviceParameters base;
    base.cell = {156.25, 1e-12, 0.035, 0.002, 500, 1.1, 298.15};
    std::vector<study::VaryRange> ranges;
    // Tcell has 4 values, cells 3 (2, 37, 72) and G 3, changing fastest: 36 rows. Row 3 is the
    // first with 37 cells, and row 1 has G = 600 with Tcell and cells still at their first values.
    for (const char *text : {"Tcell=273.15:348.15:4", "cells=2:72:3", "G=200:1000:3"})
        ranges.push_back(parseVaryRange(text));
    const CellGrid g(base, ranges);
    study::StudySettings settings;
    settings.mode = study::StudyMode::Exact;
    study::GridCells cells(g);
    const std::vector<study::StudyRow> rows = collect(cells, settings);
    ASSERT_EQ(rows.size(), 36u);
    EXPECT_EQ(rows[35].device.conditions.cells, 72);
    EXPECT_EQ(rows[3].device.conditions.cells, 37);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const model::ExactFigures single = model::ExactDevice(g.device(i)).figures();
        ASSERT_EQ(rows[i].error, "") << i;
        EXPECT_EQ(rows[i].figures[0], single.Voc) << i;
        EXPECT_EQ(rows[i].figures[4], single.efficiency) << i;
    }
    std::string line;
    study::appendRowText(line, rows[1], true);
    EXPECT_EQ(study::studyHeader(true), "S,Jo,Jph,Rs,Rsh,n,T,G,Tcell,cells,Voc,Isc,Pmax,FF,Eff,Roc,Rsc,error\n");
    EXPECT_TRUE(line.starts_with("156.25,1e-12,0.035,0.002,500,1.1,298.15,600,273.15,2,")) << line;

    // The middle of 1:72:3 is 36.5, the step of 1:60:7 is 59 / 6, and 0:10:11 starts below 1. The
    // logarithmic 1:64:3 is refused although its middle value is 8 on paper.
    const struct {
        const char *text;
        const char *message;
    } refused[] = {
        {"cells=1:72:3", "cells takes whole numbers"},      {"cells=1:60:7", "cells takes whole numbers"},
        {"cells=0:10:11", "cells takes whole numbers"},     {"cells=1:64:3:log", "cells takes whole numbers"},
        {"Tcell=1:2:3:lin", "expected NAME=FROM:TO:COUNT"},
    };
    for (const auto &r : refused) {
        try {
            parseVaryRange(r.text);
            ADD_FAILURE() << r.text << " accepted";
        } catch (const study::StudyRefusal &e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
    // With two values a logarithmic range consists of its ends only, and these are whole, so it is
    // accepted.
    EXPECT_EQ(parseVaryRange("cells=1:64:2:log").count, 2u);
}

TEST_F(CellsFileTest, ConditionsFromAFileMatchTheGrid)
{
    study::StudySettings settings;
    settings.mode = study::StudyMode::Exact;
    // No range or base is involved here: parameters the file does not name come from the default
    // device, as they do for the grid.
    study::CellsFile file(write("Tcell,cells\n273.15,1\n273.15,60\n348.15,1\n348.15,60\n"), {});
    EXPECT_TRUE(file.namesConditions());
    study::GridCells cells(grid({"Tcell=273.15:348.15:2", "cells=1:60:2"}));
    const std::vector<study::StudyRow> a = collect(file, settings), b = collect(cells, settings);
    ASSERT_EQ(a.size(), 4u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::string x, y;
        // Comparing the row texts covers parameters, conditions, figures and error in one step.
        study::appendRowText(x, a[i], true);
        study::appendRowText(y, b[i], true);
        EXPECT_EQ(x, y);
    }
}

} // namespace
