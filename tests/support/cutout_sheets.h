#pragma once
// Random cut-out meshes for the tests that compare ways of asking them:
// bumpy sheets of triangles whose texture coordinates run over a small alpha
// texture of random coverage (about half of it holes, some texels near the
// threshold), so that the holes' edges cross the triangles; and rays of the
// kinds that find the rounding cases. Owns the triangles and materials it makes.

#include <memory>
#include <random>
#include <vector>

#include "geometry/Triangle.h"
#include "image/texture.h"
#include "shading/PhongMaterial.h"

namespace test_support {

class CutOutSheets {
public:
    explicit CutOutSheets(unsigned seed) : random(seed) {
        std::vector<unsigned char> rgb(8 * 8 * 3, 200), alpha(8 * 8);
        for (unsigned char& a : alpha) {
            const float pick = uniform(0, 1);
            a = static_cast<unsigned char>(pick < 0.45f ? uniform(0, 100) : pick < 0.9f ? uniform(160, 255)
                                                                                         : uniform(120, 136));
        }
        mask = std::make_unique<Texture>(8, 8, std::move(rgb), std::move(alpha));
    }

    // An n x n sheet of quads, two triangles each, over [-1, 1]^2 in x and z
    // at height y with bumps, appended to `into`; u, v run from `from` over
    // `repeats` texture widths, so the texture repeats.
    void addSheet(std::vector<Object3D*>& into, int n, float y, Vec2f from, float repeats) {
        std::vector<Vec3f> at;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                at.push_back(Vec3f(-1 + 2.0f * i / n, y + uniform(-0.05f, 0.05f), -1 + 2.0f * j / n));
        const auto uv = [&](int i, int j) { return Vec2f(from.x() + repeats * i / n, from.y() + repeats * j / n); };
        const int quad[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                for (const auto& face : quad) {
                    Vec3f corners[3];
                    auto record = std::make_unique<TriangleCorners>();
                    for (int v = 0; v < 3; ++v) {
                        corners[v] = at[(i + face[v][0]) * (n + 1) + j + face[v][1]];
                        record->coordinates[v] = uv(i + face[v][0], j + face[v][1]);
                    }
                    record->hasCoordinates = true;
                    record->cutout = mask.get();
                    owned.push_back(std::make_unique<Triangle>(corners[0], corners[1], corners[2], material()));
                    Triangle* t = owned.back().get();
                    t->setCorners(record.get());
                    records.push_back(std::move(record));
                    triangles.push_back(t);
                    into.push_back(t);
                }
            }
        }
    }

    // Holes or none, for every face made.
    void cutOut(bool on) {
        for (auto& record : records) record->cutout = on ? mask.get() : nullptr;
    }

    // Anywhere (kind 0); at a triangle's inside from above or below (1);
    // through a shared edge or corner (2); nearly in a triangle's plane (3).
    Ray ray(int kind) {
        const Triangle& t = *triangles[std::uniform_int_distribution<std::size_t>(0, triangles.size() - 1)(random)];
        const Vec3f a = t.corner(0), b = t.corner(1), c = t.corner(2);
        switch (kind) {
            case 0: {
                const Vec3f origin = point(3);
                return Ray(point(1) - origin, origin);
            }
            case 1: {
                const float beta = uniform(0, 0.5f), gamma = uniform(0, 0.5f);
                const Vec3f target = a + (b - a) * beta + (c - a) * gamma;
                const Vec3f origin = point(1) + Vec3f(0, uniform(0, 1) < 0.5f ? 3.0f : -3.0f, 0);
                return Ray(target - origin, origin);
            }
            case 2: {
                const Vec3f origin = point(2) + Vec3f(0, 2, 0);
                return Ray((uniform(0, 1) < 0.5f ? a * 0.5f + b * 0.5f : c) - origin, origin);
            }
            default: {
                const Vec3f origin = a + (b - a) * uniform(-6, 6) + (c - a) * uniform(-6, 6) + point(1e-6f);
                return Ray((b - a) * uniform(-1, 1) + (c - a) * uniform(-1, 1) + point(1e-6f), origin);
            }
        }
    }

    // A material of its own, so that a hit's material names its object.
    Material* material() {
        materials.push_back(std::make_unique<PhongMaterial>(Vec3f(uniform(0, 1), uniform(0, 1), uniform(0, 1))));
        return materials.back().get();
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Vec3f point(float extent) {
        return Vec3f(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent));
    }

private:
    std::mt19937 random;
    std::unique_ptr<Texture> mask;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Triangle>> owned;
    std::vector<std::unique_ptr<TriangleCorners>> records;
    std::vector<Triangle*> triangles;
};

}  // namespace test_support
