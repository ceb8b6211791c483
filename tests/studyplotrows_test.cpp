// The rows of a grid study that `study --png` keeps: figures against the first varied
// parameter, a line per value of the second, further ones at their first value.

#include "cli/clierror.h"
#include "cli/studyplotrows.h"
#include "study/cellgrid.h"

#include <gtest/gtest.h>

namespace {

// The order of the texts is the order of the ranges: the first is the one along the plot's axis
// and the last runs fastest in the grid index, as the expected figures below rely on.
study::CellGrid grid(const std::vector<std::string> &varies)
{
    std::vector<study::VaryRange> ranges;
    for (const std::string &text : varies)
        ranges.push_back(study::parseVaryRange(text));
    return study::CellGrid(model::DeviceParameters{}, ranges);
}

TEST(StudyPlotRows, KeepsTheFirstTwoRangesAtTheFirstValueOfTheOthers)
{
    // Rs and Rsh have three values each, T and n two, so the grid has 3 * 3 * 2 * 2 = 36 cells and
    // only the 9 with T = 300 and n = 1 may be kept.
    const study::CellGrid g = grid({"Rs=1:3:3", "Rsh=1e3:1e5:3:log", "T=300:350:2", "n=1:2:2"});
    cli::StudyPlotRows rows(g, study::StudyMode::GridSearch);
    for (std::uint64_t i = 0; i < g.size(); ++i) {
        study::StudyRow row;
        row.device = g.device(i);
        row.figures[0] = static_cast<double>(i); // the grid index, to see which rows were kept
        rows.add(row);
    }
    const plot::StudyPlotData &data = rows.data();
    EXPECT_EQ(data.x.name, "Rs");
    ASSERT_TRUE(data.family);
    EXPECT_EQ(data.family->name, "Rsh");
    EXPECT_TRUE(data.family->logarithmic);
    EXPECT_EQ(data.title, "Grid search, T = 300 K, n = 1");
    ASSERT_EQ(data.lines.size(), 3u);
    for (std::size_t l = 0; l < 3; ++l) {
        EXPECT_EQ(data.lines[l].value, g.ranges()[1].value(l));
        EXPECT_EQ(data.lines[l].x, (std::vector<double>{1, 2, 3}));
        ASSERT_EQ(data.lines[l].figures.size(), 3u);
        // Each pair of Rs and Rsh spans 2 * 2 = 4 cells, whose first holds T = 300 and n = 1.
        // Point p = 2 on line l = 1 is therefore grid index (2 * 3 + 1) * 4 = 28.
        for (std::size_t p = 0; p < 3; ++p)
            EXPECT_EQ(*data.lines[l].figures[p][0], static_cast<double>((p * 3 + l) * 4)) << l << ' ' << p;
    }
}

TEST(StudyPlotRows, OneRangeIsOneLineAndTooManyCellsAreRefused)
{
    cli::StudyPlotRows rows(grid({"Jo=1e-14:1e-10:5:log"}), study::StudyMode::Exact);
    EXPECT_FALSE(rows.data().family);
    // No row has been added yet, so the one line and the title come from the constructor alone.
    EXPECT_EQ(rows.data().lines.size(), 1u);
    EXPECT_EQ(rows.data().title, "Exact mode");
    EXPECT_THROW(cli::StudyPlotRows(grid({"Rs=1:2:1001", "Rsh=1:2:1000"}), study::StudyMode::Exact), cli::CliError);
    // The limit counts the cells kept, not the grid: 1001 * 1000 are refused above, while these
    // 100 million cells leave 1000 * 1000 at the first T and pass.
    EXPECT_NO_THROW(cli::StudyPlotRows(grid({"Rs=1:2:1000", "Rsh=1:2:1000", "T=1:2:100"}), study::StudyMode::Exact));
}

} // namespace
