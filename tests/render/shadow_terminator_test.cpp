// Smooth shading near the shadow terminator: a sphere mesh with its vertex
// normals, lit at a grazing angle, against the analytic sphere under the
// same light. Where the shading normal faces the light but the face does
// not, a shadow ray started on the face runs into the mesh; the tangent-plane
// lift of the shadow-ray origin must take those facets out of the shadow's edge.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "accel/Group.h"
#include "geometry/Triangle.h"
#include "programs/render.h"
#include "scene/obj_reader.h"
#include "tests/render/render_test_support.h"
#include "tests/support/bumpy_sphere.h"

using render_test::sceneFrom;

namespace {

constexpr int kSide = 160;
constexpr float kViewSize = 2.5f;
// The light travels along -kToLight; it grazes the visible half.
const Vec3f kToLight(1, 0.7f, 0.3f);

const char* kScene =
    "OrthographicCamera { center 0 0 5 direction 0 0 -1 up 0 1 0 size 2.5 }\n"
    "Lights { numLights 1 DirectionalLight { direction -1 -0.7 -0.3 color 1 1 1 } }\n"
    "Background { color 0 0 0 ambientLight 0 0 0 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.8 0.8 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }\n";

// The unit sphere as 2,000 triangles with its own normals at the corners,
// each triangle bounding its hits (as an extension mesh's do) or not.
class SphereMesh {
public:
    SphereMesh(Material* material, bool boundsHits) {
        const render_test::ScratchDirectory scratch;
        test_support::BumpySphere sphere;
        sphere.slices = 40;
        sphere.rings = 26;
        sphere.bumpiness = 0;
        scratch.write("sphere.obj", sphere.obj());
        const ObjReader reader("sphere.obj", SourcePosition{});
        corners.resize(static_cast<std::size_t>(reader.getFaceCount()));
        group = std::make_unique<Group>(reader.getFaceCount());
        reader.readTrianglesWithCorners([&](const Vec3f& a, const Vec3f& b, const Vec3f& c,
                                            const TriangleCorners* extra, const ObjAttributes::Named*) {
            triangles.push_back(std::make_unique<Triangle>(a, b, c, material));
            Triangle* triangle = triangles.back().get();
            corners[triangles.size() - 1] = *extra;
            triangle->setCorners(&corners[triangles.size() - 1]);
            if (boundsHits) triangle->setBoundsItsHits();
            group->addObject(triangle);
        });
    }
    Group* get() const { return group.get(); }

private:
    std::vector<TriangleCorners> corners;
    std::vector<std::unique_ptr<Triangle>> triangles;
    std::unique_ptr<Group> group;
};

Image renderWith(SceneParser& scene, Group* root) {
    scene.setGroup(root);
    const ImageContext context{TraceSettings{}};
    return render(kSide, &scene, 0, rayTrace, RenderLoopSettings{});
}

int level(float value) { return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255)); }

// The mean difference in levels, over the channels, between two images at
// the pixels where the sphere's surface lies within 10 degrees of the
// terminator (by the exact sphere seen through the pixel).
double terminatorDifference(const Image& exact, const Image& other) {
    Vec3f toLight = kToLight;
    toLight.Normalize();
    double sum = 0;
    int pixels = 0;
    for (int x = 0; x < kSide; ++x) {
        for (int y = 0; y < kSide; ++y) {
            const float px = (float(x) / (kSide - 1) - 0.5f) * kViewSize;
            const float py = (float(y) / (kSide - 1) - 0.5f) * kViewSize;
            const float rr = px * px + py * py;
            if (rr >= 1) continue;
            const Vec3f normal(px, py, std::sqrt(1 - rr));
            const double degrees = std::asin(normal.Dot3(toLight)) * 180 / M_PI;
            if (std::fabs(degrees) >= 10) continue;
            const Vec3f a = exact.GetPixel(x, y), b = other.GetPixel(x, y);
            sum += (std::abs(level(a.r()) - level(b.r())) + std::abs(level(a.g()) - level(b.g())) +
                    std::abs(level(a.b()) - level(b.b()))) / 3.0;
            ++pixels;
        }
    }
    EXPECT_GT(pixels, 1000);
    return sum / pixels;
}

}  // namespace

TEST(ShadowTerminator, LiftedShadowRaysHalveTheSmoothMeshsDifferenceFromTheSphere) {
    auto scene = sceneFrom(kScene, Stage::Lumen);
    Group* analytic = scene->getGroup();
    Material* material = scene->getMaterials()[0];
    const Image exact = renderWith(*scene, analytic);
    const SphereMesh plain(material, false), lifted(material, true);
    const double before = terminatorDifference(exact, renderWith(*scene, plain.get()));
    const double after = terminatorDifference(exact, renderWith(*scene, lifted.get()));
    scene->setGroup(analytic);
    // The faces' own shadow shows in the plain mesh: the fixture is one
    // that shows the fault.
    EXPECT_GT(before, 0.1);
    EXPECT_LE(after, before / 2) << "before " << before << ", after " << after;
}
