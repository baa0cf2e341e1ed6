/*
 * Turns a sample number into a cell of the unit square, and a point of that square into a
 * direction about a surface normal. stratumOf picks the cell. cosineWeighted sends a point through
 * squareToDisk, then combines the result with the normal and the two axes from axesAcross. Nothing
 * is kept between calls.
 */
#include "math/strata.h"

#include <cmath>

#include "base/check.h"

namespace {

// floor(sqrt(n)) for n >= 1, exact.
int columnsFor(int n) {
    // The double square root is only a first guess; the loops settle it by integer comparison.
    int c = int(std::sqrt(double(n)));
    while (c * c > n) --c;
    while ((c + 1) * (c + 1) <= n) ++c;
    return c;
}

}  // namespace

Stratum stratumOf(int count, int s) {
    CHECK(count >= 1 && s >= 0 && s < count);
    const int columns = columnsFor(count);
    // For count 7 there are 2 columns, base 3, fuller 1 and inFuller 4. Cell 5 is then column 1,
    // row 1 of 3, with x0 4/7, width 3/7 and area 1/7.
    const int base = count / columns;
    const int fuller = count % columns;  // the first columns hold one cell more
    const int inFuller = fuller * (base + 1);
    int column, row, rows;
    if (s < inFuller) {
        column = s / (base + 1);
        row = s % (base + 1);
        rows = base + 1;
    } else {
        column = fuller + (s - inFuller) / base;
        row = (s - inFuller) % base;
        rows = base;
    }
    const int before = column <= fuller ? column * (base + 1) : inFuller + (column - fuller) * base;
    return Stratum{double(before) / count, double(row) / rows, double(rows) / count, 1.0 / rows};
}

Vec2f squareToDisk(const Vec2f& u) {
    const double a = 2.0 * u.x() - 1.0;
    const double b = 2.0 * u.y() - 1.0;
    // At the centre the division below would be 0 / 0.
    if (a == 0 && b == 0) return Vec2f(0, 0);
    constexpr double quarterPi = 0.78539816339744830962;
    double radius, angle;
    // The larger coordinate becomes a signed radius, so the quotient stays within [-1, 1] and a
    // negative radius reaches the opposite wedge.
    if (std::fabs(a) > std::fabs(b)) {
        radius = a;
        angle = quarterPi * (b / a);
    } else {
        radius = b;
        angle = 2 * quarterPi - quarterPi * (a / b);
    }
    return Vec2f(float(radius * std::cos(angle)), float(radius * std::sin(angle)));
}

void axesAcross(const Vec3f& n, Vec3f& a, Vec3f& b) {
    // Crossed with the world axis least along n, so the cross is never short.
    const Vec3f helper = std::fabs(n.x()) < 0.9f ? Vec3f(1, 0, 0) : Vec3f(0, 1, 0);
    Vec3f::Cross3(a, helper, n);
    a.Normalize();
    // Already of unit length, since n and a are perpendicular unit vectors.
    Vec3f::Cross3(b, n, a);
}

Vec3f cosineWeighted(const Vec3f& n, const Vec3f& a, const Vec3f& b, const Vec2f& place) {
    const Vec2f disk = squareToDisk(place);
    const double onDisk = double(disk.x()) * disk.x() + double(disk.y()) * disk.y();
    // Rounding can put a rim point slightly outside the disk; the clamp keeps the square root from
    // giving NaN.
    const float lift = float(std::sqrt(std::fmax(0.0, 1.0 - onDisk)));
    Vec3f d = (a * disk.x() + b * disk.y()) + n * lift;
    d.Normalize();
    return d;
}
