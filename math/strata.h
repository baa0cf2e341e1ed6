#pragma once
// Stratified sampling of the unit square: N points, each placed within a cell
// of its own, the cells all of area 1 / N and together covering the square.
//
// The cells: c = floor(sqrt(N)) columns side by side along x, the first
// N mod c of them holding floor(N / c) + 1 cells and the others floor(N / c);
// each column is as wide as its share of the N cells, and its cells stack
// along y, of equal height. For N = k * k that is the k x k grid, point
// s = i * k + j in column i, row j. Points are numbered column by column.

#include "math/vectors.h"

// A cell of the unit square: [x0, x0 + width) x [y0, y0 + height).
struct Stratum {
    double x0, y0, width, height;

    // The point at `place` within the cell, each coordinate in [0, 1).
    Vec2f at(const Vec2f& place) const {
        return Vec2f(float(x0 + place.x() * width), float(y0 + place.y() * height));
    }
};

// Cell s, 0 <= s < count, of the layout above; count >= 1.
Stratum stratumOf(int count, int s);

// The unit square onto the unit disk, keeping areas in proportion (the
// concentric map: squares around the centre to rings), so that stratified
// points of the square stay stratified on the disk.
Vec2f squareToDisk(const Vec2f& u);

// Two unit vectors `a` and `b` perpendicular to the unit vector n and to each
// other, (a, b, n) right-handed.
void axesAcross(const Vec3f& n, Vec3f& a, Vec3f& b);

// The direction above the surface with unit normal n for `place` in the unit
// square, cosine-weighted (uniform places give directions whose density
// follows the cosine to n): the place mapped onto the disk, lifted onto the
// hemisphere. a and b are axesAcross(n).
Vec3f cosineWeighted(const Vec3f& n, const Vec3f& a, const Vec3f& b, const Vec2f& place);
