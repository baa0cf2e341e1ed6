// Cut-out faces traced by Embree: a ray through a hole goes on to the next
// face of the same mesh, as the triangles asked in order say, in the nearest
// hit's query and in the occlusion query, and a mesh with holes finds the
// faces the plain loop finds beyond them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "accel/Group.h"
#include "accel/embree_mesh.h"
#include "geometry/Triangle.h"
#include "image/texture.h"
#include "shading/PhongMaterial.h"
#include "tests/support/cutout_sheets.h"

namespace {


// A square over [0, 1]^2 at z = 1 whose 2 x 1 texture is transparent on the
// left (u < 0.5 after filtering) and opaque on the right, above a solid
// square at z = 0; one mesh.
class HoleAboveFloor {
public:
    HoleAboveFloor() {
        face(Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(1, 1, 1), &top, {Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1)});
        face(Vec3f(0, 0, 1), Vec3f(1, 1, 1), Vec3f(0, 1, 1), &top, {Vec2f(0, 0), Vec2f(1, 1), Vec2f(0, 1)});
        face(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 1, 0), &floor, {});
        face(Vec3f(0, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0), &floor, {});
    }

    template <class G>
    G& into(G& group) {
        for (const auto& t : triangles) group.addObject(t.get());
        return group;
    }

    PhongMaterial top{Vec3f(1, 0, 0)};
    PhongMaterial floor{Vec3f(0, 0, 1)};

private:
    void face(Vec3f a, Vec3f b, Vec3f c, Material* m, std::vector<Vec2f> uv) {
        triangles.push_back(std::make_unique<Triangle>(a, b, c, m));
        if (uv.empty()) return;
        auto record = std::make_unique<TriangleCorners>();
        for (int v = 0; v < 3; ++v) record->coordinates[v] = uv[v];
        record->hasCoordinates = true;
        record->cutout = &mask;
        triangles.back()->setCorners(record.get());
        records.push_back(std::move(record));
    }

    Texture mask{2, 1, {255, 255, 255, 255, 255, 255}, {0, 255}};
    std::vector<std::unique_ptr<TriangleCorners>> records;
    std::vector<std::unique_ptr<Triangle>> triangles;
};

TEST(EmbreeCutOut, ARayThroughAHoleGoesOnToTheNextFaceOfTheMesh) {
    const struct {
        const char* where;
        float x, y;
        bool throughHole;
    } cases[] = {
        {"the transparent texel, below the diagonal", 0.3f, 0.1f, true},
        {"the transparent texel, above the diagonal", 0.2f, 0.7f, true},
        {"the opaque texel, below the diagonal", 0.8f, 0.3f, false},
        {"the opaque texel, above the diagonal", 0.7f, 0.9f, false},
    };
    HoleAboveFloor scene;
    EmbreeMesh traced(4);
    Group asked(4);
    scene.into(traced);
    scene.into(asked);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const Ray down(Vec3f(0, 0, -1), Vec3f(c.x, c.y, 3));
        Hit byEmbree, byTriangles;
        ASSERT_TRUE(traced.intersect(down, byEmbree, 0));
        ASSERT_TRUE(asked.intersect(down, byTriangles, 0));
        EXPECT_EQ(byEmbree.getMaterial(), c.throughHole ? &scene.floor : &scene.top);
        EXPECT_EQ(byTriangles.getMaterial(), byEmbree.getMaterial());
        EXPECT_NEAR(byEmbree.getT(), c.throughHole ? 3 : 2, 1e-5);
        EXPECT_TRUE(traced.occludes(down, 0));
        // Going up from below, the floor is behind: the hole lets the ray out.
        const Ray up(Vec3f(0, 0, 1), Vec3f(c.x, c.y, 0.5f));
        Hit out;
        EXPECT_EQ(traced.intersect(up, out, 0), !c.throughHole);
        EXPECT_EQ(traced.occludes(up, 0), !c.throughHole);
        EXPECT_EQ(asked.occludes(up, 0), !c.throughHole);
    }
}

TEST(EmbreeCutOut, ACutOutMeshFindsTheFacesThePlainLoopFindsBeyondTheHoles) {
    test_support::CutOutSheets sheets(5);
    std::vector<Object3D*> faces;
    sheets.addSheet(faces, 40, -0.1f, Vec2f(0, 0), 3);
    sheets.addSheet(faces, 30, -0.4f, Vec2f(0.3f, 0.55f), 2);
    EmbreeMesh traced(static_cast<int>(faces.size()));
    for (Object3D* face : faces) traced.addObject(face);
    int same = 0, differing = 0, changedByHoles = 0, occlusionDiffering = 0;
    for (int n = 0; n < 4000; ++n) {
        // At the insides of the faces, from above or below: away from edges.
        const Ray ray = sheets.ray(1);
        Hit byEmbree, byTriangles;
        const bool embreeHit = traced.intersect(ray, byEmbree, 0);
        bool loopHit = false;
        for (Object3D* face : faces) loopHit = face->intersect(ray, byTriangles, 0) || loopHit;
        const bool agree = embreeHit == loopHit && byEmbree.getMaterial() == byTriangles.getMaterial();
        occlusionDiffering += traced.occludes(ray, 0) != loopHit;
        (agree ? same : differing) += 1;
        if (agree && loopHit) {
            EXPECT_NEAR(byEmbree.getT(), byTriangles.getT(), 1e-4);
        }
        sheets.cutOut(false);
        Hit solid;
        for (Object3D* face : faces) face->intersect(ray, solid, 0);
        sheets.cutOut(true);
        changedByHoles += solid.getMaterial() != byTriangles.getMaterial();
    }
    // Only a ray that meets a hole's edge or a face's edge within rounding
    // may be answered otherwise.
    EXPECT_LE(differing, 4);
    EXPECT_LE(occlusionDiffering, 4);
    EXPECT_GT(changedByHoles, 1000);
    EXPECT_EQ(same + differing, 4000);
}

}  // namespace
