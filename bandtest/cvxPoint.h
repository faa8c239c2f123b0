#pragma once

namespace zeq {

struct cvxPoint {
    double x = 0;
    double Y = 0;
};

}  // namespace zeq
