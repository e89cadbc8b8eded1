/*
 * Sorts its own copy of the values and interpolates the three quartiles from it.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Linear interpolation between the closest ranks.
    double quantile (const std::vector<double>& sorted, double fraction)
    {
        // Needs at least one value, or size() - 1 wraps. Four values and fraction 0.25 give
        // position 0.75, three quarters of the way from the first to the second.
        const double position = fraction * (double) (sorted.size() - 1);
        const auto below = (size_t) std::floor (position);
        const auto above = std::min (below + 1, sorted.size() - 1);
        return sorted[below] + (position - (double) below) * (sorted[above] - sorted[below]);
    }
}

Statistics Statistics::of (std::vector<double> values)
{
    if (values.empty())
        return {};

    std::sort (values.begin(), values.end());
    return { quantile (values, 0.5), quantile (values, 0.25), quantile (values, 0.75) };
}

double Statistics::getNoise() const noexcept
{
    // A zero median reports no noise instead of dividing by zero.
    return median != 0.0 ? (upperQuartile - lowerQuartile) / std::abs (median) : 0.0;
}
