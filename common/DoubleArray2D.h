#pragma once

#include <vector>

namespace zeq {

// A two-dimensional array of numbers, rows in the first index; an array without rows stands for
// one that was never dimensioned.
using DoubleArray2D = std::vector<std::vector<double>>;

}  // namespace zeq
