#include "fit/curvereader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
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
    std::istringstream in(text);
    return fit::readCurve(in, "c.csv", options);
}

// The message of the error reading `text` gives, or "no error".
std::string errorOf(const std::string &text, const ReadOptions &options = {})
{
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
    std::tie(o.voltage, o.current) = fit::parseColumnChoice(choice);
    return o;
}

// Six points of a generating cell, currents as the equipment writes them (positive).
const std::vector<double> sixV = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
const std::vector<double> sixI = {0.5, 0.49, 0.48, 0.4, 0.2, -0.1};
std::vector<double> negated(std::vector<double> v)
{
    for (double &x : v)
        x = -x;
    return v;
}

TEST(CurveReader, ReadsEveryTableLayout)
{
    const std::string rows = "0,0.5\n0.1,0.49\n0.2,0.48\n0.3,0.4\n0.4,0.2\n0.5,-0.1\n";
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
    EXPECT_EQ(read(tabs, columns("Voltage; V,Current; A")).V, sixV);

    EXPECT_EQ(errorOf(table, columns("U,I (A)")), "c.csv:1: no column named 'U' in the header");
    EXPECT_EQ(errorOf("V,V,I\n" + table, columns("V,I")), "c.csv:1: two columns named 'V' in the header");
    EXPECT_EQ(errorOf("1,2\n", columns("V,I")), "c.csv:1: no header line to find the column 'V' in");
    EXPECT_EQ(errorOf(table, columns("2,I (A)")), "c.csv:1: the voltage and the current are the same column");
    EXPECT_EQ(errorOf(table, columns("2,2")), "c.csv: the voltage and the current are the same column");
    EXPECT_EQ(errorOf(table, columns("1,4")), "c.csv:2: no column 4 for the current; the row has 3");

    for (const char *bad : {"1", "1,2,3", "0,1", ",2", "1,9999999"})
        EXPECT_THROW(fit::parseColumnChoice(bad), std::invalid_argument) << bad;
}

TEST(CurveReader, TellsTheSignByThePointNearestZeroVolts)
{
    // Unsorted, with repeated voltages; the nearest point to 0 V is at -0.01 V.
    const std::string generated = "0.3,0.4\n-0.01,0.5\n0.5,-0.1\n0.3,0.41\n0.2,0.48\n0.6,-0.5\n";
    MeasuredCurve c = read(generated);
    EXPECT_EQ(c.sign, CurrentSign::Generated);
    EXPECT_EQ(c.I, (std::vector<double>{-0.4, -0.5, 0.1, -0.41, -0.48, 0.5}));

    const std::string model = "0.3,-0.4\n-0.01,-0.5\n0.5,0.1\n0.3,-0.41\n0.2,-0.48\n0.6,0.5\n";
    c = read(model);
    EXPECT_EQ(c.sign, CurrentSign::Model);
    EXPECT_EQ(c.I, (std::vector<double>{-0.4, -0.5, 0.1, -0.41, -0.48, 0.5}));

    ReadOptions forced;
    forced.sign = CurrentSign::Generated;
    c = read(model, forced);
    EXPECT_EQ(c.sign, CurrentSign::Generated);
    EXPECT_TRUE(c.signForced);
    EXPECT_EQ(c.I.front(), 0.4);

    // Points equally near 0 V count together; no current there: the forward branch decides.
    EXPECT_EQ(read("-0.1,0.1\n0.1,-0.3\n0.2,1\n0.3,2\n0.4,3\n0.5,4\n").sign, CurrentSign::Model);
    EXPECT_EQ(read("0.1,-0.3\n-0.1,0.1\n0.2,1\n0.3,2\n0.4,3\n0.5,4\n").sign, CurrentSign::Model);
    EXPECT_EQ(read("0,0\n0.1,-0.01\n0.2,-0.1\n0.3,-1\n0.4,-3\n0.5,-9\n").sign, CurrentSign::Generated);
    EXPECT_EQ(read("0,0\n0.1,0.01\n0.2,0.1\n0.3,1\n0.4,3\n0.5,9\n").sign, CurrentSign::Model);
}

TEST(CurveReader, RefusesBadInputWithFileAndLine)
{
    const std::string five = "0,1\n0.1,1\n0.2,0.9\n0.3,0.5\n0.4,0\n";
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
        {"V,I\nVolt,Amp\n", "c.csv:2: 'Volt' in the voltage column is not a number"},
        {five + "0.5\n", "c.csv:6: only one column; a row needs a voltage and a current"},
        {five + "0.5,nan\n", "c.csv:6: NaN in the current column"},
        {five + "-inf,1\n", "c.csv:6: infinity in the voltage column"},
        {five + "0.5,1e999\n", "c.csv:6: '1e999' in the current column is out of range"},
        {five + "1e-400,1\n", "c.csv:6: '1e-400' in the voltage column is out of range"},
        {five + "0.5,0x1p3\n", "c.csv:6: '0x1p3' in the current column is not a number"},
        {five + "0.5,1e\n", "c.csv:6: '1e' in the current column is not a number"},
        {"0;0,5\n", "c.csv:1: '0,5' in the current column is not a number; the decimal separator is the point"},
        {five + "," + std::string(60, '7') + "x\n", "c.csv:6: the voltage column is empty"},
        {five + "1," + std::string(60, '7') + "x\n",
         "c.csv:6: '" + std::string(40, '7') + "…' in the current column is not a number"},
        {"0,1\n0.1,1\n0.2,1\n0.3,1\n0.4,1\n0.5,1\n", "c.csv: all currents are equal"},
        {"0.5,1\n0.5,2\n0.5,3\n0.5,4\n0.5,5\n0.5,6\n", "c.csv: all voltages are equal"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "c.csv: binary data, not a text table"},
        {std::string("0,1\n\0", 5), "c.csv: binary data, not a text table"},
        {std::string("\xFF\xFE" "0\0,\0" "1\0", 8), "c.csv: UTF-16 text; save the file as UTF-8"},
        {std::string(5000, '\n') + "0,1\x01\n", "c.csv:5001: binary data, byte 0x01"},
        {std::string((1 << 20) + 1, '1'), "c.csv:1: a line longer than 1048576 bytes"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.text.substr(0, 80);
}

TEST(CurveReader, ReadsFilesAndReportsFilesItCannotRead)
{
    const auto dir = std::filesystem::temp_directory_path() / "curvereader_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "curve.txt").string();
    {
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
    EXPECT_EQ(messageOf((dir / "missing.csv").string()),
              (dir / "missing.csv").string() + ": cannot open the file: No such file or directory");
    EXPECT_EQ(messageOf(dir.string()), dir.string() + ": is a directory, not a file");
    std::filesystem::remove_all(dir);
}

// Texts that cross the reader's 64 KiB chunks anywhere, CRLF split between two of them among
// them, and the shortest round-trip texts of random doubles: every value read back bit for bit.
TEST(CurveReader, ReadsLongFilesExactly)
{
    std::mt19937_64 random(7);
    std::vector<double> V, I;
    std::string text = "V,I\r\n";
    char buffer[64];
    for (int k = 0; k < 40000; ++k) {
        const double v = std::bit_cast<double>(random() >> 2) * (k % 2 ? 1 : -1);
        const double i = std::uniform_real_distribution<double>(-1, 1)(random);
        V.push_back(std::isfinite(v) ? v : 0.25);
        I.push_back(i);
        text.append(buffer, std::to_chars(buffer, buffer + 64, V.back()).ptr);
        text += k % 3 ? ", " : ";";
        text.append(buffer, std::to_chars(buffer, buffer + 64, i).ptr);
        text += k % 2 ? "\r\n" : "\n";
    }
    ReadOptions model;
    model.sign = CurrentSign::Model;
    const MeasuredCurve c = read(text, model);
    ASSERT_EQ(c.V.size(), V.size());
    for (std::size_t k = 0; k < V.size(); ++k) {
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
