#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "regression/ModelFormula.h"

namespace zeq {

// A model that is linear in its parameters at the data: Y = offset + design x parameters, the
// offset being whatever of the formula no parameter multiplies.
//
// Recognised from the formula's values: the Jacobian at zero, by unit steps, gives the design
// (exact for such a model); the formula must then give offset + design x parameters, to rounding,
// at every x at two more points: one of mixed magnitudes, all negative and above -1, and one an
// irregular step on where every parameter has crossed zero (so a kink there shows). Their
// difference is the Jacobian at a second point along that step. Anything not finite at these
// points rules the shortcut out; such a model goes to the iterative solver, which reports it.
class LinearModel {
public:
    static std::optional<LinearModel> detect(const ModelFormula& formula,
                                             std::span<const double> x);

    std::size_t observations() const { return m_offset.size(); }
    std::size_t parameterCount() const { return m_parameters; }
    const std::vector<double>& offset() const { return m_offset; }
    // Row-major, observations x parameters: column j is dY/d(parameter j).
    const std::vector<double>& design() const { return m_design; }
    double at(std::size_t row, std::size_t column) const {
        return m_design[row * m_parameters + column];
    }

    // offset + design x parameters, each row summed to near exactness.
    std::vector<double> valuesAt(std::span<const double> parameters) const;
    // True when the formula at `parameters` gives valuesAt(parameters) to rounding at every x.
    bool agreesWith(const ModelFormula& formula, std::span<const double> x,
                    std::span<const double> parameters) const;

private:
    LinearModel(std::vector<double> offset, std::vector<double> design, std::size_t parameters)
        : m_offset(std::move(offset)), m_design(std::move(design)), m_parameters(parameters) {}

    std::vector<double> m_offset;
    std::vector<double> m_design;
    std::size_t m_parameters;
};

}  // namespace zeq
