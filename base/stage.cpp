#include "base/stage.h"

namespace {

// One row per program, oldest first.
constexpr StageTraits kStages[] = {
    // stage, name,
    //   sphere roots, colour materials,
    //   perspective, lights, point lights, materials, checkerboards, other-material check,
    //   numObjects, extended objects, grids,
    //   depth window, bounds every group,
    //   why every mesh is exact, secondary rays
    {Stage::Silhouette, "silhouette",
     SphereRoots::UnitDirectionSmaller, true,
     false, false, false, false, false, "false",
     false, false, false,
     12.0f, 17.0f, false,
     "silhouette reads no meshes", false},
    {Stage::Shapes, "shapes",
     SphereRoots::Smaller, true,
     true, true, false, false, false, "false",
     true, true, false,
     12.0f, 17.0f, false,
     nullptr, false},
    {Stage::Lumen, "lumen",
     SphereRoots::Full, false,
     true, true, true, true, true, "!strcmp(token, \"PhongMaterial\")",
     true, true, false,
     12.0f, 17.0f, false,
     nullptr, true},
    {Stage::Voxel, "voxel",
     SphereRoots::Full, false,
     true, true, true, true, true, "!strcmp(token, \"PhongMaterial\")",
     true, true, true,
     11.0f, 15.0f, true,
     "voxel traces every mesh through its grid, whose statistics count each triangle test", true},
    {Stage::Studio, "studio",
     SphereRoots::Full, false,
     true, true, true, true, true, "false",
     true, true, true,
     11.0f, 15.0f, false,
     nullptr, true},
};

}  // namespace

const StageTraits& traitsOf(Stage stage) { return kStages[static_cast<int>(stage)]; }
