/*
 * Runs the batch fit from files on disk to finished rows. It writes curves and a manifest to a
 * temporary directory, reads the manifest back, and compares each fitted row with a separate
 * fitCurve() on the same file and temperature. An entry that cannot be read must give a row with
 * an error and leave the others alone. The directory has to outlive the cancelled run and is
 * removed last.
 */
#include "fit/fiteach.h"
#include "report/eachrows.h"
#include "model/exactcell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Three noisy curves of one cell at three temperatures, a missing file and a file that is no
// table, listed in a manifest: every row as the single fit gives it, with 1 and 3 threads.
TEST(FitEach, RowsAreTheSingleFitsInTheManifestsOrder)
{
    const auto dir = std::filesystem::temp_directory_path() / "fiteach_test";
    std::filesystem::create_directories(dir);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 2e-5);
    std::string manifest = "file,G,T\n";
    for (const double T : {290.0, 305.0, 320.0}) {
        // The saturation current grows with the square of T / 290, from 1e-11 at 290 K to about
        // 1.22e-11 at 320 K, so the three curves differ in more than temperature.
        const model::ExactCell cell({1, 1e-11 * (T / 290) * (T / 290), 0.03, 0.5, 2000, 1.3, T});
        const std::string name = "c" + std::to_string(static_cast<int>(T)) + ".csv";
        std::ofstream out(dir / name);
        out << "V,I\n";
        for (int k = 0; k <= 60; ++k)
            out << (-0.1 + k * 0.013) << ',' << -(cell.current(-0.1 + k * 0.013) + noise(random)) << '\n';
        manifest += name + ",1000," + std::to_string(T) + "\n";
        // Placed after the second curve, the failing entries become rows 2 and 3 with good rows on
        // both sides. The checks by index further down rely on this.
        if (T == 305.0)
            manifest += "missing.csv,1000,300\nbad.csv,800,300\n";
    }
    // Each unnamed stream closes at the end of its statement, so the contents are on disk before
    // readManifest() runs.
    std::ofstream(dir / "bad.csv") << "V,I\n0,1\n1,x\n";
    std::ofstream(dir / "m.csv") << manifest;

    const std::vector<fit::ManifestEntry> entries = fit::readManifest((dir / "m.csv").string());
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        fit::EachSettings settings;
        settings.fit.S = 1;
        settings.jobs = jobs;
        std::size_t reported = 0;
        settings.progress = [&](std::size_t done) { reported = std::max(reported, done); };
        const std::vector<fit::EachRow> rows = fit::fitEach(entries, settings);
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(reported, 5u);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].entry.file, entries[k].file);
            if (entries[k].file == "missing.csv" || entries[k].file == "bad.csv") {
                EXPECT_FALSE(rows[k].result);
                EXPECT_FALSE(rows[k].error.empty());
                continue;
            }
            fit::FitOptions options;
            options.S = 1;
            options.T = entries[k].T;
            const fit::FitResult single = fit::fitCurve(fit::readCurveFile(entries[k].path), options);
            ASSERT_TRUE(rows[k].result) << rows[k].error;
            // Compared for exact equality: the thread count must not change even the last bit of a
            // fit.
            EXPECT_EQ(rows[k].result->cell.Jo, single.cell.Jo);
            EXPECT_EQ(rows[k].result->cell.n, single.cell.n);
            EXPECT_EQ(rows[k].result->cell.T, entries[k].T);
            EXPECT_EQ(rows[k].result->rmse, single.rmse);
        }
        EXPECT_EQ(rows[3].error, (dir / "bad.csv").string() + ":3: 'x' in the current column is not a number");
        const std::string failed = report::eachRowText(rows[2]);
        EXPECT_EQ(failed, "missing.csv,1000,300,,,,,,,,,,,,," + (dir / "missing.csv").string() +
                              ": cannot open the file: No such file or directory\n");
        const std::string fitted = report::eachRowText(rows[0]), header = report::eachHeader();
        EXPECT_EQ(std::count(fitted.begin(), fitted.end(), ','), std::count(header.begin(), header.end(), ','));
    }

    // Cancelled before the start: no row is fitted, none fails.
    fit::EachSettings cancelled;
    cancelled.cancelled = [] { return true; };
    for (const fit::EachRow &row : fit::fitEach(entries, cancelled))
        EXPECT_TRUE(!row.result && row.error.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
