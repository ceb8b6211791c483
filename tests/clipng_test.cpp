// mirelka-cli --png, run as a user runs it: the picture file and the run's usual report.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the command-line program as a child process and checks the picture that --png leaves
// behind. Each case runs twice, without and with --png, so that standard output can be compared
// byte for byte; exit code, error text and sampled pixels are then checked on the second run.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MIRELKA_CLI), arguments);
    // A timeout after 60 s is recorded as a failure but does not return, so the caller still gets
    // whatever output had arrived.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

int countPixels(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Only exact matches count, alpha included: qRgb gives alpha 255, and a blended edge pixel
        // adds nothing.
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color;
    }
    return count;
}

TEST(CliPng, WritesTheChartAsFarAsTheRunDrewIt)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *message;
        bool written; // a run refused before computing leaves no file
    };
    const Case cases[] = {
        {{}, 0, "", true},
        {{"--S", "0"},
         1,
         "mirelka-cli: the grid search stopped: 不正な浮動小数点数演算命令.\n",
         true}, // fails after the sweep
        {{"--S", "abc"}, 1, "mirelka-cli: --S: 'abc' is not a number.\n", false},
    };
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath("chart.png");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Without this, the picture from an earlier case would still exist and the third case,
        // which expects none, would fail.
        QFile::remove(file);
        const CliRun plain = runCli(c.arguments);
        const CliRun drawn = runCli(c.arguments + QStringList{"--png", file});
        EXPECT_EQ(drawn.exitCode, c.exitCode);
        EXPECT_EQ(drawn.out, plain.out) << "the figures do not change";
        EXPECT_TRUE(drawn.err.contains(c.message)) << drawn.err.toStdString();

        // A mismatch ends the whole test, so later cases do not run.
        ASSERT_EQ(QFile::exists(file), c.written);
        if (!c.written)
            continue;
        const QImage image(file);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(250, 250));
        EXPECT_EQ(image.pixel(25, 110), qRgb(0, 0, 255)) << "the grid";
        EXPECT_EQ(image.pixel(240, 240), qRgb(255, 255, 255)) << "the background";
        EXPECT_GT(countPixels(image, qRgb(255, 0, 0)), 0) << "the curve";
    }
}

TEST(CliPng, ReportsAFileItCannotWrite)
{
    // No other option is given, and a bare run exits with 0 in the test above, so the 1 here comes
    // from the unwritable path.
    const CliRun run = runCli({"--png", "/nonexistent-directory/chart.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.contains("mirelka-cli: cannot write '/nonexistent-directory/chart.png': No such file or directory.\n"))
        << run.err.toStdString();
}

} // namespace
