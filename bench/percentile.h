// The nearest-rank percentile of the C++ benches, defined as the Python
// harness defines it (tests/harness/stats.py): of the values sorted
// ascending, the one of rank ceil(p / 100 * n), counted from 1 (rank 1 for
// p 0). Always one of the values: of 1017 tick latenesses, p99 is the
// 1007th smallest.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// `sorted` ascending; 0 when it is empty.
inline double nearestRank(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()) / 100.0));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}
