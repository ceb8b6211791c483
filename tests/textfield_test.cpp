// The fields of a text table's line as every reader splits them, and a field as the writers quote it.

#include "platform/textfield.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextFields, SplitsAtTheDelimiterOutsideQuotes)
{
    // Blanks around a field are dropped, but those inside quotes stay. A doubled quote is left
    // doubled, and a quote that never closes or stands inside a field is plain text. An empty line
    // split at commas has one empty field, while a blank line split at spaces has none.
    const struct {
        std::string line;
        char delimiter;
        std::vector<std::string> fields;
    } cases[] = {
        {"0.1,0.5", ',', {"0.1", "0.5"}},
        {" 0.1 ,\t0.5 ", ',', {"0.1", "0.5"}},
        {"a,b,", ',', {"a", "b", ""}},
        {"", ',', {""}},
        {"\"V\",\"I\"", ',', {"V", "I"}},
        {"\"a,1.csv\",800,300", ',', {"a,1.csv", "800", "300"}},
        {" \"a;b\" ;2", ';', {"a;b", "2"}},
        {"\"say \"\"hi\"\", then\",x", ',', {"say \"\"hi\"\", then", "x"}},
        {"\"open,never closed", ',', {"\"open,never closed"}},
        {"5\" disk,2", ',', {"5\" disk", "2"}},
        {"0,512\t0,7605", '\t', {"0,512", "0,7605"}},
        {"  0.1   0.5\t 7 ", ' ', {"0.1", "0.5", "7"}},
        {"\"a b\"  c", ' ', {"a b", "c"}},
        {"   ", ' ', {}},
    };
    // Reused for each case, so splitFields must replace the earlier fields and not append to them.
    std::vector<std::string_view> fields;
    for (const auto &c : cases) {
        platform::splitFields(c.line, c.delimiter, fields);
        // The fields are views, copied into strings here while the line they were split from still
        // exists.
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    }
}

TEST(TextFields, QuotesAFieldOnlyWhenItMust)
{
    // A delimiter, a quote or a line break calls for quotes, and quotes inside are doubled. An
    // empty text stays empty, without quotes.
    const struct {
        const char *text;
        const char *field;
    } cases[] = {
        {"curves/c1.csv", "curves/c1.csv"}, {"", ""}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::csvField(c.text), c.field) << c.text;
    // What the writer quotes, the reader splits back (its doubled quotes aside).
    const std::string line = platform::csvField("a,b") + ",7";
    std::vector<std::string_view> fields;
    platform::splitFields(line, ',', fields);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), (std::vector<std::string>{"a,b", "7"}));
}

TEST(TextFields, TrimsAndLowers)
{
    EXPECT_EQ(platform::trimmed(" \t x y \v\f"), "x y");
    // The second argument is a set of characters to strip from both ends, not a prefix or suffix:
    // the space and both quotes go.
    EXPECT_EQ(platform::trimmed("\"file\" ", " \""), "file");
    EXPECT_EQ(platform::trimmed("   "), "");
    // Only ASCII letters change; the µ and the capital Ä keep their bytes.
    EXPECT_EQ(platform::lowered("Voltage (mV) µA Ä"), "voltage (mv) µa Ä");
}

} // namespace
