#pragma once

#include <vector>

/*  The median of a series of measurements and its noise: the spread of the
    middle half (the interquartile range) relative to the median.
*/
struct Statistics
{
    double median = 0.0;
    double lowerQuartile = 0.0;
    double upperQuartile = 0.0;

    static Statistics of (std::vector<double> values);

    /** The interquartile range as a fraction of the median's size. */
    double getNoise() const noexcept;
};
