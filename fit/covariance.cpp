#include "fit/covariance.h"

#include <cmath>
#include <limits>

namespace fit {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Singular values of the scaled Jacobian below this share of the largest leave a direction
// of the parameters that the data do not determine.
constexpr double rankCutoff = 1e-10;
// A squared share of a unit vector along such a direction beyond this leans on it.
constexpr double leaning = 1e-12;

} // namespace

Covariance::Covariance(const FitResult &result)
    : m_variance(result.variance)
{
    for (std::size_t k = 0; k < countOf(result.diodes); ++k)
        if (!result.held[k])
            m_free.push_back(k);
    const auto free = static_cast<Eigen::Index>(m_free.size());
    Eigen::MatrixXd full(free, free);
    for (Eigen::Index a = 0; a < free; ++a)
        for (Eigen::Index b = 0; b < free; ++b)
            full(a, b) = result.normal[m_free[a]][m_free[b]];
    m_scale = full.diagonal().cwiseSqrt();
    const Eigen::MatrixXd scaled = full.cwiseQuotient(m_scale * m_scale.transpose());
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(scaled);
    m_eigenvalues = eigen.eigenvalues();
    m_vectors = eigen.eigenvectors();
}

// The eigenvalues of the scaled J^T J are the squared singular values of the scaled J.
double Covariance::error(std::size_t k, double value) const
{
    for (std::size_t j = 0; j < m_free.size(); ++j) {
        if (m_free[j] != k)
            continue;
        const auto at = static_cast<Eigen::Index>(j);
        double c = 0;
        bool determined = std::isfinite(m_scale(at)) && m_scale(at) > 0;
        for (Eigen::Index e = 0; e < m_eigenvalues.size() && determined; ++e) {
            const double w = m_vectors(at, e) * m_vectors(at, e);
            if (m_eigenvalues(e) > rankCutoff * rankCutoff * m_eigenvalues(m_eigenvalues.size() - 1))
                c += w / m_eigenvalues(e);
            else if (w > leaning)
                determined = false;
        }
        return determined ? value * std::sqrt(m_variance * c) / m_scale(at) : infinity;
    }
    return 0;
}

double Covariance::variance(const Slopes &gradient) const
{
    // With J^T J = D A D (D the scale, A the scaled matrix), g^T (J^T J)^-1 g = y^T A^-1 y for y = D^-1 g.
    const auto free = static_cast<Eigen::Index>(m_free.size());
    Eigen::VectorXd y(free);
    for (Eigen::Index j = 0; j < free; ++j)
        y(j) = gradient[m_free[j]] / m_scale(j);
    if (!y.allFinite() || !std::isfinite(m_variance))
        return infinity;
    const double length = y.squaredNorm();
    if (length == 0)
        return 0;
    double sum = 0;
    for (Eigen::Index e = 0; e < m_eigenvalues.size(); ++e) {
        const double along = m_vectors.col(e).dot(y);
        if (m_eigenvalues(e) > rankCutoff * rankCutoff * m_eigenvalues(m_eigenvalues.size() - 1))
            sum += along * along / m_eigenvalues(e);
        else if (along * along > leaning * length)
            return infinity;
    }
    return m_variance * sum;
}

} // namespace fit
