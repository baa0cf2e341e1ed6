#pragma once
// The scene: reads a scene file once, in the dialect of one program (see
// base/stage.h and docs/scene-format.md), and owns everything it builds for
// the rest of the run. The render loops, the ray tracer, the grid builder and
// the preview only borrow the scene through the accessors.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/source_position.h"
#include "base/stage.h"
#include "camera/Camera.h"
#include "geometry/Object3D.h"
#include "geometry/triangle_corners.h"
#include "math/vectors.h"
#include "scene/scene_lexer.h"
#include "shading/Material.h"
#include "shading/light.h"

class AreaLight;
class Grid;
class MeshMaterials;
class Group;
class Plane;
class Sphere;
class Transform;
class Triangle;

// Largest "numLights", "numMaterials" or "num_objects" accepted.
constexpr int MAX_SECTION_COUNT = 1 << 20;
// Largest number of cells of a grid given in a scene file (100 x 100 x 100
// fits): the grid's own limit.
constexpr double MAX_GRID_CELLS = 1 << 20;
// Longest chain of checkerboards made of checkerboards accepted: shading
// walks the chain down to a plain material, and the preview recurses along it.
constexpr int MAX_CHECKERBOARD_DEPTH = 1000;

// How the meshes of a scene are traced, where the stage lets them be traced
// by Embree (StageTraits::exactMeshesOnly is null); elsewhere every mesh is
// exact.
enum class MeshEngine {
    ByMesh,  // Embree for meshes that owe no fixed image (Group::isExtensionMesh), exact for the rest
    Exact,   // every mesh by asking its triangles: the image of the triangles' own float test
    Fast,    // every mesh by Embree
};

// Scene files give angles in degrees.
inline float DegreesToRadians(float x) { return float((3.14159265358979323846 * x) / 180); }

// The background's ambient occlusion: the ambient light of a hit is scaled
// by the share of `samples` cosine-weighted rays from it that meet nothing
// within `distance`. Off while samples is 0.
struct AmbientOcclusion {
    static constexpr int MAX_SAMPLES = 256;
    int samples = 0;
    float distance = 0;
};

class SceneParser {
public:
    // An empty scene: no camera, group, lights or materials; grey background.
    SceneParser();
    // Reads the scene file `filename` (which must end in ".txt"). `namedAt`,
    // where known, is where the name was written (in a batch list), for the
    // message should the file not open.
    explicit SceneParser(const char* filename, Stage stage = Stage::Studio, const SourcePosition& namedAt = {},
                         MeshEngine meshEngine = MeshEngine::ByMesh);
    // Reads a scene from an open stream up to its end; the stream stays open.
    // Messages name the text `name`.
    explicit SceneParser(FILE* stream, Stage stage = Stage::Studio, const char* name = "(scene)",
                         MeshEngine meshEngine = MeshEngine::ByMesh);
    SceneParser(const SceneParser&) = delete;
    SceneParser& operator=(const SceneParser&) = delete;
    ~SceneParser();

    Stage getStage() const { return stage; }
    Group* getGroup() { return group; }
    Camera* getCamera() { return camera; }
    Vec3f getBackgroundColor() { return background_color; }
    Vec3f getAmbientLight() { return ambient_light; }
    const AmbientOcclusion& getAmbientOcclusion() const { return ambientOcclusion; }
    int getNumLights() { return static_cast<int>(lights.size()); }
    Light* getLight(int i) { return lights[i]; }
    // The lights with a size among them, in file order.
    const std::vector<const AreaLight*>& getAreaLights() const { return areaLights; }
    // Null while there are no lights.
    Light** getLights() { return lights.empty() ? nullptr : lights.data(); }
    int getNumMaterials() { return static_cast<int>(materials.size()); }
    // Null while there are no materials.
    Material** getMaterials() { return materials.empty() ? nullptr : materials.data(); }
    // Makes g the root group. g stays the caller's; the group read from the
    // file stays the scene's and is released with it.
    void setGroup(Group* g) { group = g; }
    // Makes c the camera, owned by the scene from now on. It takes the
    // place in the scene file of the camera it replaces.
    void replaceCamera(std::unique_ptr<Camera> c) {
        if (camera != nullptr) c->setSourcePosition(camera->sourcePosition());
        camera = keep(ownedCameras, std::move(c));
    }

    // The scene file's name as messages give it.
    const char* getSourceName() const { return sourceName.c_str(); }

private:
    void read(FILE* stream);

    // Every reading member takes the lexer of the file being read, `in`.

    // Scene-wide sections (scene_parser.cpp).
    void parseFile(SceneLexer& in);
    Camera* parseOrthographicCamera(SceneLexer& in);
    Camera* parsePerspectiveCamera(SceneLexer& in);
    void checkCamera(const SourcePosition& at, const Vec3f& center, const Vec3f& direction, const Vec3f& up) const;
    void parseBackground(SceneLexer& in);
    void parseAmbientOcclusion(SceneLexer& in);
    void parseLights(SceneLexer& in);
    Light* parseDirectionalLight(SceneLexer& in);
    Light* parsePointLight(SceneLexer& in);
    Light* parseQuadLight(SceneLexer& in);
    Light* parseSphereLight(SceneLexer& in);
    void parseMaterial(SceneLexer& in);
    Material* parsePhongMaterial(SceneLexer& in);
    Material* parseCheckerboard(SceneLexer& in, const std::vector<Material*>& earlierEntries,
                                const std::vector<int>& earlierDepths, int& depth);

    // Groups and objects (scene_objects.cpp).
    Group* parseGroup(SceneLexer& in);
    bool parseSurfaceEntry(SceneLexer& in, const char* token);
    // An object, with the position of its keyword kept on it.
    Object3D* parseObject(SceneLexer& in, char* token);
    Object3D* readObject(SceneLexer& in, char* token);
    void checkMade(const SceneLexer& in, const Object3D* object, const char* keyword) const;
    Sphere* parseSphere(SceneLexer& in);
    Plane* parsePlane(SceneLexer& in);
    Triangle* parseTriangle(SceneLexer& in);
    Group* parseTriangleMesh(SceneLexer& in);
    // The group a mesh's `faces` triangles are added to.
    Group* makeMeshGroup(int faces, bool extensionMesh);
    Transform* parseTransform(SceneLexer& in);
    Grid* parseGrid(SceneLexer& in);
    // The current material, for an object whose keyword stands at `objectAt`.
    Material* currentMaterial(const SourcePosition& objectAt) const;
    template <class Make>
    auto createWithSurface(const SceneLexer& in, Make make);

    template <class Base, class T>
    static T* keep(std::vector<std::unique_ptr<Base>>& owner, std::unique_ptr<T> made) {
        T* raw = made.get();
        owner.push_back(std::move(made));
        return raw;
    }

    Stage stage = Stage::Studio;
    const StageTraits* traits = &traitsOf(Stage::Studio);
    MeshEngine meshEngine = MeshEngine::ByMesh;

    // What the reader created, each owned from the moment it was made: also
    // what a repeated section replaced and the group read from the file after
    // setGroup.
    std::vector<std::unique_ptr<Object3D>> ownedObjects;
    std::vector<std::unique_ptr<Camera>> ownedCameras;
    std::vector<std::unique_ptr<Light>> ownedLights;
    std::vector<std::unique_ptr<Material>> ownedMaterials;
    // The corner data of mesh triangles and the meshes' own materials.
    std::vector<std::unique_ptr<TriangleCorners[]>> ownedCorners;
    std::vector<std::unique_ptr<MeshMaterials>> meshMaterials;

    Group* group = nullptr;
    Camera* camera = nullptr;
    std::vector<Light*> lights;  // of the last lights section, in file order
    std::vector<const AreaLight*> areaLights;  // those of them with a size
    Vec3f background_color{0.5f, 0.5f, 0.5f};
    Vec3f ambient_light{0, 0, 0};
    AmbientOcclusion ambientOcclusion;
    std::vector<Material*> materials;  // of the last materials section, in file order
    // The current material: given to every object created from now on. -1
    // until the first "MaterialIndex", so such an object is refused.
    int materialIndex = -1;
    // The colour dialects' current colour, set by "Material" blocks.
    Vec3f current_color{1, 1, 1};

    // The scene file's name, as messages and objects' positions give it.
    std::string sourceName;
};
