#include "camera/view_fit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPadding = 0.01;        // of the box's diagonal
constexpr double kDragAcross = 400;      // pixels that move the camera by the diagonal
constexpr double kFixedStep = 0.01;      // the step of a box of no size

struct Point {
    double x, y, z;
};

Point toDouble(const Vec3f& v) { return {v.x(), v.y(), v.z()}; }

double diagonalOf(const FittedBox& box) {
    const Point lo = toDouble(box.lo), hi = toDouble(box.hi);
    return std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) + (hi.z - lo.z) * (hi.z - lo.z));
}

}  // namespace

DepthRange fittedDepthRange(const FittedBox& box, const Vec3f& eye, const Vec3f& direction) {
    const Point e = toDouble(eye), d = toDouble(direction);
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Point unit{d.x / length, d.y / length, d.z / length};
    // A box of no size still needs some depth: a thousandth of its distance from the origin, or 1.
    const Point lo = toDouble(box.lo), hi = toDouble(box.hi);
    const double magnitude = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(lo.z), std::fabs(hi.x),
                                       std::fabs(hi.y), std::fabs(hi.z), 1.0});
    const double diagonal = diagonalOf(box);
    const double pad = diagonal > 0 ? kPadding * diagonal : 1e-3 * magnitude;

    double nearest = HUGE_VAL, farthest = -HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const Point p{((corner & 1) ? hi.x + pad : lo.x - pad), ((corner & 2) ? hi.y + pad : lo.y - pad),
                      ((corner & 4) ? hi.z + pad : lo.z - pad)};
        const double depth = (p.x - e.x) * unit.x + (p.y - e.y) * unit.y + (p.z - e.z) * unit.z;
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    // Behind the eye nothing of the box shows; any valid range will do.
    if (farthest <= 0) farthest = farthest - nearest;
    return {std::max(nearest, farthest / kMaxDepthRatio), farthest};
}

double fittedStepPerPixel(const FittedBox& box) {
    const double diagonal = diagonalOf(box);
    return diagonal > 0 ? diagonal / kDragAcross : kFixedStep;
}
