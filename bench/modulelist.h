#pragma once
// A synthetic module list in the CEC format: plausible datasheets of mono- and multicrystalline
// silicon, HIT, CdTe, CIGS and amorphous silicon modules, each value drawn from the range such
// modules' datasheets span (cells in series, Voc per cell, Isc, Vmp / Voc, Imp / Isc, the
// temperature coefficients relative to Isc and Voc). No device stands behind a row: the rows
// try the datasheet search as real lists do. For the benchmarks and the robustness test.

#include "platform/numbertext.h"

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace mirelka_bench {

struct TechnologyRange {
    const char *technology;
    double weight;              // share of the list
    std::vector<int> cells;     // in series
    double vocLow, vocHigh;     // V per cell
    double iscLow, iscHigh;     // A
    double vmpLow, vmpHigh;     // Vmp / Voc
    double impLow, impHigh;     // Imp / Isc
    double betaLow, betaHigh;   // dVoc/dT / Voc, 1/K
    double alphaLow, alphaHigh; // dIsc/dT / Isc, 1/K
    double cellArea;            // m² per cell (the module's area over its cells)
};

inline const std::vector<TechnologyRange> &technologyRanges()
{
    // clang-format off
    static const std::vector<TechnologyRange> ranges{
        {"Mono-c-Si", 0.45, {36, 48, 54, 60, 66, 72, 96, 120, 132, 144}, 0.60, 0.71, 5, 14, 0.79, 0.86, 0.90, 0.96,
         -0.0040, -0.0025, 0.0002, 0.0007, 0.0270},
        {"Multi-c-Si", 0.35, {36, 48, 54, 60, 72, 120, 144}, 0.58, 0.66, 5, 11, 0.78, 0.84, 0.90, 0.95, -0.0038,
         -0.0029, 0.0003, 0.0008, 0.0270},
        {"HIT-Si", 0.05, {60, 72, 96, 120, 144}, 0.69, 0.75, 5, 10, 0.79, 0.85, 0.92, 0.96, -0.0028, -0.0022, 0.0002,
         0.0005, 0.0270},
        {"CdTe", 0.06, {100, 116, 154, 216, 264}, 0.78, 0.92, 1, 8, 0.72, 0.81, 0.88, 0.95, -0.0034, -0.0025, 0.0002,
         0.0006, 0.0090},
        {"CIGS", 0.05, {60, 72, 108, 144, 180}, 0.55, 0.75, 1, 9, 0.74, 0.83, 0.88, 0.95, -0.0038, -0.0026, -0.0001,
         0.0004, 0.0080},
        {"Thin Film a-Si", 0.04, {30, 48, 72, 106}, 0.80, 0.95, 0.5, 4, 0.70, 0.80, 0.78, 0.90, -0.0040, -0.0028,
         0.0005, 0.0010, 0.0080},
    };
    // clang-format on
    return ranges;
}

/// `count` modules in the CEC format (header, Units, [0]), drawn with `seed`.
inline std::string syntheticModuleList(std::size_t count, unsigned seed)
{
    std::mt19937_64 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<double> weights;
    for (const TechnologyRange &t : technologyRanges())
        weights.push_back(t.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::string text = "Name,BIPV,Date,T_NOCT,A_c,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref,alpha_sc,beta_oc,a_ref,"
                       "I_L_ref,I_o_ref,R_s,R_sh_ref,Adjust,gamma_r,Version,PTC,Technology\n"
                       "Units,,,C,m2,,A,V,A,V,A/K,V/K,V,A,A,Ohm,Ohm,%,%/K,,W,\n"
                       "[0],,,,,,,,,,,,,,,,,,,,,\n";
    for (std::size_t k = 0; k < count; ++k) {
        const TechnologyRange &t = technologyRanges()[pick(random)];
        const int cells = t.cells[std::uniform_int_distribution<std::size_t>(0, t.cells.size() - 1)(random)];
        const double Voc = cells * uniform(t.vocLow, t.vocHigh);
        const double Isc = uniform(t.iscLow, t.iscHigh);
        const double Vmp = Voc * uniform(t.vmpLow, t.vmpHigh);
        const double Imp = Isc * uniform(t.impLow, t.impHigh);
        const double beta = Voc * uniform(t.betaLow, t.betaHigh);
        const double alpha = Isc * uniform(t.alphaLow, t.alphaHigh);
        const double area = cells * t.cellArea * uniform(0.9, 1.1);
        // Datasheets give few digits: four significant ones.
        const auto four = [](double v) { return fp::significantText(v, 4); };
        text += "Synthetic " + std::string(t.technology) + ' ' + std::to_string(k) + ",N,1/1/2024,45," + four(area) +
                ',' + std::to_string(cells) + ',' + four(Isc) + ',' + four(Voc) + ',' + four(Imp) + ',' + four(Vmp) +
                ',' + four(alpha) + ',' + four(beta) + ",,,,,,,,SAM,," + t.technology + '\n';
    }
    return text;
}

} // namespace mirelka_bench
