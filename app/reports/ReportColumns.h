#pragma once

#include <cstdint>

namespace zeq {

// The report sheet's columns by letter, for cell positions written as (row, column).
enum ReportColumn : int32_t { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P };

}  // namespace zeq
