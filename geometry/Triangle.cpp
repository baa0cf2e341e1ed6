#include "geometry/Triangle.h"

#include <iostream>

#include "geometry/point_error.h"
#include "math/vector_text.h"
#include "stats/raytracing_stats.h"

namespace {

Vec3f faceNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    Vec3f n;
    Vec3f::Cross3(n, b - a, c - b);
    n.Normalize();
    return n;
}

}  // namespace

Triangle::Triangle(Vec3f a, Vec3f b, Vec3f c, Material* m) : verts{a, b, c}, normal(faceNormal(a, b, c)) {
    isTri = true;
    material = m;
}

Triangle::Triangle(Vec3f a, Vec3f b, Vec3f c, Vec3f color)
    : verts{a, b, c}, normal(faceNormal(a, b, c)), colorMaterial(color) {
    isTri = true;
    material = colorMaterial.get();
}

// Cramer's rule on o + t*d = a + beta*(b - a) + gamma*(c - a), with the
// columns e1 = a - b, e2 = a - c, d and the right-hand side r = a - o. When
// the determinant is 0 (a ray parallel to the plane, a degenerate triangle)
// the quotients are not finite and the tests below fail.
bool Triangle::intersect(const Ray& ray, Hit& h, float tmin) {
    bool result = false;
    const Vec3f& a = verts[0];
    Vec3f e1 = a - verts[1];
    Vec3f e2 = a - verts[2];
    const Vec3f& d = ray.getDirection();
    Vec3f r = a - ray.getOrigin();
    float A = e1.x(), B = e1.y(), C = e1.z();
    float D = e2.x(), E = e2.y(), F = e2.z();
    float G = d.x(), H = d.y(), I = d.z();
    float J = r.x(), K = r.y(), L = r.z();

    float EIHF = E * I - H * F;
    float GFDI = G * F - D * I;
    float DHEG = D * H - E * G;
    float M = A * EIHF + B * GFDI + C * DHEG;
    float beta = (J * EIHF + K * GFDI + L * DHEG) / M;
    float AKJB = A * K - J * B;
    float JCAL = J * C - A * L;
    float BLKC = B * L - K * C;
    float gamma = (I * AKJB + H * JCAL + G * BLKC) / M;
    if (beta > 0 && gamma > 0 && beta + gamma < 1) {
        float t = -(F * AKJB + E * JCAL + D * BLKC) / M;
        if (accepts(t, tmin, h)) {
            recordHit(h, t, beta, gamma, ray);
            result = true;
        }
    }
    RayTracingStats::IncrementNumIntersections();
    return result;
}

void Triangle::recordBoundedPoint(Hit& h, float beta, float gamma, const Ray& ray) const {
    boundTriangleHit(h, verts, normal, corners, beta, gamma, ray.getDirection());
}

void Triangle::setBounds() {
    BoundingBox box(verts[0], verts[0]);
    box.includePoint(verts[1]);
    box.includePoint(verts[2]);
    bounds = box;
}

void Triangle::print() {
    std::cout << "Triangle: V1=(" << Components{verts[0]} << ") V2=(" << Components{verts[1]} << ") V3=("
              << Components{verts[2]};
    colorMaterial.writeSuffix(std::cout);
    std::cout << std::endl;
}
