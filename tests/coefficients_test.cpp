#include "fit/coefficients.h"
#include "fit/curvemanifest.h"
#include "fit/iec60891.h"
#include "model/exactcell.h"
#include "tests/moduleset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <algorithm>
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
            EXPECT_NEAR(fit::measuredFigures(t.V, t.I).Pmax.value, truePmax, 0.005 * truePmax) << d.name;
        }
    }
}

TEST(Coefficients, NamesWhatTooSmallASetLeavesOpen)
{
    std::mt19937 random(3);
    const std::vector<fit::DeviceCurve> irradiances = {measured(500, Tref, random, 0), measured(1000, Tref, random, 0)};
    const fit::CoefficientSet c = fit::determineCoefficients(irradiances, {1000, Tref});
    EXPECT_FALSE(c.alpha.value || c.beta.value || c.kappa.value || c.B2.value);
    EXPECT_TRUE(c.Rs.value && c.B1.value);
    EXPECT_EQ(c.notes, (std::vector<std::string>{
                           "alpha, beta, Voc2, epsilon and kappa need curves at the target irradiance at two "
                           "temperatures or more",
                           "B2 needs curves at two irradiances or more besides the target's"}));
}

fit::TranslationRequest requestFor(fit::Procedure procedure, const fit::CoefficientSet &c)
{
    fit::TranslationRequest r{procedure, {}, c.target, {}};
    r.coefficients.alpha = c.alpha.value;
    r.coefficients.beta = c.beta.value;
    r.coefficients.alphaRel = c.alphaRel.value;
    r.coefficients.betaRel = c.betaRel.value;
    r.coefficients.Voc2 = c.Voc2.value;
    r.coefficients.Rs = procedure == fit::Procedure::Two ? c.RsPrime.value : c.Rs.value;
    r.coefficients.kappa = procedure == fit::Procedure::Two ? c.kappaPrime.value : c.kappa.value;
    r.coefficients.B1 = c.B1.value;
    r.coefficients.B2 = c.B2.value;
    r.coefficients.cells = c.cells;
    r.coefficients.epsilon = c.epsilon.value.value_or(0);
    return r;
}

// The 60-cell module at the 22 conditions of IEC 61853-1, with and without its curves at 100
// and 200 W/m² (whose translation fails at large Rs): each curve translated to STC with the
// coefficients found lands on the exact module's STC Pmax and Voc.
TEST(Coefficients, TranslateTheModuleSetToItsStcPmax)
{
    const model::ExactFigures stc = moduleset::trueFigures(1000, Tref);
    const struct {
        double lowestG;
        fit::Procedure procedure;
        double Pmax;               // largest relative deviation allowed
        std::optional<double> Voc; // V
    } cases[] = {
        {100, fit::Procedure::One, 0.005, {}},
        {400, fit::Procedure::One, 0.005, {}},
        {100, fit::Procedure::Two, 0.0075, 0.035},
        {400, fit::Procedure::Two, 0.0075, 0.035},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lowestG) + " W/m2 and up, procedure " +
                     std::to_string(static_cast<int>(c.procedure)));
        const std::vector<fit::DeviceCurve> curves = moduleset::deviceCurves(c.lowestG);
        const fit::CoefficientSet found = fit::determineCoefficients(curves, {1000, Tref}, moduleset::cells);
        // Rs near the module's 60 × 4.5 mΩ, not at the edge of its range.
        ASSERT_TRUE(found.Rs.value && found.RsPrime.value);
        EXPECT_NEAR(*found.Rs.value, 0.27, 0.03);
        EXPECT_NEAR(*found.RsPrime.value, 0.27, 0.03);
        const fit::TranslationRequest base = requestFor(c.procedure, found);
        for (const fit::DeviceCurve &d : curves) {
            fit::TranslationRequest r = base;
            r.from = d.conditions;
            const fit::TranslatedCurve t = fit::translateCurve(d.curve, r);
            const fit::MeasuredFigures f = fit::measuredFigures(t.V, t.I);
            EXPECT_NEAR(f.Pmax.value, stc.Pmax, c.Pmax * stc.Pmax) << d.name;
            if (c.Voc) {
                ASSERT_TRUE(f.Voc) << d.name;
                EXPECT_NEAR(f.Voc->value, stc.Voc, *c.Voc) << d.name;
            }
        }
    }
}

// Voc2, β_rel and ε against the exact module: Voc2 and the slope β from a line over the four
// temperatures, ε the value that makes procedure 4 reproduce that line's Voc at every temperature.
TEST(Coefficients, GiveWhatProcedures2And4Need)
{
    const fit::CoefficientSet found =
        fit::determineCoefficients(moduleset::deviceCurves(100), {1000, Tref}, moduleset::cells);
    ASSERT_TRUE(found.Voc2.value && found.epsilon.value && found.betaRel.value);
    std::vector<double> Voc;
    for (const double T : model::matrixTemperatures)
        Voc.push_back(moduleset::trueFigures(1000, T).Voc);
    // The least-squares line through the exact Voc at the four temperatures.
    double mT = 0, mV = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        mT += model::matrixTemperatures[k] / 4;
        mV += Voc[k] / 4;
    }
    double sTV = 0, sTT = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        sTV += (model::matrixTemperatures[k] - mT) * (Voc[k] - mV);
        sTT += (model::matrixTemperatures[k] - mT) * (model::matrixTemperatures[k] - mT);
    }
    const double beta = sTV / sTT, Voc2 = mV + beta * (Tref - mT);
    EXPECT_NEAR(*found.Voc2.value, Voc2, 0.005);
    EXPECT_NEAR(*found.betaRel.value, beta / Voc2, 0.01 * std::fabs(beta / Voc2));
    EXPECT_NEAR(*found.epsilon.value, (Voc2 - beta * Tref) / moduleset::cells, 0.01);
    EXPECT_EQ(found.cells, moduleset::cells);
    // Procedure 4 with that ε moves an open-circuit point on the set's line onto Voc2.
    fit::TranslationRequest r = requestFor(fit::Procedure::Four, found);
    const double Voc1 = *found.Voc2.value + *found.beta.value * (348.15 - Tref);
    fit::MeasuredCurve line;
    line.V = {0, 10, 20, 30, Voc1 - 1, Voc1, Voc1 + 1};
    line.I = {-9, -8.9, -8.8, -8, -1, 0, 1}; // model sign
    r.from = {1000, 348.15};
    EXPECT_NEAR(fit::translateCurve(line, r).V[5], *found.Voc2.value, 1e-9);
}

// The low-irradiance curves cannot be translated at every Rs tried: a note names them, and the
// values where they fail never count as an agreement.
TEST(Coefficients, NameTheCurvesATriedValueCouldNotTranslate)
{
    const fit::CoefficientSet found =
        fit::determineCoefficients(moduleset::deviceCurves(100), {1000, Tref}, moduleset::cells);
    const auto noted = std::find_if(found.notes.begin(), found.notes.end(), [](const std::string &note) {
        return note.starts_with("some values of Rs tried between") && note.find("G100_T298.15") != std::string::npos;
    });
    EXPECT_NE(noted, found.notes.end());
    EXPECT_GT(found.Rs.spread, 0);
}

TEST(Coefficients, ReadsManifests)
{
    const auto dir = std::filesystem::temp_directory_path() / "coefficients_test";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string &text) {
        std::ofstream((dir / "m.csv").string(), std::ios::binary) << text;
        return (dir / "m.csv").string();
    };
    const std::vector<fit::ManifestEntry> e =
        fit::readManifest(write("T,file,G\r\n# lab 2\n298.15,a.csv,1000\n310,/x/b.csv,800\n"));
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
