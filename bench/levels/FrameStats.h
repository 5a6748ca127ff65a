#pragma once
// Summaries of a list of frame times.

#include <vector>

namespace level_bench {

double Mean(const std::vector<double>& values);
// The nearest-rank percentile (0 < p <= 100); 0 for an empty list.
double Percentile(std::vector<double> values, double p);
double Max(const std::vector<double>& values);

}  // namespace level_bench
