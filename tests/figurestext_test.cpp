// The command line's columns: text padded by characters, so that Ω, ± and ° line up as ASCII does.

#include "report/figurestext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FiguresText, PadsToColumnsCountingCharactersNotBytes)
{
    const struct {
        std::string text;
        std::size_t columns;
        std::string expected;
    } cases[] = {
        {"Rs", 6, "Rs    "}, {"Ω", 3, "Ω  "},         {"± 0.5", 7, "± 0.5  "},
        {"°C", 2, "°C"},     {"longer", 3, "longer"}, {"", 2, "  "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::padded(c.text, c.columns), c.expected) << c.text;
}

} // namespace
