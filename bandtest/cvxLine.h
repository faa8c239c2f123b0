#pragma once

#include "bandtest/cvxPoint.h"

namespace zeq {

// A straight line through two points.
struct cvxLine {
    cvxPoint Point1;
    cvxPoint Point2;
    double Slope = 0;
    double Yintercept = 0;  // Y at X = 0
};

}  // namespace zeq
