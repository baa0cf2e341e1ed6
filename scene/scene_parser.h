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
#include "scene/text_file.h"
#include "shading/Material.h"
#include "shading/light.h"

class Grid;
class MeshMaterials;
class Group;
class Plane;
class Sphere;
class Transform;
class Triangle;

// Size of every token buffer: a token holds at most 99 characters.
constexpr int MAX_PARSER_TOKEN_LENGTH = 100;
// Largest "numLights", "numMaterials" or "num_objects" accepted.
constexpr int MAX_SECTION_COUNT = 1 << 20;
// Deepest nesting of groups and transforms accepted: every level is a
// recursion in the reader and in every walk over the tree.
constexpr int MAX_NESTING_DEPTH = 1000;
// Largest number of cells of a grid given in a scene file (100 x 100 x 100
// fits): the grid's own limit.
constexpr double MAX_GRID_CELLS = 1 << 20;
// Longest chain of checkerboards made of checkerboards accepted: shading
// walks the chain down to a plain material, and the preview recurses along it.
constexpr int MAX_CHECKERBOARD_DEPTH = 1000;

// Scene files give angles in degrees.
inline float DegreesToRadians(float x) { return float((3.14159265358979323846 * x) / 180); }

class SceneParser {
public:
    // An empty scene: no camera, group, lights or materials; grey background.
    SceneParser();
    // Reads the scene file `filename` (which must end in ".txt"). `namedAt`,
    // where known, is where the name was written (in a batch list), for the
    // message should the file not open.
    explicit SceneParser(const char* filename, Stage stage = Stage::Studio, const SourcePosition& namedAt = {});
    // Reads a scene from an open stream up to its end; the stream stays open.
    // Messages name the text `name`.
    explicit SceneParser(FILE* stream, Stage stage = Stage::Studio, const char* name = "(scene)");
    SceneParser(const SceneParser&) = delete;
    SceneParser& operator=(const SceneParser&) = delete;
    ~SceneParser();

    Stage getStage() const { return stage; }
    Group* getGroup() { return group; }
    Camera* getCamera() { return camera; }
    Vec3f getBackgroundColor() { return background_color; }
    Vec3f getAmbientLight() { return ambient_light; }
    int getNumLights() { return static_cast<int>(lights.size()); }
    Light* getLight(int i) { return lights[i]; }
    // Null while there are no lights.
    Light** getLights() { return lights.empty() ? nullptr : lights.data(); }
    int getNumMaterials() { return static_cast<int>(materials.size()); }
    // Null while there are no materials.
    Material** getMaterials() { return materials.empty() ? nullptr : materials.data(); }
    // Makes g the root group. g stays the caller's; the group read from the
    // file stays the scene's and is released with it.
    void setGroup(Group* g) { group = g; }

    // The scene file's name as messages give it.
    const char* getSourceName() const { return sourceName.c_str(); }

private:
    void read(FILE* stream);

    // Lexical level (scene_parser.cpp).
    int getToken(char token[MAX_PARSER_TOKEN_LENGTH]);
    void expectToken(const char* keyword, const char* file, int line, const char* function);
    Vec3f readVec3f();
    float readFloat();
    int readInt();
    // Prints "Unknown token in <function>: '<token>'", says at the token that
    // `kind` was expected there, and ends the program.
    [[noreturn]] void unknownToken(const char* function, const char* kind, const char* token);
    // The offset where the text goes on after `offset`, past white space, and its position.
    std::size_t skipSpace(long offset) const;
    SourcePosition positionAfterSpace(long offset) const;
    // The (quoted) word that starts at `start`, or "the end of the file".
    std::string wordFrom(std::size_t start) const;
    // The word of the text that the stream stopped in or before, for a number
    // that could not be read from `offset` on: its position, and its text.
    SourcePosition badNumberAt(long offset, std::string& found) const;
    void reportExpected(const std::string& expected, const char* found) const;
    // One line at `at` when value exceeds limit, before the limit's check.
    void reportIfAbove(const SourcePosition& at, double value, double limit, const char* what) const;
    void checkCamera(const SourcePosition& at, const Vec3f& center, const Vec3f& direction, const Vec3f& up) const;

    // Scene-wide sections (scene_parser.cpp).
    void parseFile();
    Camera* parseOrthographicCamera();
    Camera* parsePerspectiveCamera();
    void parseBackground();
    void parseLights();
    Light* parseDirectionalLight();
    Light* parsePointLight();
    void parseMaterial();
    Material* parsePhongMaterial();
    Material* parseCheckerboard(const std::vector<Material*>& earlierEntries,
                                const std::vector<int>& earlierDepths, int& depth);

    // Groups and objects (scene_objects.cpp).
    Group* parseGroup();
    bool parseSurfaceEntry(const char* token);
    // An object, with the position of its keyword kept on it.
    Object3D* parseObject(char* token);
    Object3D* readObject(char* token);
    void checkMade(const Object3D* object, const char* keyword) const;
    Sphere* parseSphere();
    Plane* parsePlane();
    Triangle* parseTriangle();
    Group* parseTriangleMesh();
    Transform* parseTransform();
    Grid* parseGrid();
    Material* currentMaterial() const;
    template <class Make>
    auto createWithSurface(Make make);

    template <class Base, class T>
    static T* keep(std::vector<std::unique_ptr<Base>>& owner, std::unique_ptr<T> made) {
        T* raw = made.get();
        owner.push_back(std::move(made));
        return raw;
    }

    Stage stage = Stage::Studio;
    const StageTraits* traits = &traitsOf(Stage::Studio);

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
    Vec3f background_color{0.5f, 0.5f, 0.5f};
    Vec3f ambient_light{0, 0, 0};
    std::vector<Material*> materials;  // of the last materials section, in file order
    // The current material: given to every object created from now on. -1
    // until the first "MaterialIndex", so such an object is refused.
    int materialIndex = -1;
    int nesting = 0;  // objects being read inside one another
    // The colour dialects' current colour, set by "Material" blocks.
    Vec3f current_color{1, 1, 1};
    FILE* file = nullptr;  // the scene being read; null at all other times

    // What messages and objects' positions refer to: the file's name, and
    // while it is read its text (read whole, once; the stream above reads
    // from it) and line ends.
    std::string sourceName;
    std::string text;
    LineIndex lines;
    SourcePosition tokenAt;   // of the last token read
    SourcePosition numberAt;  // of the last integer read
    SourcePosition objectAt;  // of the keyword of the object being read
    const char* section = "the scene";  // what is being read, for messages

    // Names the section being read for as long as it lives.
    class Reading {
    public:
        Reading(SceneParser& parser, const char* name) : current(parser.section), outer(parser.section) {
            current = name;
        }
        ~Reading() { current = outer; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const char*& current;
        const char* outer;
    };
};
