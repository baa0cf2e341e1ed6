#include "ifs/affine_map.h"

#include <cmath>

#include "base/check.h"

namespace {

// The translation as the product adds it: times 1, after a +0.
float translationPlusZero(float t) { return t * 1.0f + 0.0f; }

bool isPositiveZero(float v) { return v == 0 && !std::signbit(v); }

}  // namespace

AffineMap::AffineMap(const Matrix& m)
    : a(m.Get(0, 0)), b(m.Get(1, 0)), c(translationPlusZero(m.Get(3, 0))),
      d(m.Get(0, 1)), e(m.Get(1, 1)), f(translationPlusZero(m.Get(3, 1))) {
    CHECK(isPositiveZero(m.Get(2, 0)) && isPositiveZero(m.Get(2, 1)));
}
