#pragma once
// One map of an iterated function system, x' = a x + b y + c and
// y' = d x + e y + f, applied with only the six numbers that matter yet with
// exactly the bits Matrix::Transform(Vec2f&) gives for a matrix filled by
// Matrix::Read3x3.
//
// That product computes x' = (((0 + a x) + b y) + 0 * 1) + c * 1 in floats.
// Rounding to nearest, a sum is -0 only when both terms are -0, so the
// leading 0 + and the added 0 * 1 = +0 only ever turn a -0 into +0, and
// x' = (a x + b y) + (c + 0) gives the same bits: when a x + b y is -0 the
// terms after it yield +0 + c, which -0 + (c + 0) equals, and otherwise
// adding the +0 changes nothing. Multiplying by 1 changes no value.
// Infinities and NaNs pass through the same operations as in the product.

#include "math/matrix.h"
#include "math/vectors.h"

class AffineMap {
public:
    // The map in rows 0 and 1, columns 0, 1 and 3 of a matrix whose column 2
    // holds +0 in those rows, as Matrix::Read3x3 leaves it.
    explicit AffineMap(const Matrix& m);

    void apply(Vec2f& p) const {
        const float x = p.x(), y = p.y();
        p.Set((a * x + b * y) + c, (d * x + e * y) + f);
    }

private:
    float a, b, c;  // c and f hold the translation + 0
    float d, e, f;
};
