/*
 * Lights with an extent, shaped as a parallelogram or a sphere. For a shaded point p, pointFor()
 * turns a place in the sampling square into a point on the light and says whether light from there
 * can reach p's side. shapeHit() gives the ray parameter where a ray meets the shape, and
 * boundingBall() a ball around it. A shape without area can still be sampled by pointFor(), but
 * the other two refuse it.
 */
#include "shading/area_light.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "base/check.h"
#include "math/strata.h"
#include "math/vector_text.h"

namespace {

// Stands for no hit, being larger than any finite ray parameter.
constexpr float kNever = std::numeric_limits<float>::infinity();

Vec3f cross(const Vec3f& a, const Vec3f& b) {
    Vec3f c;
    Vec3f::Cross3(c, a, b);
    return c;
}

bool isZero(const Vec3f& v) { return v.x() == 0 && v.y() == 0 && v.z() == 0; }

}  // namespace

// perSample splits the colour over the k * k samples: with k = 4 each of the 16 carries a
// sixteenth of c.
AreaLight::AreaLight(const Vec3f& centre, const Vec3f& c, int samplesPerSide)
    : PointLight(centre, c),
      k(samplesPerSide),
      inverseK(1.0f / float(samplesPerSide)),
      perSample(c * (1.0f / float(samplesPerSide * samplesPerSide))) {
    CHECK(samplesPerSide >= 1 && samplesPerSide <= MAX_SAMPLES_PER_SIDE);
}

QuadLight::QuadLight(const Vec3f& corner, const Vec3f& edge1, const Vec3f& edge2, const Vec3f& c,
                     int samplesPerSide)
    : AreaLight((corner + edge1 * 0.5f) + edge2 * 0.5f, c, samplesPerSide),
      corner(corner),
      edge1(edge1),
      edge2(edge2),
      normal(cross(edge1, edge2)),
      isPoint(isZero(edge1) && isZero(edge2)),
      sided(!isZero(normal)) {
    // Zero or parallel edges have a zero normal, and the scale would divide by zero. toA and toB
    // are read only in shapeHit(), which leaves early for such a quad.
    if (!sided) return;
    const float scale = 1.0f / normal.Dot3(normal);
    // toA and toB read an edge's share out of a vector in the plane: toA gives 1 on edge1 and 0 on
    // edge2, toB the reverse. For edges (2, 0, 0) and (0, 3, 0) toA is (0.5, 0, 0), so x = 1 gives
    // a = 0.5.
    toA = cross(edge2, normal) * scale;
    toB = cross(normal, edge1) * scale;
}

bool QuadLight::pointFor(const Vec3f& p, const Vec2f& place, Vec3f& onLight) const {
    onLight = isPoint ? corner : (corner + edge1 * place.x()) + edge2 * place.y();
    // onLight is set even when the answer is false. A quad without a normal lights every side;
    // otherwise a p in the quad's own plane gets nothing.
    return !sided || (p - onLight).Dot3(normal) > 0;
}

float QuadLight::shapeHit(const Ray& ray, float tmin) const {
    // Seen from the side it emits to only: the ray runs against the normal.
    if (!sided) return kNever;
    const float facing = ray.getDirection().Dot3(normal);
    // Also refuses a ray parallel to the plane, which would divide by zero below, and NaN.
    if (!(facing < 0)) return kNever;
    const float t = (corner - ray.getOrigin()).Dot3(normal) / facing;
    if (!(t > tmin)) return kNever;
    // The hit as corner + a * edge1 + b * edge2.
    const Vec3f w = (ray.getOrigin() + ray.getDirection() * t) - corner;
    const float a = w.Dot3(toA);
    const float b = w.Dot3(toB);
    return (a >= 0 && a <= 1 && b >= 0 && b <= 1) ? t : kNever;
}

bool QuadLight::boundingBall(Vec3f& centre, double& radius) const {
    if (!sided) return false;
    // The parallelogram's farthest points from its middle are its corners,
    // half a diagonal away.
    centre = corner + (edge1 + edge2) * 0.5f;
    // The two diagonals differ unless the edges are perpendicular: edges (2, 0, 0) and (1, 1, 0)
    // give lengths of about 3.16 and 1.41.
    const double diagonal = std::max((edge1 + edge2).Length(), (edge1 - edge2).Length());
    // The centre's and the lengths' rounding is covered by the last term.
    radius = 0.5 * diagonal + 1e-6 * (double(centre.Length()) + diagonal);
    return true;
}

void QuadLight::print() const {
    std::cout << "Quad Light: corner=(" << Components{corner} << ") edge1=(" << Components{edge1} << ") edge2=("
              << Components{edge2} << ") color=(" << Components{color} << ") samples=" << samplesPerSide()
              << std::endl;
}

SphereLight::SphereLight(const Vec3f& center, float radius, const Vec3f& c, int samplesPerSide)
    : AreaLight(center, c, samplesPerSide), radius(radius) {}

// Samples a flat disk of the sphere's radius through its centre, turned to face p, rather than the
// sphere's surface.
bool SphereLight::pointFor(const Vec3f& p, const Vec2f& place, Vec3f& onLight) const {
    if (radius == 0) {
        onLight = position;
        return true;
    }
    // Two unit axes across the line from the centre to p (any two where p
    // is the centre).
    Vec3f axis = p - position;
    axis.Normalize();
    if (isZero(axis)) axis = Vec3f(0, 0, 1);
    Vec3f across, other;
    axesAcross(axis, across, other);
    const Vec2f disk = squareToDisk(place);
    onLight = (position + across * (disk.x() * radius)) + other * (disk.y() * radius);
    return true;
}

float SphereLight::shapeHit(const Ray& ray, float tmin) const {
    if (!(radius > 0)) return kNever;
    const Vec3f d = ray.getDirection();
    const Vec3f o = ray.getOrigin() - position;
    const double a = d.Dot3(d);
    const double b = 2.0 * d.Dot3(o);
    // c is negative when the ray starts inside the sphere; the roots then have opposite signs.
    const double c = double(o.Dot3(o)) - double(radius) * radius;
    const double discriminant = b * b - 4 * a * c;
    if (!(discriminant >= 0) || a == 0) return kNever;
    const double root = std::sqrt(discriminant);
    const float nearer = float((-b - root) / (2 * a));
    const float farther = float((-b + root) / (2 * a));
    // From the centre of a sphere of radius 2 a unit ray has the roots -2 and 2; with tmin 0 the
    // nearer fails and the farther is the hit.
    if (nearer > tmin) return nearer;
    return farther > tmin ? farther : kNever;
}

bool SphereLight::boundingBall(Vec3f& centre, double& ballRadius) const {
    if (!(radius > 0)) return false;
    centre = position;
    ballRadius = radius;
    return true;
}

void SphereLight::print() const {
    std::cout << "Sphere Light: center=(" << Components{position} << ") radius=" << radius << " color=("
              << Components{color} << ") samples=" << samplesPerSide() << std::endl;
}
