// The reports' JSON: whatever a string holds (a solver's message, a file name), the text is
// valid JSON that reads back to it, and every number reads back to the same double.

#include "report/jsontext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using report::Json;

// Sends values through report::jsonText and back through Json::parse, so the checks judge what a
// reader gets, not only how the text is spelt. Strings travel as entries of an array inside an
// object. Numbers first pass through report::jsonNumber, which turns infinity and NaN into null.
// The last check compares a whole text, which also fixes the order of the keys and the absence of
// blanks.
TEST(JsonText, StringsReadBackWhateverTheyHold)
{
    const struct {
        std::string text;
        // Empty means that the text itself must come back, as in the row with the NUL.
        std::string readBack;
    } cases[] = {
        {"plain", "plain"},
        {"quote \" and backslash \\", "quote \" and backslash \\"},
        {"line\nbreak, tab\t, bell\a, NUL " + std::string(1, '\0') + " end", ""},
        {"\x1b[31mred\x1b[0m", "\x1b[31mred\x1b[0m"},
        {"Ω and 格子探索", "Ω and 格子探索"},
        {"invalid \xff\xfe UTF-8", "invalid \xef\xbf\xbd\xef\xbf\xbd UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Json object = Json::object();
        object["warnings"] = Json::array({c.text});
        const std::string text = report::jsonText(object);
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // fail the comparison.
        for (const char ch : text)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "a control character left raw in " << text;
        const Json back = Json::parse(text);
        EXPECT_EQ(back["warnings"][0].get<std::string>(), c.readBack.empty() ? c.text : c.readBack);
    }
}

TEST(JsonText, NumbersReadBackExactlyAndKeysKeepTheirOrder)
{
    const double values[] = {0.65529501706, 1e-13, 5e-324,    1.7976931348623157e308,
                             -2.5e-7,       1000,  0.1 + 0.2, 123456789012345680000.0};
    for (const double value : values) {
        SCOPED_TRACE(value);
        const std::string text = report::jsonText(report::jsonNumber(value));
        const double back = Json::parse(text).get<double>();
        // Equal, not near: 0.1 + 0.2 must not come back as 0.3, nor 5e-324 as 0.
        EXPECT_EQ(back, value);
    }
    Json object = Json::object();
    object["Voc"] = report::jsonNumber(std::numeric_limits<double>::infinity());
    object["FF"] = report::jsonNumber(std::nan(""));
    object["points"] = 1001;
    object["mode"] = "exact";
    object["converged"] = false;
    EXPECT_EQ(report::jsonText(object), R"({"Voc":null,"FF":null,"points":1001,"mode":"exact","converged":false})");
}

} // namespace
