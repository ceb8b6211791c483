#pragma once
// What the module page hands to circuit/ and what it gets back: the page's module (the
// window's cell, the page's substrings, bypass diodes, breakdown and shade) as a device of one
// module, solved shaded and unshaded; and the shade as `mirelka-cli module --shade` reads it.

#include "circuit/array.h"
#include "model/device.h"
#include "ui/moduleshade.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

/// Everything the page's module is made of.
struct ModuleRequest {
    model::DeviceParameters device; ///< the cell, conditions and temperature model; cells in series
    std::vector<int> substrings;    ///< sizes in series order
    circuit::Bypass bypass;
    circuit::Breakdown breakdown;
    ModuleShade shade;
};

/// The solved module.
struct ModuleResult {
    std::shared_ptr<const circuit::Array> array; ///< the shaded module, for its cells at any voltage
    circuit::ArraySolution solution;
    std::vector<model::CurvePoint> unshadedCurve;
    double unshadedPmax = 0; ///< W
};

/// The device circuit/ solves for a request: one module, its shaded cells G = level × G.
circuit::ArrayParameters arrayParameters(const ModuleRequest &request);

/// Solves the shaded and the unshaded module (throws what circuit/ throws).
ModuleResult computeModule(const ModuleRequest &request);

/// The shade as a `module --shade` CSV: `cell,G,Tcell`, one row per cell that differs.
std::string shadeCsv(const ModuleRequest &request);

/// A shade read from a `module --shade` file for a module of `cells` cells under `G` W/m²;
/// throws circuit::ShadeError naming the line.
ModuleShade readShadeCsv(const std::string &path, int cells, double G);

/// The figures and every maximum as text to copy.
QString moduleFiguresText(const ModuleResult &result);

/// A refusal of circuit/ in the window's language.
QString moduleErrorText(const std::exception &error);
