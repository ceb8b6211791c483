#pragma once
// Bare exponentials on arguments of the default cell's range: what a run's work costs at least.

#include <cmath>
#include <random>
#include <vector>

namespace bench {

/// `count` arguments q(V - Rs I)/(n k T) of the default cell's range, about -6 to 31, the same every time.
inline std::vector<double> bareExpArguments(long count)
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> argument(-6.0, 31.0);
    std::vector<double> arguments(static_cast<std::size_t>(count));
    for (double &x : arguments)
        x = argument(random);
    return arguments;
}

/// The sum of exp over the arguments.
inline double sumOfExps(const std::vector<double> &arguments)
{
    double sum = 0;
    for (const double x : arguments)
        sum += std::exp(x);
    return sum;
}

} // namespace bench
