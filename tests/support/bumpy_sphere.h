#pragma once
// A closed latitude-longitude sphere of radius `scale` whose radius swells
// and sinks in smooth waves (tools/make_mesh.py makes the same kind of
// mesh), as OBJ text: the tests' stand-in for an exported model with its
// own vertex normals. Its bumps shadow one another, so any self-shadowing
// fault shows.

#include <cmath>
#include <cstdio>
#include <string>

namespace test_support {

struct BumpySphere {
    int slices = 40;         // 2 * slices * (rings - 1) triangles
    int rings = 21;
    double bumpiness = 0.15;  // 0: a plain sphere
    double scale = 1;
    bool normals = true;      // "vn" at each vertex, the surface's own

    std::string obj() const {
        std::string text;
        char line[128];
        const auto point = [&](double theta, double phi, double out[3]) {
            const double waves =
                std::sin(5 * phi) * std::sin(4 * theta) + 0.5 * std::cos(3 * phi + 1.0) * std::sin(7 * theta);
            const double r = 1.0 + bumpiness * waves * std::sin(theta);
            out[0] = r * std::sin(theta) * std::cos(phi);
            out[1] = r * std::cos(theta);
            out[2] = -r * std::sin(theta) * std::sin(phi);
        };
        const auto vertex = [&](double theta, double phi) {
            double p[3];
            point(theta, phi, p);
            std::snprintf(line, sizeof line, "v %.7g %.7g %.7g\n", p[0] * scale, p[1] * scale, p[2] * scale);
            text += line;
            if (!normals) return;
            // The outward normal from central differences of the surface.
            double n[3] = {0, theta < 1 ? 1.0 : -1.0, 0};
            if (theta > 0 && theta < M_PI) {
                const double h = 1e-5;
                double a[3], b[3], c[3], d[3];
                point(theta + h, phi, a);
                point(theta - h, phi, b);
                point(theta, phi + h, c);
                point(theta, phi - h, d);
                const double dt[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
                const double dp[3] = {c[0] - d[0], c[1] - d[1], c[2] - d[2]};
                n[0] = dt[1] * dp[2] - dt[2] * dp[1];
                n[1] = dt[2] * dp[0] - dt[0] * dp[2];
                n[2] = dt[0] * dp[1] - dt[1] * dp[0];
            }
            std::snprintf(line, sizeof line, "vn %.7g %.7g %.7g\n", n[0], n[1], n[2]);
            text += line;
        };
        vertex(0, 0);
        for (int ring = 1; ring < rings; ++ring)
            for (int s = 0; s < slices; ++s) vertex(M_PI * ring / rings, 2 * M_PI * s / slices);
        vertex(M_PI, 0);
        const int south = 2 + (rings - 1) * slices;
        const auto at = [&](int ring, int s) { return 2 + (ring - 1) * slices + s % slices; };
        const auto face = [&](int a, int b, int c) {
            if (normals)
                std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d\n", a, a, b, b, c, c);
            else
                std::snprintf(line, sizeof line, "f %d %d %d\n", a, b, c);
            text += line;
        };
        for (int s = 0; s < slices; ++s) face(1, at(1, s), at(1, s + 1));
        for (int ring = 1; ring < rings - 1; ++ring)
            for (int s = 0; s < slices; ++s) {
                face(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1));
                face(at(ring, s), at(ring + 1, s + 1), at(ring, s + 1));
            }
        for (int s = 0; s < slices; ++s) face(south, at(rings - 1, s + 1), at(rings - 1, s));
        return text;
    }
};

}  // namespace test_support
