/*
 * Feeds small shade tables as text to the reader and checks the cells it returns or the message it
 * refuses them with. Accepted tables show the freedom in column order, case, blanks and comments;
 * refused ones pin the wording and the line number a user sees. Two paths that cannot be read as
 * files close the set.
 */
#include "circuit/shadefile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using circuit::Layout;
using circuit::ShadedCell;

// The name passed here does not open a file; it is the prefix of the messages expected in the
// refusal table.
std::vector<ShadedCell> read(const std::string &text, const Layout &layout)
{
    std::istringstream in(text);
    return circuit::readShade(in, "shade.csv", layout);
}

TEST(ShadeFile, ReadsTheCellsThatDiffer)
{
    // Sixty cells to a module, three modules to a string and two strings, as the range messages in
    // the refusal table confirm.
    const Layout array{60, {20, 20, 20}, 3, 2};
    const Layout module{60, {20, 20, 20}, 1, 1};
    struct Case {
        const char *name;
        const char *text;
        Layout layout;
        std::vector<ShadedCell> want;
    };
    // Columns are found by header name, so " 1e2 ,7,2,1" under "G, CELL, Module, string" is cell 7
    // of module 2 in string 1 at G = 100. An empty Tcell gives nullopt, while G may not be empty.
    // The byte order mark is a literal of its own because the "c" of "cell" would otherwise be
    // read as one more hex digit of the escape.
    const std::vector<Case> table{
        {"all columns",
         "string,module,cell,G,Tcell\n1,1,5,200,330\n2,3,60,0,\n",
         array,
         {{1, 1, 5, 200, 330.0}, {2, 3, 60, 0, std::nullopt}}},
        {"any order, any case, blanks, comments",
         "# a leaf\n G , CELL,Module ,string\n\n 1e2 ,7,2,1\r\n#end\n",
         array,
         {{1, 2, 7, 100, std::nullopt}}},
        {"one module without string and module",
         "\xEF\xBB\xBF"
         "cell,G\n1,0\n60,999.5\n",
         module,
         {{1, 1, 1, 0, std::nullopt}, {1, 1, 60, 999.5, std::nullopt}}},
        {"a header alone", "string,module,cell,G\n", array, {}},
    };
    for (const Case &c : table)
        EXPECT_EQ(read(c.text, c.layout), c.want) << c.name;
}

TEST(ShadeFile, RefusesNamingTheLine)
{
    const Layout array{60, {20, 20, 20}, 3, 2};
    struct Case {
        const char *text;
        const char *message;
    };
    const std::vector<Case> table{
        {"", "shade.csv: no header line (string,module,cell,G,Tcell)"},
        {"# only a comment\n", "shade.csv: no header line (string,module,cell,G,Tcell)"},
        {"string,module,cell,Gx\n",
         "shade.csv:1: unknown column 'Gx' (the columns are string, module, cell, G and Tcell)"},
        {"string,module,cell,G,g\n", "shade.csv:1: the column G is named twice"},
        {"string,module,G\n",
         "shade.csv:1: the header must name the columns cell and G (string, module and Tcell may come too)"},
        {"module,cell,G\n", "shade.csv:1: the header names no string column, but the device has 2 strings"},
        {"string,cell,G\n", "shade.csv:1: the header names no module column, but each string has 3 modules"},
        {"string,module,cell,G\n1,1,5\n", "shade.csv:2: expected 4 columns, found 3"},
        {"string,module,cell,G\n1,1,61,5\n", "shade.csv:2: cell 61 lies outside the module of 60 cells"},
        {"string,module,cell,G\n1,4,1,5\n", "shade.csv:2: module 4 lies outside the string of 3 modules"},
        {"string,module,cell,G\n3,1,1,5\n", "shade.csv:2: string 3 lies outside the device of 2 strings"},
        {"string,module,cell,G\n1,1,0,5\n", "shade.csv:2: cell '0' is not a whole number from 1"},
        {"string,module,cell,G\n1,1,2.5,5\n", "shade.csv:2: cell '2.5' is not a whole number from 1"},
        {"string,module,cell,G\n1,1,2,-1\n", "shade.csv:2: G must be a finite number, 0 or greater"},
        {"string,module,cell,G\n1,1,2,abc\n", "shade.csv:2: G 'abc' is not a finite number"},
        {"string,module,cell,G\n1,1,2,\n", "shade.csv:2: G '' is not a finite number"},
        {"string,module,cell,G,Tcell\n1,1,2,5,0\n", "shade.csv:2: Tcell must be a finite number greater than 0"},
        {"string,module,cell,G,Tcell\n1,1,2,5,inf\n", "shade.csv:2: Tcell 'inf' is not a finite number"},
        {"string,module,cell,G\n1,1,2,5\n# x\n1,1,2,7\n",
         "shade.csv:4: string 1, module 1, cell 2 is given twice (also on line 2)"},
        {"string,module,cell,G\n1,1,2,5\x01\n", "shade.csv: binary data"},
    };
    for (const Case &c : table) {
        try {
            read(c.text, array);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const circuit::ShadeError &e) {
            // Only the start of the message is compared, so the reader may add detail after the
            // expected text. An exception of another type is not caught here and fails the test.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << c.text;
        }
    }
}

TEST(ShadeFile, NamesAFileThatCannotBeRead)
{
    EXPECT_THROW(circuit::readShadeFile("/nonexistent/shade.csv", {}), circuit::ShadeError);
    // On Linux a directory can be opened for reading although reading from it fails, so this path
    // covers an error after the open.
    EXPECT_THROW(circuit::readShadeFile("/", {}), circuit::ShadeError);
}

} // namespace
