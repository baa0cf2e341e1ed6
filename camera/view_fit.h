#pragma once
// How the preview frames a scene of any size: the depth range of its
// projection and the camera's travel per dragged pixel, both taken from the
// box around the scene's bounded parts (planes left out) instead of fixed
// numbers that suit a scene a few units across.

#include "math/vectors.h"

// The box [lo, hi] the preview keeps in view.
struct FittedBox {
    Vec3f lo;
    Vec3f hi;
};

struct DepthRange {
    double nearPlane;
    double farPlane;
};

// A depth buffer keeps its precision while near is at least far / this.
constexpr double kMaxDepthRatio = 1e4;

// The depth range, along the view direction from the eye, that holds the
// whole box, padded by a hundredth of its diagonal so that rounding clips
// nothing. near is no closer than far / kMaxDepthRatio, so the eye may stand
// inside the box; a box wholly behind the eye gets a range as deep as the
// box. direction need not be a unit vector; it must not be zero.
DepthRange fittedDepthRange(const FittedBox& box, const Vec3f& eye, const Vec3f& direction);

// Truck and dolly travel per dragged pixel: a drag across a 400-pixel window
// (studio's first width) moves the camera by the box's diagonal. A box of
// no size keeps the fixed step of 0.01.
double fittedStepPerPixel(const FittedBox& box);
