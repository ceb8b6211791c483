// A library's error names its fields in braces; what() names them plainly, and each front end
// names them its own way.

#include "platform/fielderror.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks both wordings of each pattern: what() drops the braces, while worded() puts whatever the
// callback returns in place of each braced name. The third case ends on a field; the last two show
// that text without braces, even empty text, comes through unchanged.
TEST(FieldError, NamesItsFieldsAsEachFrontEndAsks)
{
    const struct {
        const char *pattern;
        const char *plain;
        const char *option;
    } cases[] = {
        {"{step} must be greater than 0", "step must be greater than 0", "--step must be greater than 0"},
        {"{to} must not be below {from}", "to must not be below from", "--to must not be below --from"},
        {"the curve ends past a double; end it lower with {to}", "the curve ends past a double; end it lower with to",
         "the curve ends past a double; end it lower with --to"},
        {"no field here", "no field here", "no field here"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const platform::FieldError error(c.pattern);
        EXPECT_STREQ(error.what(), c.plain) << c.pattern;
        EXPECT_EQ(error.worded([](std::string_view name) { return "--" + std::string(name); }), c.option) << c.pattern;
    }
}

TEST(FieldError, ListsFields)
{
    EXPECT_EQ(platform::fieldList({"alpha", "beta-rel", "Rs"}), "{alpha}, {beta-rel}, {Rs}");
    EXPECT_EQ(platform::fieldList({}), "");
    // The list keeps its braces so that it can be spliced into a longer pattern. FieldError then
    // strips them, from names with a hyphen or a digit too.
    const platform::FieldError error("procedure 2 needs " + platform::fieldList({"alpha-rel", "B2"}));
    EXPECT_STREQ(error.what(), "procedure 2 needs alpha-rel, B2");
}

} // namespace
