// A ratio of two timings taken in rounds: one ratio per round, each round timing both sides
// close together, so that a change in the machine's load between rounds reaches both alike.
// Printed as the median of the per-round ratios with their range, which says how far one
// round's figure can be trusted. Header only: the native benchmark and the Windows timing
// programs share it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "bench/output.h"

namespace bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct RoundRatios {
  std::vector<double> ratios;

  void Add(double numerator, double denominator) {
    if (denominator > 0) ratios.push_back(numerator / denominator);
  }
  double median() const { return Median(ratios); }
  double lowest() const { return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()); }
  double highest() const { return ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()); }

  // "match/raw ratio: 1.01 (0.98-1.04 over 15 rounds)"
  void Print(const char* name, const char* rounds = "rounds") const {
    Figure("%s ratio: %.2f (%.2f-%.2f over %zu %s)\n", name, median(), lowest(), highest(), ratios.size(), rounds);
  }

  // Every round's ratio in the order they ran: a drift or a single outlier shows here.
  void PrintEach(const char* name) const {
    std::printf("%s, each round:", name);
    for (double ratio : ratios) std::printf(" %.3f", ratio);
    std::printf("\n");
  }
};

}  // namespace bench
