/*
 * Ties GSL matrices, vectors and permutations to unique_ptr, so each is released by its matching
 * GSL free function on every return path.
 */
#pragma once

#include <gsl/gsl_matrix.h>
#include <gsl/gsl_permutation.h>
#include <gsl/gsl_vector.h>

#include <cstddef>
#include <memory>

namespace zeq::gsl {

// Owning handles of GSL objects.
struct MatrixFree {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
struct VectorFree {
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
};
struct PermutationFree {
    void operator()(gsl_permutation* p) const { gsl_permutation_free(p); }
};
using Matrix = std::unique_ptr<gsl_matrix, MatrixFree>;
using Vector = std::unique_ptr<gsl_vector, VectorFree>;
using Permutation = std::unique_ptr<gsl_permutation, PermutationFree>;

// The elements start uninitialised. With GSL's error handler off, a failed allocation gives an
// empty handle.
inline Matrix matrix(std::size_t rows, std::size_t columns) {
    return Matrix(gsl_matrix_alloc(rows, columns));
}
inline Vector vector(std::size_t size) {
    return Vector(gsl_vector_alloc(size));
}

}  // namespace zeq::gsl
