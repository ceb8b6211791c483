#pragma once
// The fit's residuals for Ceres: the model current at each measured voltage against the
// measured one in a ResidualForm, with their derivatives by the fit's coordinates of the free
// parameters. In a fit across conditions each point is compared with the cell translated to its
// own curve's conditions.

#include "fit/currentslopes.h"
#include "fit/parameterset.h"
#include "fit/residualform.h"
#include "model/conditions.h"
#include "model/device.h"

#include <ceres/cost_function.h>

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
    /// Slopes of `reference` and its second diode, translated by `devices` when given.
    TranslatedSlopes(const model::CellParameters &reference, const model::SecondDiode &second,
                     const std::vector<model::DeviceParameters> *devices);

    /// The slopes at curve `curve`'s conditions (curve 0 without conditions).
    const CurrentSlopes &of(std::size_t curve);

private:
    const std::vector<model::DeviceParameters> *m_devices;
    model::DeviceParameters m_reference;
    std::optional<std::size_t> m_curve;
    std::optional<model::ExactDevice> m_device;
    std::optional<model::ExactCell> m_one;
    std::optional<model::TwoDiodeCell> m_cell;
    std::optional<CurrentSlopes> m_slopes;
};

/// Residuals of a run of points for Ceres, evaluated as one block over the free parameters.
class CurrentResiduals : public ceres::CostFunction {
public:
    /// Points V[i], I[i] (model sign) for i < count, measured where `conditions` says (the
    /// reference conditions when absent, conditions.curveOf pointing at the run's first point);
    /// the arrays outlive this object. Once `cancelled` is set every evaluation fails.
    CurrentResiduals(const ParameterSet &set, const double *V, const double *I, std::size_t count, ResidualForm form,
                     const std::atomic<bool> &cancelled, std::optional<PointConditions> conditions = std::nullopt);

    bool Evaluate(double const *const *parameters, double *residuals, double **jacobians) const override;

private:
    const ParameterSet &m_set;
    const double *m_V;
    const double *m_I;
    ResidualForm m_form;
    // A failed evaluation makes the solver shrink its step; a cancelled fit fails them all.
    const std::atomic<bool> &m_cancelled;
    std::optional<PointConditions> m_conditions;
};

} // namespace fit
