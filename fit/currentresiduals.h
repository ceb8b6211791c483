#pragma once
// The fit's residuals for Ceres: model current minus measured current at each measured
// voltage, with their derivatives by the logarithms of the free parameters. In a fit across
// conditions each point is compared with the cell translated to its own curve's conditions.

#include "fit/currentslopes.h"
#include "fit/parameterset.h"
#include "fit/runresiduals.h"
#include "model/device.h"
#include "model/exactcell.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <vector>

namespace fit {

/// Where each point of a fit across conditions was measured: curve curveOf[i] at devices[c]'s
/// conditions (its cell is replaced by the one being fitted).
struct PointConditions {
    const std::vector<model::DeviceParameters> &devices;
    const std::size_t *curveOf;
};

/// The slopes of one reference cell at the conditions of each curve in turn, rebuilt only where
/// the curve changes; without conditions, the reference cell's own.
class TranslatedSlopes {
public:
    /// Slopes of `reference`, translated by `devices` when given.
    TranslatedSlopes(const model::CellParameters &reference, const std::vector<model::DeviceParameters> *devices);

    /// The slopes at curve `curve`'s conditions (curve 0 without conditions).
    const CurrentSlopes &of(std::size_t curve);

private:
    const std::vector<model::DeviceParameters> *m_devices;
    model::CellParameters m_reference;
    std::optional<std::size_t> m_curve;
    std::optional<model::ExactCell> m_cell;
    std::optional<CurrentSlopes> m_slopes;
};

/// Residuals of a run of points for Ceres, scaled by a current so that the fit does not
/// depend on the size of the cell.
class CurrentResiduals : public RunResiduals {
public:
    /// Points V[i], I[i] (model sign) for i < count, measured where `conditions` says (the
    /// reference conditions when absent, conditions.curveOf pointing at the run's first point);
    /// the arrays outlive this object.
    CurrentResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count,
                     double scale, const std::atomic<bool> &cancelled,
                     std::optional<PointConditions> conditions = std::nullopt);

    bool Evaluate(double const *const *parameters, double *residuals, double **jacobians) const override;

private:
    double m_scale;
    std::optional<PointConditions> m_conditions;
};

} // namespace fit
