#pragma once
// The covariance of a fit's parameters, s^2 (J^T J)^-1, with J the Jacobian of the residuals by
// the logarithms of the free parameters at the optimum and s^2 the residuals' variance. J^T J
// is scaled to a unit diagonal and taken apart into its eigenvectors; an eigenvalue below
// rankCutoff^2 of the largest is a direction of the parameters that the data do not determine,
// and anything that leans on such a direction has an unbounded variance.

#include "fit/curvefit.h"
#include "fit/currentslopes.h"

#include <Eigen/Dense>

#include <vector>

namespace fit {

/// s^2 (J^T J)^-1 of one fit's free parameters.
class Covariance {
public:
    /// From the fit's normal matrix and residual variance (FitResult::normal, ::variance) over
    /// the parameters that moved (those of its model that it did not hold).
    explicit Covariance(const FitResult &result);

    /// The standard error of fitted parameter k whose value is `value`: `value` times that of
    /// its logarithm (0 when it did not move, infinite when the data do not determine it).
    double error(std::size_t k, double value) const;
    /// The variance of sum_k gradient[k] log p_k (by fitted index), infinite where it leans on
    /// a direction the data do not determine.
    double variance(const Slopes &gradient) const;

private:
    std::vector<std::size_t> m_free; // fitted indices of the free parameters
    double m_variance = 0;           // s^2
    Eigen::VectorXd m_scale;         // sqrt of J^T J's diagonal
    Eigen::VectorXd m_eigenvalues;   // of the scaled J^T J, ascending
    Eigen::MatrixXd m_vectors;
};

} // namespace fit
