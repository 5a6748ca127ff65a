/*
 * Reduces a list of frame times to one figure, giving 0 for an empty list.
 */
#include "bench/levels/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace level_bench {

double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// Takes a copy, so sorting leaves the caller's order alone.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For 250 values and p = 99, 247.5 rounds up to rank 248, index 247.
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * values.size()));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace level_bench
