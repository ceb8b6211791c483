/*
 * Checks the progress text for given counts, elapsed seconds and unit against literal strings in
 * one table.
 */
#include "cli/progressline.h"

#include <gtest/gtest.h>

TEST(ProgressLine, CountsRateAndTimeLeftInTheWorksUnit)
{
    // The time left follows the unrounded rate: 3 curves in 60 s is 0.05 a second, shown as 0.1,
    // and 97 / 0.05 = 1940 s gives 32:20.
    struct Case {
        std::uint64_t done, total;
        double seconds;
        const char *unit, *text;
    } const cases[] = {
        {0, 40, 0, "cells", "0/40 cells"},
        {12, 40, 0, "cells", "12/40 cells"},
        {12, 40, 12.0 / 3.5, "cells", "12/40 cells, 3.5 cells/s, 0:08 left"},
        {3, 100, 60, "curves", "3/100 curves, 0.1 curves/s, 32:20 left"},
        {5000, 10000, 20, "cells", "5000/10000 cells, 250 cells/s, 0:20 left"},
        {1, 10000, 1, "cells", "1/10000 cells, 1.0 cells/s, 2:46:39 left"},
        {40, 40, 9, "curves", "40/40 curves, 4.4 curves/s, 0:00 left"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cli::ProgressLine::text(c.done, c.total, c.seconds, c.unit), c.text) << c.done << '/' << c.total;
}
