/*
 * Checks how measured current-voltage tables in text form become a MeasuredCurve, and which
 * message a bad one gets. Texts go through read or errorOf, which present them as a file named
 * "c.csv", so that file and line in a message can be compared word for word. Most tables hold the
 * same six points, sixV and sixI, in another layout, unit or notation. Their currents fall as the
 * voltage rises, so the reader takes them as generated and flips them, and the expected result is
 * negated(sixI). Files on disk and long generated texts are tested at the end.
 */
#include "fit/curvereader.h"
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using fit::CurrentSign;
using fit::CurveError;
using fit::MeasuredCurve;
using fit::ReadOptions;

MeasuredCurve read(const std::string &text, const ReadOptions &options = {})
{
    // The name passed here is the prefix of the messages the tests expect, as in "c.csv:2: ...".
    std::istringstream in(text);
    return fit::readCurve(in, "c.csv", options);
}

// The message of the error reading `text` gives, or "no error".
std::string errorOf(const std::string &text, const ReadOptions &options = {})
{
    // Only CurveError is turned into text. Another exception, such as the std::invalid_argument of
    // a bad column choice, passes through and fails the test.
    try {
        read(text, options);
    } catch (const CurveError &e) {
        return e.what();
    }
    return "no error";
}

ReadOptions columns(const std::string &choice)
{
    ReadOptions o;
    // The choice names the voltage first and the current second: "3,2" reads the voltage from
    // column 3 and the current from column 2.
    std::tie(o.voltage, o.current) = fit::parseColumnChoice(choice);
    return o;
}

// Six points of a generating cell, currents as the equipment writes them (positive).
const std::vector<double> sixV = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
// The last current is negative, so the curve crosses zero between 0.4 V and 0.5 V.
const std::vector<double> sixI = {0.5, 0.49, 0.48, 0.4, 0.2, -0.1};
// Takes its argument by value, so the shared constants keep their sign.
std::vector<double> negated(std::vector<double> v)
{
    for (double &x : v)
        x = -x;
    return v;
}

TEST(CurveReader, ReadsEveryTableLayout)
{
    const std::string rows = "0,0.5\n0.1,0.49\n0.2,0.48\n0.3,0.4\n0.4,0.2\n0.5,-0.1\n";
    // Rewrites each comma as the delimiter and each newline as `end`. This works because the
    // numbers in `rows` use decimal points, so a comma there is always a delimiter.
    const auto with = [&](char delimiter, const std::string &end) {
        std::string t;
        for (char c : rows)
            t += c == ',' ? std::string(1, delimiter) : c == '\n' ? end : std::string(1, c);
        return t;
    };
    const std::string cases[] = {
        rows,
        with(';', "\n"),
        with('\t', "\n"),
        with(' ', "\n"),
        with(',', "\r\n"),
        with(',', "\r"),
        "\xEF\xBB\xBF" + rows,
        "Voltage (V),Current (A)\n" + rows,
        "# measured 2024-05-01\n\n  # lamp at 1000 W/m^2\nV I\n" + with(' ', "\n") + "\n\n",
        "\"V\",\"I\"\n\"0\",\"0.5\"\n0.1 , 0.49\n +0.2,\t+0.48 \n.3,.4\n4e-1,2E-1\n0.5,-1e-1",
        "0  \t 0.5\n0.1\t\t0.49\n", // tab-separated with an empty field: not valid for column 2
    };
    // Stops one short of the end, because the last table is meant to fail and is checked after the
    // loop. In its second row the two tabs enclose an empty second field, which is the current.
    for (std::size_t k = 0; k + 1 < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k]);
        const MeasuredCurve c = read(cases[k]);
        EXPECT_EQ(c.V, sixV);
        EXPECT_EQ(c.I, negated(sixI));
        EXPECT_EQ(c.sign, CurrentSign::Generated);
        EXPECT_FALSE(c.signForced);
    }
    EXPECT_EQ(errorOf(cases[std::size(cases) - 1]), "c.csv:2: the current column is empty");
}

TEST(CurveReader, PicksColumnsByNumberOrHeaderName)
{
    const std::string table = "t,I (A),V (V)\n"
                              "1,0.5,0\n2,0.49,0.1\n3,0.48,0.2\n4,0.4,0.3\n5,0.2,0.4\n6,-0.1,0.5\n";
    // Numbers and names may be mixed, and blanks around a name are ignored. All four choices mean
    // column 3 for the voltage and column 2 for the current.
    for (const char *choice : {"3,2", "V (V),I (A)", "3,I (A)", " V (V) , 2"}) {
        SCOPED_TRACE(choice);
        const MeasuredCurve c = read(table, columns(choice));
        EXPECT_EQ(c.V, sixV);
        EXPECT_EQ(c.I, negated(sixI));
    }
    // numpy's savetxt writes its header as a comment.
    const std::string commented = "# t V I\n1 0 0.5\n2 0.1 0.49\n3 .2 .48\n4 .3 .4\n5 .4 .2\n6 .5 -.1\n";
    EXPECT_EQ(read(commented, columns("V,I")).V, sixV);
    EXPECT_EQ(read(commented, columns("2,3")).I, negated(sixI));
    // Header words holding a delimiter, split the way the tab-separated rows are.
    const std::string tabs = "Voltage; V\tCurrent; A\n0\t0.5\n0.1\t0.49\n0.2\t0.48\n0.3\t0.4\n0.4\t0.2\n0.5\t-0.1\n";
    // The semicolons belong to the names here: the rows are split at tabs, so the header has two
    // fields and not four.
    EXPECT_EQ(read(tabs, columns("Voltage; V,Current; A")).V, sixV);

    EXPECT_EQ(errorOf(table, columns("U,I (A)")), "c.csv:1: no column named 'U' in the header");
    EXPECT_EQ(errorOf("V,V,I\n" + table.substr(table.find('\n') + 1), columns("V,I")),
              "c.csv:1: two columns named 'V' in the header");
    EXPECT_EQ(errorOf("1,2\n", columns("V,I")), "c.csv:1: no header line to find the column 'V' in");
    // A name can be matched only against the header, so this clash is reported with the header's
    // line. Two equal numbers clash whatever the table holds, and the next message has no line.
    EXPECT_EQ(errorOf(table, columns("2,I (A)")), "c.csv:1: the voltage and the current are the same column");
    EXPECT_EQ(errorOf(table, columns("2,2")), "c.csv: the voltage and the current are the same column");
    EXPECT_EQ(errorOf(table, columns("1,4")), "c.csv:2: no column 4 for the current; the row has 3");

    // One choice too few, one too many, a column 0 although counting starts at 1, an empty name
    // and a number too large.
    for (const char *bad : {"1", "1,2,3", "0,1", ",2", "1,9999999"})
        EXPECT_THROW(fit::parseColumnChoice(bad), std::invalid_argument) << bad;
}

TEST(CurveReader, TellsTheSignByTheCurrentsTrend)
{
    // Unsorted, with repeated voltages.
    const std::string generated = "0.3,0.4\n-0.01,0.5\n0.5,-0.1\n0.3,0.41\n0.2,0.48\n0.6,-0.5\n";
    MeasuredCurve c = read(generated);
    EXPECT_EQ(c.sign, CurrentSign::Generated);
    // The order of the rows and the repeated 0.3 V are kept; only the signs change. The table
    // below holds the same curve with its signs already turned and must give the same currents.
    EXPECT_EQ(c.I, (std::vector<double>{-0.4, -0.5, 0.1, -0.41, -0.48, 0.5}));

    const std::string model = "0.3,-0.4\n-0.01,-0.5\n0.5,0.1\n0.3,-0.41\n0.2,-0.48\n0.6,0.5\n";
    c = read(model);
    EXPECT_EQ(c.sign, CurrentSign::Model);
    EXPECT_EQ(c.I, (std::vector<double>{-0.4, -0.5, 0.1, -0.41, -0.48, 0.5}));

    ReadOptions forced;
    // A given sign overrides the trend: these currents would be taken as they are, but now -0.4
    // becomes 0.4.
    forced.sign = CurrentSign::Generated;
    c = read(model, forced);
    EXPECT_EQ(c.sign, CurrentSign::Generated);
    EXPECT_TRUE(c.signForced);
    EXPECT_EQ(c.I.front(), 0.4);

    // The direction in which the current moves with the voltage decides, not its sign at one
    // point. In the sixth table every current is positive, but they fall from 0.5 to 0.38, so it
    // counts as generated; the last is its mirror image.
    const struct {
        const char *text;
        CurrentSign sign;
    } cases[] = {
        {"-0.1,0.1\n0.1,-0.3\n0.2,1\n0.3,2\n0.4,3\n0.5,4\n", CurrentSign::Model},
        {"0,0\n0.1,-0.01\n0.2,-0.1\n0.3,-1\n0.4,-3\n0.5,-9\n", CurrentSign::Generated},
        {"0,0\n0.1,0.01\n0.2,0.1\n0.3,1\n0.4,3\n0.5,9\n", CurrentSign::Model},
        // Dark curves whose offset at 0 V has the other sign than their forward branch.
        {"-0.2,-1e-8\n0,2e-9\n0.2,1e-7\n0.4,5e-5\n0.5,2e-3\n0.6,4e-2\n", CurrentSign::Model},
        {"-0.2,1e-8\n0,-2e-9\n0.2,-1e-7\n0.4,-5e-5\n0.5,-2e-3\n0.6,-4e-2\n", CurrentSign::Generated},
        // An illuminated curve that stops short of Voc, in either sign.
        {"0,0.5\n0.1,0.5\n0.2,0.499\n0.3,0.49\n0.4,0.45\n0.45,0.38\n", CurrentSign::Generated},
        {"0,-0.5\n0.1,-0.5\n0.2,-0.499\n0.3,-0.49\n0.4,-0.45\n0.45,-0.38\n", CurrentSign::Model},
    };
    for (const auto &k : cases)
        EXPECT_EQ(read(k.text).sign, k.sign) << k.text;
}

// Rows of sixV/sixI written in another unit: "V·scale,I·scale".
std::string rowsIn(double voltageScale, double currentScale, const std::string &delimiter = ",")
{
    // A column of 0 before and one of 9 after the pair make four columns, so the reader cannot go
    // by position and needs the header.
    std::string rows;
    for (std::size_t k = 0; k < sixV.size(); ++k)
        rows += "0" + delimiter + fp::shortestText(sixV[k] * voltageScale) + delimiter +
                fp::shortestText(sixI[k] * currentScale) + delimiter + "9\n";
    return rows;
}

TEST(CurveReader, FindsTheColumnsByTheirNamesAndUnits)
{
    // The brief's fault: time first, then V, I and P.
    const std::string timed = "time_s,V,I,P\n1,0,0.5,0\n2,0.1,0.49,0.049\n3,0.2,0.48,0.096\n4,0.3,0.4,0.12\n"
                              "5,0.4,0.2,0.08\n6,0.5,-0.1,-0.05\n";
    // Taking the first two columns would give voltages of 1 to 6, the times.
    const MeasuredCurve c = read(timed);
    EXPECT_EQ(c.V, sixV);
    EXPECT_EQ(c.I, negated(sixI));

    // A scale of 1e3 goes with a header in milli units: 0.5 V is written as 500 under "U / mV" and
    // has to come back as 0.5. The micro literals are split before the A because it is a
    // hexadecimal digit and would otherwise be read as part of the \x escape.
    const struct {
        std::string header;
        double voltageScale, currentScale; // what the rows are multiplied by
    } cases[] = {
        {"t,Voltage (V),Current (A),T", 1, 1},
        {"t;U / mV;I / mA;x", 1e3, 1e3},
        {"t\tSpannung [V]\tStrom [µA]\tx", 1, 1e6},
        {"t,tension (kV),courant (nA),x", 1e-3, 1e9},
        {"t,VOLTAGE_mV,current_uA,x", 1e3, 1e6},
        {"t,mV,mA,x", 1e3, 1e3},
        {"t,\"V (V)\",\"I (\xCE\xBC"
         "A)\",x",
         1, 1e6},
        {"t,V (V),I (\xB5"
         "A),x",
         1, 1e6}, // Latin-1
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.header);
        // The rows have to use the delimiter of their header. Semicolon and tab are looked for
        // first, and the comma is what remains.
        const std::string delimiter = k.header.find(';') != std::string::npos    ? ";"
                                      : k.header.find('\t') != std::string::npos ? "\t"
                                                                                 : ",";
        const MeasuredCurve m = read(k.header + "\n" + rowsIn(k.voltageScale, k.currentScale, delimiter));
        // An ASSERT, since the loop below indexes m.V and m.I up to the size of sixV.
        ASSERT_EQ(m.V.size(), sixV.size());
        for (std::size_t i = 0; i < sixV.size(); ++i) {
            // The scaled numbers were rounded when they were written, so a small tolerance is
            // allowed, unlike in the comparisons of whole vectors.
            EXPECT_NEAR(m.V[i], sixV[i], 1e-15);
            EXPECT_NEAR(m.I[i], -sixI[i], 1e-15);
        }
    }
    const MeasuredCurve swapped = read("t,I in mA,Voltage in V,x\n1,500,0,1\n2,490,0.1,1\n3,480,0.2,1\n"
                                       "4,400,0.3,1\n5,200,0.4,1\n6,-100,0.5,1\n");
    // The current stands before the voltage here, so the names must win over the order. The
    // comparison is exact: 490 mA has to give the same double as the literal 0.49.
    EXPECT_EQ(swapped.V, sixV);
    EXPECT_EQ(swapped.I, negated(sixI));

    // Chosen columns keep the header's units; --units overrides them.
    const std::string milli = "t,U (mV),I (mA)\n" + rowsIn(1e3, 1e3);
    EXPECT_NEAR(read(milli, columns("2,3")).V[5], 0.5, 1e-15);
    ReadOptions units = columns("2,3");
    units.units = fit::parseUnitChoice("V,mA");
    // The header says mV, but the given unit is V, so the written 500 stays 500 instead of
    // becoming 0.5.
    EXPECT_EQ(read(milli, units).V[5], 500);
    EXPECT_NEAR(read(milli, units).I[0], -0.5, 1e-15);
    ReadOptions automatic;
    automatic.units = fit::parseUnitChoice("kV,A");
    // Units can be given without choosing columns: 1 in kV is read as 1000 V.
    EXPECT_EQ(read("V,I\n0,0.5\n1,0.49\n2,0.48\n3,0.4\n4,0.2\n5,-0.1\n", automatic).V[1], 1000);

    // Without a usable header the line named is that of the first numeric row: 1 where the text
    // starts with numbers, 2 below "a,b,c,d". A unit that does not fit its column is refused
    // rather than read as volts or amperes.
    const struct {
        std::string text;
        ReadOptions options;
        std::string message;
    } refused[] = {
        {"1,0,0.5,9\n" + rowsIn(1, 1),
         {},
         "c.csv:1: 4 columns and no header naming the voltage and the current; "
         "choose them with --columns V,I"},
        {"a,b,c,d\n" + rowsIn(1, 1),
         {},
         "c.csv:2: 4 columns and no header naming the voltage and the current; "
         "choose them with --columns V,I"},
        {"t,V,U,I\n" + rowsIn(1, 1),
         {},
         "c.csv:1: several voltage columns ('V', 'U'); choose the voltage and the "
         "current column with --columns V,I"},
        {"t,V (V),J (mA/cm2),x\n" + rowsIn(1, 1), columns("2,3"),
         "c.csv:1: the current column's unit 'mA/cm2' is not A, mA, µA or nA; give the units with --units V,A"},
        {"t,V (mA),I (A),x\n" + rowsIn(1, 1),
         {},
         "c.csv:1: the voltage column's unit 'mA' is not V, mV, µV or kV; give the units with --units V,A"},
    };
    for (const auto &k : refused)
        EXPECT_EQ(errorOf(k.text, k.options), k.message) << k.text;
    // Units are held as powers of ten: mV is -3 and nA is -9. The literal is split for the same
    // reason as in the headers above.
    EXPECT_EQ(fit::parseUnitChoice(" mV , \xC2\xB5"
                                   "A")
                  .voltage,
              -3);
    EXPECT_EQ(fit::parseUnitChoice("kV,nA").current, -9);
    // Both units are needed, voltage first, and capitals matter: "MV" is not taken for mV.
    for (const char *bad : {"mV", "mA,mV", "V,A,A", "MV,A", "x,A", ""})
        EXPECT_THROW(fit::parseUnitChoice(bad), std::invalid_argument) << bad;
}

TEST(CurveReader, ReadsDecimalCommas)
{
    // Only the space-separated table is read with this option set. In the others the commas are
    // recognised as decimal from the table itself, even where the first two rows use points.
    ReadOptions comma;
    comma.decimalComma = true;
    const struct {
        std::string text;
        ReadOptions options;
    } cases[] = {
        {"U;I\n0;0,5\n0,1;0,49\n0,2;0,48\n0,3;0,4\n0,4;0,2\n0,5;-0,1\n", {}},
        {"0\t0,5\n0,1\t0,49\n0,2\t0,48\n0,3\t0,4\n0,4\t0,2\n0,5\t-0,1\n", {}},
        {"0 0,5\n0,1  0,49\n0,2 0,48\n0,3 0,4\n0,4 0,2\n0,5 -0,1\n", comma},
        {"0;0.5\n0.1;0.49\n0,2;0,48\n0,3;0,4\n0,4;0,2\n0,5;-0,1\n", {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        const MeasuredCurve c = read(k.text, k.options);
        EXPECT_EQ(c.V, sixV);
        EXPECT_EQ(c.I, negated(sixI));
    }
    // Commas as delimiters stay delimiters; a number with two commas is no number.
    EXPECT_EQ(read("0,0.5\n0.1,0.49\n0.2,0.48\n0.3,0.4\n0.4,0.2\n0.5,-0.1\n").V, sixV);
    // The bad number is reported although the table has only two rows: a row is checked before the
    // number of points is.
    EXPECT_EQ(errorOf("0;0,5\n0,1;0,4,9\n"), "c.csv:2: '0,4,9' in the current column is not a number");
}

TEST(CurveReader, SkipsMetadataLinesAndReportsTheConditions)
{
    const std::string rows = "0,0.5\n0.1,0.49\n0.2,0.48\n0.3,0.4\n0.4,0.2\n0.5,-0.1\n";
    // Expected values are in W/m^2 and kelvin. 80 mW/cm² is 800 W/m^2, 0,5 suns is 500, and 77 °F
    // is 25 °C or 298.15 K. A temperature without a unit counts as Celsius, so 45 gives 318.15. An
    // ambient temperature or an illuminance in lux gives no condition.
    const struct {
        std::string preamble;
        std::optional<double> G, T;
    } cases[] = {
        {"Instrument: XY-200\nIrradiance: 1000 W/m2\nTemperature: 25 °C\nOperator: A. Nowak\nV,I\n", 1000, 298.15},
        {"Irradiance = 80 mW/cm²\nCell temperature (K) = 310\n", 800, 310},
        {"# Irradiance;0,5 suns\n# T: 45\nVoltage (V),Current (A)\n", 500, 318.15},
        {"Einstrahlung: 1,2 kW/m2\nTemperatur: 77 °F\n", 1200, 298.15},
        {"Ambient temperature: 20 °C\nIrradiance: 900 lux\nDate: 2024-05-01\n", std::nullopt, std::nullopt},
        {"Temperature,25,C\nIrradiance,1000,W/m2\n", 1000, 298.15},
        {"", std::nullopt, std::nullopt},
        // Thousands grouped in a table of decimal points; Latin-1 degree and square signs.
        {"Irradiance: 1,000 W/m2\nTemperature: 25 \xB0"
         "C\n",
         1000, 298.15},
        {"Irradiance: 1,000.5 W/m2\nTemperature: 25 \xBA"
         "C\n",
         1000.5, 298.15},
        {"Bestrahlungsst\xE4rke: 1.000,5 W/m\xB2\n", 1000.5, std::nullopt},
        {"\xC9"
         "clairement: 800 W/m\xB2\n",
         800, std::nullopt},
        {"\xE9"
         "clairement (W/m2): 800\n",
         800, std::nullopt},
        {"Éclairement: 0,8 kW/m²\n", 800, std::nullopt},
        {"Irradiance = 80 mW/cm\xB2\nT = 77 \xB0"
         "F\n",
         800, 298.15},
        {"Irradiance: 1,000,000 mW/m2\n", std::nullopt, std::nullopt},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.preamble);
        const MeasuredCurve c = read(k.preamble + rows);
        EXPECT_EQ(c.V, sixV);
        EXPECT_EQ(c.I, negated(sixI));
        // Presence is compared first, and the values only where both exist, so a condition that
        // was missed fails the test instead of dereferencing an empty optional.
        EXPECT_EQ(c.irradiance.has_value(), k.G.has_value());
        if (k.G && c.irradiance)
            EXPECT_NEAR(*c.irradiance, *k.G, 1e-9);
        EXPECT_EQ(c.temperature.has_value(), k.T.has_value());
        if (k.T && c.temperature)
            EXPECT_NEAR(*c.temperature, *k.T, 1e-9);
    }
    // Names chosen from a header below metadata lines.
    EXPECT_EQ(read("Irradiance: 1000 W/m2\nt,V,I\n1,0,0.5\n2,0.1,0.49\n3,0.2,0.48\n4,0.3,0.4\n5,0.4,0.2\n6,0.5,-0.1\n",
                   columns("V,I"))
                  .V,
              sixV);
}

// "1,000" is a thousand above a table of decimal points and one above a table of decimal
// commas; a condition that cannot be read, or an irradiance out of the plausible range, is named.
TEST(CurveReader, WarnsOfConditionsItCannotTrust)
{
    // The same points twice, with decimal points and with decimal commas. The notation of the
    // table settles how "1,000" in a line above it is read.
    const std::string points = "0,0.5\n0.1,0.49\n0.2,0.48\n0.3,0.4\n0.4,0.2\n0.5,-0.1\n";
    const std::string commas = "0;0,5\n0,1;0,49\n0,2;0,48\n0,3;0,4\n0,4;0,2\n0,5;-0,1\n";
    // An implausible irradiance is still returned, along with its warning: 0,8 gives 0.8. One that
    // cannot be read leaves the optional empty.
    const struct {
        std::string text;
        std::optional<double> G;
        std::vector<std::string> warnings;
    } cases[] = {
        {"Irradiance: 1,000 W/m2\n" + points, 1000, {}},
        {"Irradiance: 1,000 W/m2\n" + commas,
         1,
         {"c.csv:1: an irradiance of 1 W/m^2 ('Irradiance: 1,000 W/m2') lies outside 10 to 2000 W/m^2; check its "
          "number and unit"}},
        {"Irradiance: 0,8\n" + commas,
         0.8,
         {"c.csv:1: an irradiance of 0.8 W/m^2 ('Irradiance: 0,8') lies outside 10 to 2000 W/m^2; check its number "
          "and unit"}},
        {"Irradiance: 2500 W/m2\n" + points,
         2500,
         {"c.csv:1: an irradiance of 2500 W/m^2 ('Irradiance: 2500 W/m2') lies outside 10 to 2000 W/m^2; check its "
          "number and unit"}},
        {"# lab 3\nTemperature: 25 \xC2\xB0K\nIrradiance: 1000 W/m2\n" + points,
         1000,
         {"c.csv:2: the temperature in 'Temperature: 25 \xC2\xB0K' cannot be read (its number or unit), so it is not "
          "used"}},
        {"Irradiance: 1.000.000\n" + points,
         std::nullopt,
         {"c.csv:1: the irradiance in 'Irradiance: 1.000.000' cannot be read (its number or unit), so it is not used"}},
        {"t,V,I\n1,0,0.5\n2,0.1,0.49\n3,0.2,0.48\n4,0.3,0.4\n5,0.4,0.2\n6,0.5,-0.1\n", std::nullopt, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Only the last table, with its time column, is read with chosen columns. It shows that a
        // table without conditions draws no warning.
        const MeasuredCurve curve = read(c.text, c.text.starts_with("t,V") ? columns("V,I") : ReadOptions{});
        EXPECT_EQ(curve.irradiance.has_value(), c.G.has_value());
        if (c.G && curve.irradiance)
            EXPECT_NEAR(*curve.irradiance, *c.G, 1e-9);
        // The whole list is compared, so an empty one demands that nothing was warned of.
        EXPECT_EQ(curve.warnings, c.warnings);
    }
}

TEST(CurveReader, RefusesBadInputWithFileAndLine)
{
    const std::string five = "0,1\n0.1,1\n0.2,0.9\n0.3,0.5\n0.4,0\n";
    // Texts with zero bytes are built with an explicit length, because a std::string made from a
    // plain literal would end at the first one. When both fields of a row are bad, the voltage is
    // reported first. A long field is cut to 40 characters in the message, and the last text is
    // one byte over the limit of 1 << 20.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "c.csv: the file is empty"},
        {"\xEF\xBB\xBF", "c.csv: the file is empty"},
        {"\n \n# only a comment\n", "c.csv: no numeric rows"},
        {"V,I\n", "c.csv: no numeric rows"},
        {five, "c.csv: only 5 points; a fit needs at least 6"},
        {five + "0.5,abc\n", "c.csv:6: 'abc' in the current column is not a number"},
        {"V,I\nVolt,Amp\n", "c.csv: no numeric rows"},
        {five + "0.5\n", "c.csv:6: only one column; a row needs a voltage and a current"},
        {five + "0.5,nan\n", "c.csv:6: NaN in the current column"},
        {five + "-inf,1\n", "c.csv:6: infinity in the voltage column"},
        {five + "0.5,1e999\n", "c.csv:6: '1e999' in the current column is out of range"},
        {five + "1e-400,1\n", "c.csv:6: '1e-400' in the voltage column is out of range"},
        {five + "0.5,0x1p3\n", "c.csv:6: '0x1p3' in the current column is not a number"},
        {five + "0.5,1e\n", "c.csv:6: '1e' in the current column is not a number"},
        {"0;0,5,1\n", "c.csv:1: '0,5,1' in the current column is not a number"},
        {five + "," + std::string(60, '7') + "x\n", "c.csv:6: the voltage column is empty"},
        {five + "1," + std::string(60, '7') + "x\n",
         "c.csv:6: '" + std::string(40, '7') + "…' in the current column is not a number"},
        {"0,1\n0.1,1\n0.2,1\n0.3,1\n0.4,1\n0.5,1\n", "c.csv: all currents are equal"},
        {"0.5,1\n0.5,2\n0.5,3\n0.5,4\n0.5,5\n0.5,6\n", "c.csv: all voltages are equal"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "c.csv: binary data, not a text table"},
        {std::string("0,1\n\0", 5), "c.csv: binary data, not a text table"},
        {std::string("\xFF\xFE"
                     "0\0,\0"
                     "1\0",
                     8),
         "c.csv: UTF-16 text; save the file as UTF-8"},
        {std::string(5000, '\n') + "0,1\x01\n", "c.csv:5001: binary data, byte 0x01"},
        {std::string((1 << 20) + 1, '1'), "c.csv:1: a line longer than 1048576 bytes"},
    };
    // Only the first 80 characters are printed on failure, as one of the texts is more than a
    // megabyte long.
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.text.substr(0, 80);
}

TEST(CurveReader, ReadsFilesAndReportsFilesItCannotRead)
{
    const auto dir = std::filesystem::temp_directory_path() / "curvereader_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "curve.txt").string();
    {
        // Binary mode writes the CRLF pairs unchanged on every platform. The inner block closes
        // the stream, so the data is on disk before the file is read.
        std::ofstream out(path, std::ios::binary);
        out << "V\tI\r\n0\t0.5\r\n0.1\t0.49\r\n0.2\t0.48\r\n0.3\t0.4\r\n0.4\t0.2\r\n0.5\t-0.1\r\n";
    }
    EXPECT_EQ(fit::readCurveFile(path).V, sixV);

    const auto messageOf = [](const std::string &p) {
        try {
            fit::readCurveFile(p);
        } catch (const CurveError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The end of this message is the system's own text for a missing file, so the check depends on
    // the platform's wording.
    EXPECT_EQ(messageOf((dir / "missing.csv").string()),
              (dir / "missing.csv").string() + ": cannot open the file: No such file or directory");
    EXPECT_EQ(messageOf(dir.string()), dir.string() + ": is a directory, not a file");
    std::filesystem::remove_all(dir);
}

// Texts that cross the reader's 64 KiB chunks anywhere, CRLF split between two of them among
// them, and the shortest round-trip texts of random doubles: every value read back bit for bit.
TEST(CurveReader, ReadsLongFilesExactly)
{
    // A fixed seed gives the same generator output on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<double> V, I;
    std::string text = "V,I\r\n";
    char buffer[64];
    for (int k = 0; k < 40000; ++k) {
        // The shift clears the sign bit and the top exponent bit, which keeps the magnitude below
        // 2 but lets it be extremely small. The factor then makes the voltages of even k negative.
        const double v = std::bit_cast<double>(random() >> 2) * (k % 2 ? 1 : -1);
        const double i = std::uniform_real_distribution<double>(-1, 1)(random);
        V.push_back(std::isfinite(v) ? v : 0.25);
        I.push_back(i);
        // Without a precision std::to_chars writes the shortest text that reads back as the same
        // double, and it adds no terminating zero, so the returned pointer marks the end.
        text.append(buffer, std::to_chars(buffer, buffer + 64, V.back()).ptr);
        // Every third row uses a semicolon and the others a comma with a blank, while line ends
        // alternate between LF and CRLF, so one text mixes them all.
        text += k % 3 ? ", " : ";";
        text.append(buffer, std::to_chars(buffer, buffer + 64, i).ptr);
        text += k % 2 ? "\r\n" : "\n";
    }
    ReadOptions model;
    // Random currents have no trend to tell the sign by, and the model's sign leaves them as
    // written, which the comparison of bits needs.
    model.sign = CurrentSign::Model;
    const MeasuredCurve c = read(text, model);
    // Stops here if the counts differ, because the loop indexes both curves.
    ASSERT_EQ(c.V.size(), V.size());
    for (std::size_t k = 0; k < V.size(); ++k) {
        // Comparing the bits is stricter than ==, which would let -0.0 pass for 0.0.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(c.V[k]), std::bit_cast<std::uint64_t>(V[k])) << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(c.I[k]), std::bit_cast<std::uint64_t>(I[k])) << k;
    }
    EXPECT_EQ(errorOf(text + "1,x\n"), "c.csv:40002: 'x' in the current column is not a number");

    // A CRLF whose two bytes fall on either side of the end of a 64 KiB block is one line end.
    for (std::size_t length = 65530; length <= 65540; ++length) {
        const std::string crlf = "#" + std::string(length - 1, 'c') + "\r\n0,1\r\n0.1,x\r\n";
        EXPECT_EQ(errorOf(crlf), "c.csv:3: 'x' in the current column is not a number") << length;
    }
}

} // namespace
