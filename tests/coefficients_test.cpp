#include "fit/coefficients.h"
#include "fit/curvemanifest.h"
#include "fit/iec60891.h"
#include "model/exactcell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double Tref = 298.15;

// A 100 cm² silicon cell across conditions: Jph in proportion to G and rising by 0.05 %/K, Jo
// with the T³·exp(−Eg/kT) law (Eg 1.121 eV).
model::CellParameters cellAt(double G, double T)
{
    constexpr double Eg = 1.121, k = 8.617333262e-5;
    model::CellParameters p{100, 2e-10, 0.036, 0.008, 30, 1.2, T};
    p.Jph *= G / 1000 * (1 + 5e-4 * (T - Tref));
    p.Jo *= std::pow(T / Tref, 3) * std::exp(Eg / k * (1 / Tref - 1 / T));
    return p;
}

// The cell's curve from -0.1 V to 60 mV past Voc, 150 points, the current with noise, in the
// generated sign as equipment writes it (the reader's sign turned back: MeasuredCurve keeps
// the model's).
fit::DeviceCurve measured(double G, double T, std::mt19937 &random, double noise)
{
    const model::ExactCell cell(cellAt(G, T));
    const double Voc = cell.figures().Voc;
    std::normal_distribution<double> scatter(0, noise);
    fit::DeviceCurve c;
    c.name = std::to_string(G) + "@" + std::to_string(T);
    c.conditions = {G, T};
    c.curve.sign = fit::CurrentSign::Generated;
    for (int k = 0; k < 150; ++k) {
        const double V = -0.1 + k * (Voc + 0.16) / 149;
        c.curve.V.push_back(V);
        c.curve.I.push_back(cell.current(V) + scatter(random));
    }
    return c;
}

std::vector<fit::DeviceCurve> deviceSet(double noise)
{
    std::mt19937 random(11);
    std::vector<fit::DeviceCurve> set;
    for (const double G : {200.0, 400.0, 600.0, 800.0, 1000.0})
        set.push_back(measured(G, Tref, random, noise));
    for (const double T : {283.15, 308.15, 318.15, 328.15})
        set.push_back(measured(1000, T, random, noise));
    // Curves at neither the target irradiance nor the target temperature.
    for (const auto &[G, T] : std::vector<std::pair<double, double>>{{700, 318.15}, {500, 288.15}, {900, 323.15}})
        set.push_back(measured(G, T, random, noise));
    return set;
}

TEST(Coefficients, TranslateAModelsCurvesToItsStcPmax)
{
    const double truePmax = model::ExactCell(cellAt(1000, Tref)).figures().Pmax;
    const model::ExactFigures hot = model::ExactCell(cellAt(1000, 328.15)).figures();
    const model::ExactFigures cold = model::ExactCell(cellAt(1000, 283.15)).figures();
    for (const double noise : {0.0, 1e-3}) {
        SCOPED_TRACE(noise);
        const std::vector<fit::DeviceCurve> set = deviceSet(noise);
        const fit::CoefficientSet c = fit::determineCoefficients(set, {1000, Tref});
        ASSERT_TRUE(c.alpha.value && c.beta.value && c.Rs.value && c.kappa.value && c.B1.value && c.B2.value);
        // The slopes against the model's own between its end points (Isc is nearly linear in T).
        EXPECT_NEAR(*c.alpha.value, (hot.Isc - cold.Isc) / 45, 0.05 * std::fabs(*c.alpha.value));
        EXPECT_NEAR(*c.beta.value, (hot.Voc - cold.Voc) / 45, 0.03 * std::fabs(*c.beta.value));
        EXPECT_NEAR(*c.alphaRel.value, *c.alpha.value / model::ExactCell(cellAt(1000, Tref)).figures().Isc, 1e-5);
        // Procedure 1 is exact across irradiance at the cell's own series resistance.
        EXPECT_NEAR(*c.Rs.value, 0.008, noise ? 0.002 : 2e-4);

        fit::TranslationRequest r{fit::Procedure::One, {}, {1000, Tref}, {}};
        r.coefficients.alpha = c.alpha.value;
        r.coefficients.beta = c.beta.value;
        r.coefficients.Rs = c.Rs.value;
        r.coefficients.kappa = c.kappa.value;
        for (const fit::DeviceCurve &d : set) {
            r.from = d.conditions;
            const fit::TranslatedCurve t = fit::translateCurve(d.curve, r);
            EXPECT_NEAR(fit::maximumPower(t.V, t.I), truePmax, 0.005 * truePmax) << d.name;
        }
    }
}

TEST(Coefficients, ReadsFiguresOffMeasuredPoints)
{
    // A parabola of power: V·I = 1 − (V − 0.5)², sampled off its vertex.
    std::vector<double> V, I;
    for (const double v : {0.1, 0.35, 0.45, 0.6, 0.7, 0.8}) {
        V.push_back(v);
        I.push_back((1 - (v - 0.5) * (v - 0.5)) / v);
    }
    EXPECT_NEAR(fit::maximumPower(V, I), 1, 1e-12);
    const fit::MeasuredFigures f = fit::measuredFigures({0.5, 0, 0.6, 0.3}, {1, 3, -1, 2});
    EXPECT_DOUBLE_EQ(f.Voc, 0.55);
    EXPECT_DOUBLE_EQ(f.Isc, 3);
    EXPECT_THROW(fit::measuredFigures({0, 0.1, 0.2}, {3, 2, 1}), std::invalid_argument);
}

TEST(Coefficients, NamesWhatTooSmallASetLeavesOpen)
{
    std::mt19937 random(3);
    const std::vector<fit::DeviceCurve> irradiances = {measured(500, Tref, random, 0), measured(1000, Tref, random, 0)};
    const fit::CoefficientSet c = fit::determineCoefficients(irradiances, {1000, Tref});
    EXPECT_FALSE(c.alpha.value || c.beta.value || c.kappa.value || c.B2.value);
    EXPECT_TRUE(c.Rs.value && c.B1.value);
    EXPECT_EQ(c.notes, (std::vector<std::string>{
                           "alpha, beta and kappa need curves at the target irradiance at two temperatures or more",
                           "B2 needs curves at two irradiances or more besides the target's"}));
}

TEST(Coefficients, ReadsManifests)
{
    const auto dir = std::filesystem::temp_directory_path() / "coefficients_test";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string &text) {
        std::ofstream((dir / "m.csv").string(), std::ios::binary) << text;
        return (dir / "m.csv").string();
    };
    const std::vector<fit::ManifestEntry> e = fit::readManifest(write("T,file,G\r\n# lab 2\n298.15,a.csv,1000\n310,/x/b.csv,800\n"));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].path, (dir / "a.csv").string());
    EXPECT_EQ(e[1].path, "/x/b.csv");
    EXPECT_EQ(e[1].G, 800);
    EXPECT_EQ(e[1].T, 310);
    EXPECT_EQ(fit::readManifest(write("a.csv,1000,298.15\n")).front().file, "a.csv");
    const std::string m = (dir / "m.csv").string();
    const struct {
        std::string text, message;
    } bad[] = {
        {"", m + ": the manifest lists no curves"},
        {"file,G\n", m + ":1: the header names no column 'T'; it needs file,G,T"},
        {"a.csv,1000\n", m + ":1: a row needs a file, an irradiance G and a temperature T"},
        {"a.csv,0,300\n", m + ":1: the irradiance G must be a number greater than 0"},
        {"a.csv,1000,-5\n", m + ":1: the temperature T must be a number of kelvins greater than 0"},
    };
    for (const auto &b : bad) {
        try {
            fit::readManifest(write(b.text));
            ADD_FAILURE() << b.text;
        } catch (const fit::CurveError &error) {
            EXPECT_EQ(std::string(error.what()), b.message);
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
