#pragma once

#include <array>

namespace zeq {

// A curve of 40 points in single precision; places beyond the last point hold 0.
struct Curve40Record {
    std::array<float, 40> X{};
    std::array<float, 40> Y{};

    bool operator==(const Curve40Record&) const = default;
};

}  // namespace zeq
